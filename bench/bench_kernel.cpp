// Time of one blend of every vertex, relative and absolute, and its ratio to a
// streaming read of the input vertices and every channel's shape with one write
// of the output, measured in the same run.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>
#include "BenchPoints.h"
#include "StreamingRead.h"
#include "eval/kernel/BlendKernel.h"

namespace {

// Meshes of the sizes benchmarked; the largest holds 1.2 GB of shapes, so only one
// lives at a time.
struct Scene {
  int n = 0;
  int c = 0;
  bool half = false;
  std::vector<float> base;
  std::vector<std::vector<float>> shapes;
  std::vector<std::vector<std::uint64_t>> selections;
  std::vector<BlendChannel> channels;
  std::vector<float> out;

  Scene(int vertices, int channelCount, bool halfSet) : n(vertices), c(channelCount), half(halfSet) {
    base = BenchPoints(n, 0);
    for (int k = 0; k < c; ++k) shapes.push_back(BenchPoints(n, k + 1));
    // Half set: every other vertex, so no run of vertices can be skipped whole.
    // Each channel reads a selection of its own, as ModifyObject's channels do.
    for (int k = 0; k < c; ++k)
      selections.emplace_back((static_cast<std::size_t>(n) + 63) / 64, half ? 0x5555555555555555ull : ~0ull);
    for (int k = 0; k < c; ++k) {
      // Found once per shape, as the evaluation finds it once per cached shape.
      const float* p = shapes[static_cast<std::size_t>(k)].data();
      channels.push_back({n, p, selections[static_cast<std::size_t>(k)].data(), n,
                          10.0f + 170.0f * static_cast<float>(k) / static_cast<float>(c), BlendPositionsBounded(p, n)});
    }
    out.assign(3 * static_cast<std::size_t>(n), 0.0f);
  }

  BlendInput Input(int relative) const {
    BlendInput in{};
    in.vertexCount = n;
    in.base = base.data();
    in.channelCount = c;
    in.channels = channels.data();
    in.relative = relative;
    return in;
  }

  std::vector<FloatArray> Arrays() const {
    std::vector<FloatArray> a = {{base.data(), base.size()}};
    for (const auto& s : shapes) a.push_back({s.data(), s.size()});
    return a;
  }

  double Bytes() const { return 12.0 * n * (c + 2); }
};

Scene& SceneFor(int n, int c, bool half) {
  static std::unique_ptr<Scene> scene;
  if (!scene || scene->n != n || scene->c != c || scene->half != half) {
    scene.reset();
    scene = std::make_unique<Scene>(n, c, half);
  }
  return *scene;
}

// Arguments: vertices, channels, relative, half set, path (0 SSE2, 1 AVX2, 2 AVX-512).
void BM_Blend(benchmark::State& state) {
  const KernelIsa isa = state.range(4) == 2 ? KernelIsa::Avx512 : state.range(4) ? KernelIsa::Avx2 : KernelIsa::Sse2;
  if (!KernelIsaAvailable(isa)) {
    state.SkipWithError("path not available on this processor");
    return;
  }
  Scene& s = SceneFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(3) != 0);
  const BlendInput in = s.Input(static_cast<int>(state.range(2)));
  for (auto _ : state) {
    BlendVertices(in, s.out.data(), isa);
    benchmark::ClobberMemory();
  }
  const std::vector<FloatArray> arrays = s.Arrays();
  const AlternatedRatios a = MeasureAlternated(
      Repetitions(s.Bytes()), [&] { return StreamingReadSeconds(arrays, s.out.data(), s.out.size()); },
      [&] {
        const double t = FastestSeconds(1, [&] { BlendVertices(in, s.out.data(), isa); });
        benchmark::ClobberMemory();
        return t;
      });
  state.counters["kernel_ms"] = a.operationSeconds * 1e3;
  state.counters["stream_ms"] = a.streamSeconds * 1e3;
  state.counters["ratio"] = a.median;
  state.counters["ratio_min"] = a.least;
  state.counters["ratio_max"] = a.most;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.Bytes()));
}

void Arguments(benchmark::internal::Benchmark* b) {
  for (int n : {100000, 1000000}) {
    for (int c : {10, 100}) {
      for (int half : {0, 1}) {
        for (int relative : {1, 0}) {
          for (int path : {2, 1, 0}) b->Args({n, c, relative, half, path});
        }
      }
    }
  }
  b->ArgNames({"N", "C", "relative", "half", "isa"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Blend)->Apply(Arguments);

}  // namespace

BENCHMARK_MAIN();
