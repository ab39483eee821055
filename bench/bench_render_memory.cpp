// The peak resident size of a render at N = 1 000 000, C = 100 (a 1000 x 1000
// grid, one target a channel), against the bytes of the base, the cached shapes,
// the output and the kept result. A program of its own, so that its peak is the
// render's: the scene is built here, then three frames are rendered.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

#include "MorphScene.h"
#include "app/render/Render.h"

namespace {

double MeshBytes(const Mesh& m) {
  return static_cast<double>(m.verts.size() * sizeof(Point3) + m.faces.size() * sizeof(Face) +
                             m.tVerts.size() * sizeof(UVVert) + m.tvFace.size() * sizeof(TVFace));
}

void BM_RenderPeakMemory(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  MorphScene s(side, channels);
  const std::filesystem::path dir = BenchFolder("render-memory");
  std::string error;
  for (auto _ : state) {
    std::vector<std::string> written;
    if (!RenderFrames(s.base, 10, 12, dir.string(), nullptr, written, error)) state.SkipWithError(error.c_str());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
  const Mesh& base = static_cast<TriObject*>(s.base->GetObjectRef())->GetMesh();
  const double vertexBytes = static_cast<double>(s.vertices) * sizeof(Point3);
  // The base, every channel's shape, the output's vertices and the kept result's.
  const double budget = MeshBytes(base) + channels * vertexBytes + 2 * vertexBytes;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["budget_MB"] = budget / 1e6;
  state.counters["ratio"] = peak / budget;
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_RenderPeakMemory)->Args({1000, 100})->ArgNames({"side", "C"})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
