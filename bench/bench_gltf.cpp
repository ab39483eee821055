// glTF export of a 251 001-vertex grid with three keyed channels over frames 0 to
// 100: channels mode against one evaluation of the scene, baked mode against the
// 101 evaluations it takes; each file's size against what it must hold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "MorphScene.h"
#include "StreamingRead.h"
#include "app/io/WholeFile.h"
#include "app/render/GltfExport.h"
#include "app/render/Render.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 501;  // 251 001 vertices
constexpr int kChannels = 3;
constexpr int kLast = 100;

MorphScene& Scene3() {
  static MorphScene s(kSide, kChannels);
  return s;
}

// One evaluation at a time the node has not cached; its vertices read where the
// evaluation left them (a write access would copy them first).
double EvaluationSeconds(MorphScene& s, int frames) {
  static int at = 0;
  return FastestSeconds(5, [&] {
    for (int f = 0; f < frames; ++f) {
      Mesh m;
      std::string error;
      NodeMeshAt(s.base, (at++ % (kLast + 1)) * GetTicksPerFrame(), m, error);
      benchmark::DoNotOptimize(std::as_const(m.verts).data());
    }
  });
}

// The fastest of reps runs of f, each writing path anew: the file of the run
// before is removed untimed, since replacing a file makes the file system start
// putting the new one's blocks on the disk at the rename, which would time the
// disk rather than the writer.
double FreshFileSeconds(int reps, const fs::path& path, const std::function<void()>& f) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    fs::remove(path);
    best = std::min(best, FastestSeconds(1, f));
  }
  return best;
}

void Export(benchmark::State& state, GltfMode mode, const char* name, int evaluations) {
  MorphScene& s = Scene3();
  const fs::path path = BenchFolder("gltf") / name;
  std::vector<std::string> notes;
  std::string error;
  for (auto _ : state)
    if (!ExportGltf(*s.scene, {s.base}, 0, kLast, mode, path.string(), notes, error)) state.SkipWithError(error.c_str());
  const double exportSeconds =
      FreshFileSeconds(3, path, [&] { ExportGltf(*s.scene, {s.base}, 0, kLast, mode, path.string(), notes, error); });
  const double evalSeconds = EvaluationSeconds(s, evaluations);
  // Writing the file's bytes alone, for what the disk takes of the export.
  const std::string same(static_cast<std::size_t>(fs::file_size(path)), 'x');
  const fs::path samePath = path.parent_path() / "same-bytes";
  const double writeSeconds = FreshFileSeconds(3, samePath, [&] { WriteFileWhole(samePath.string(), same, error); });
  const double n = s.vertices, frames = kLast + 1;
  const double targets = mode == GltfMode::kBaked ? frames : kChannels;
  // Positions, normals, indices and texture coordinates of the base; a position
  // delta per target (and a normal delta in channels mode); times and weights.
  const double perTarget = mode == GltfMode::kBaked ? 12 * n : 24 * n;
  const double budget = 32 * n + 12.0 * s.faces + targets * perTarget + 4 * frames * (targets + 1);
  state.counters["export_ms"] = exportSeconds * 1e3;
  state.counters["eval_ms"] = evalSeconds * 1e3;
  state.counters["write_ms"] = writeSeconds * 1e3;
  state.counters["ratio"] = exportSeconds / evalSeconds;
  state.counters["vs_eval_and_write"] = exportSeconds / (evalSeconds + writeSeconds);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  state.counters["budget_MB"] = budget / 1e6;
  state.counters["size_ratio"] = static_cast<double>(fs::file_size(path)) / budget;
  fs::remove_all(path.parent_path());
}

void BM_GltfChannels(benchmark::State& state) { Export(state, GltfMode::kChannels, "channels.glb", 1); }
void BM_GltfBaked(benchmark::State& state) { Export(state, GltfMode::kBaked, "baked.glb", kLast + 1); }

BENCHMARK(BM_GltfChannels)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GltfBaked)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
