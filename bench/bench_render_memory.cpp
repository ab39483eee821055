// The peak resident size of a render at N = 1 000 000, C = 100 (a 1000 x 1000
// grid, one target a channel), against the bytes of the base, the cached shapes,
// the output and the kept result. A program of its own, so that its peak is the
// render's: the scene is built here, then three frames are rendered. And the
// peak of `blendcraft render` of the same scene saved as a file, against the
// bytes of the meshes the loaded scene holds.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "MorphScene.h"
#include "host/ClassDesc.h"
#include "plugin/MorphChannelClassDesc.h"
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

// The program next to this one renders the saved scene; its peak comes from wait4.
void BM_RenderFilePeakMemory(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  const std::filesystem::path dir = BenchFolder("render-file-memory");
  const std::string scenePath = (dir / "scene.bcs").string();
  double meshBytes = 0;
  {
    MorphScene s(side, channels);
    // The scene names the modifier's class, as the host does once it loaded the module.
    RegisterClassDesc(&morphChannelClassDesc);
    std::string error;
    if (!s.app.SaveScene(scenePath, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const Mesh& base = static_cast<TriObject*>(s.base->GetObjectRef())->GetMesh();
    // Every node's mesh is its own once loaded: the base and each target.
    meshBytes = MeshBytes(base) * (channels + 1);
  }
  const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "blendcraft").string();
  const std::string out = (dir / "frames").string();
  for (auto _ : state) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(program.c_str(), program.c_str(), "-q", "render", scenePath.c_str(), "--frames", "10-12", "--out",
              out.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the render failed");
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    state.counters["ratio"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / meshBytes;
  }
  state.counters["meshes_MB"] = meshBytes / 1e6;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(scenePath)) / 1e6;
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_RenderFilePeakMemory)
    ->Args({1000, 100})
    ->ArgNames({"side", "C"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_RenderPeakMemory)->Args({1000, 100})->ArgNames({"side", "C"})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
