// `blendcraft render` of a fixed scene: a 100 489-vertex grid of 199 712
// triangles (quads) with ten keyed channels, one OBJ file a frame; against one
// evaluation plus writing the same bytes to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <thread>

#include "MorphScene.h"
#include "StreamingRead.h"
#include "app/io/WholeFile.h"
#include "app/meshio/ObjFile.h"
#include "app/render/Render.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 20;

void BM_RenderObjFrames(benchmark::State& state) {
  static MorphScene s(317, 10);
  const fs::path dir = BenchFolder("render");
  std::string error;
  for (auto _ : state) {
    std::vector<std::string> written;
    if (!RenderFrames(s.base, 0, kFrames - 1, dir.string(), nullptr, written, error)) state.SkipWithError(error.c_str());
  }
  const double render = FastestSeconds(3, [&] {
    std::vector<std::string> written;
    RenderFrames(s.base, 0, kFrames - 1, dir.string(), nullptr, written, error);
  }) / kFrames;
  int at = 0;
  const double eval = FastestSeconds(5, [&] {
    Mesh m;
    NodeMeshAt(s.base, (50 + at++ % 20) * GetTicksPerFrame(), m, error);
    benchmark::DoNotOptimize(m.verts.data());
  });
  // The same bytes written to the same files, frame after frame, as the render does.
  std::vector<std::string> texts(kFrames);
  for (int f = 0; f < kFrames; ++f) ReadFileWhole((dir / FrameFileName("Base", f, 0, kFrames - 1)).string(), texts[static_cast<std::size_t>(f)], error);
  const std::string& sample = texts[7];
  const double write = FastestSeconds(3, [&] {
    for (int f = 0; f < kFrames; ++f)
      WriteFileWhole((dir / FrameFileName("Base", f, 0, kFrames - 1)).string(), texts[static_cast<std::size_t>(f)], error);
  }) / kFrames;
  state.counters["frame_ms"] = render * 1e3;
  state.counters["eval_ms"] = eval * 1e3;
  state.counters["write_ms"] = write * 1e3;
  state.counters["ratio"] = render / (eval + write);
  state.counters["frame_MB"] = static_cast<double>(sample.size()) / 1e6;
  fs::remove_all(dir);
}

BENCHMARK(BM_RenderObjFrames)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same render split over worker processes (render --jobs N): its speed-up over
// one process and that speed-up per worker, alternating the two.
void BM_RenderOverJobs(benchmark::State& state) {
  static MorphScene s(317, 10);
  const int jobs = static_cast<int>(state.range(0));
  constexpr int kJobFrames = 48;
  const fs::path dir = BenchFolder("render-jobs");
  std::string error;
  auto render = [&](int n) {
    std::vector<std::string> written;
    if (!RenderFrames(s.base, 0, kJobFrames - 1, dir.string(), nullptr, written, error, {}, n))
      state.SkipWithError(error.c_str());
  };
  for (auto _ : state) render(jobs);
  std::vector<double> speedups;
  for (int r = 0; r < 3; ++r) {
    const double one = FastestSeconds(1, [&] { render(1); });
    const double many = FastestSeconds(1, [&] { render(jobs); });
    speedups.push_back(one / many);
  }
  const double speedup = MedianOf(speedups);
  state.counters["speedup"] = speedup;
  state.counters["per_job"] = speedup / jobs;
  fs::remove_all(dir);
}

// Job counts up to the machine's cores, at most 8.
void JobCounts(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  for (int jobs : {1, 2, 4, 8})
    if (jobs <= cores) b->Arg(jobs);
  b->ArgNames({"jobs"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_RenderOverJobs)->Apply(JobCounts);

}  // namespace

BENCHMARK_MAIN();
