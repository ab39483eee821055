// Time of one progression of every vertex along three window targets with
// Smoothing 0.5, and its ratio to a streaming read of the input vertices and the
// targets with one write of the output, measured in the same run.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "BenchPoints.h"
#include "StreamingRead.h"
#include "eval/kernel/ProgressionKernel.h"

namespace {

// Arguments: vertices, segment (0: input to target 0, 1: target 0 to target 1,
// both handles; 2: target 1 to the last), path (0 SSE2, 1 AVX2, 2 AVX-512).
void BM_Progression(benchmark::State& state) {
  const KernelIsa isa = state.range(2) == 2 ? KernelIsa::Avx512 : state.range(2) ? KernelIsa::Avx2 : KernelIsa::Sse2;
  if (!KernelIsaAvailable(isa)) {
    state.SkipWithError("path not available on this processor");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> base = BenchPoints(n, 0);
  const std::vector<float> targets[3] = {BenchPoints(n, 1), BenchPoints(n, 2), BenchPoints(n, 3)};
  std::vector<float> out(base.size());
  ProgressionInput in{};
  in.vertexCount = n;
  in.base = base.data();
  in.windowCount = 3;
  for (int i = 0; i < 3; ++i) {
    in.windowVertexCount[i] = n;
    in.window[i] = targets[i].data();
  }
  in.smoothing = 0.5f;
  in.segment = static_cast<int>(state.range(1));
  in.fraction = 0.37f;
  for (auto _ : state) {
    InterpolateProgression(in, out.data(), isa);
    benchmark::ClobberMemory();
  }
  const std::vector<FloatArray> arrays = {{base.data(), base.size()},
                                          {targets[0].data(), targets[0].size()},
                                          {targets[1].data(), targets[1].size()},
                                          {targets[2].data(), targets[2].size()}};
  double kernel = 1e30, stream = 1e30;
  const int reps = Repetitions(12.0 * 5 * n);
  for (int r = 0; r < reps; ++r) {
    stream = std::min(stream, StreamingReadSeconds(arrays, out.data(), out.size()));
    kernel = std::min(kernel, FastestSeconds(1, [&] { InterpolateProgression(in, out.data(), isa); }));
    benchmark::ClobberMemory();
  }
  state.counters["kernel_ms"] = kernel * 1e3;
  state.counters["stream_ms"] = stream * 1e3;
  state.counters["ratio"] = kernel / stream;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 12 * 5 * n);
}

BENCHMARK(BM_Progression)
    ->ArgsProduct({{100000}, {0, 1, 2}, {2, 1, 0}})
    ->ArgNames({"N", "segment", "isa"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
