// One whole ModifyObject with every channel's shape cached, against a streaming
// pass over the same bytes (the input vertices and every channel's shape read
// once, the output written once) measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ModifierSetup.h"
#include "StreamingRead.h"
#include "host/ParallelFor.h"

namespace {

// Evaluations alternated with streaming passes, so both see the same load: the
// median ratio of the pairs with the least and the most; the kernel alone is timed
// the same way for the evaluation's cost beyond it.
void BM_ModifyObjectCached(benchmark::State& state) {
  // One thread, as the kernel's own figures are: bench_pool measures the pool.
  SetParallelThreads(1);
  Setup& s = SetupFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)));
  const std::vector<FloatArray> arrays = s.Arrays();
  for (auto _ : state) s.Evaluate();
  const int pairs = Repetitions(12.0 * s.vertexCount * (s.channelCount + 2));
  auto stream = [&] { return StreamingReadSeconds(arrays, s.out.data(), s.out.size()); };
  const AlternatedRatios eval = MeasureAlternated(pairs, stream, [&] {
    const double t = FastestSeconds(1, [&] { s.Evaluate(); });
    benchmark::ClobberMemory();
    return t;
  });
  const AlternatedRatios kernel = MeasureAlternated(pairs, stream, [&] {
    const double t = FastestSeconds(1, [&] { s.Kernel(); });
    benchmark::ClobberMemory();
    return t;
  });
  state.counters["eval_ms"] = eval.operationSeconds * 1e3;
  state.counters["kernel_ms"] = kernel.operationSeconds * 1e3;
  state.counters["stream_ms"] = eval.streamSeconds * 1e3;
  // The evaluation against the streaming pass, and against the kernel alone.
  state.counters["ratio"] = eval.median;
  state.counters["ratio_min"] = eval.least;
  state.counters["ratio_max"] = eval.most;
  state.counters["vs_kernel"] = eval.median / kernel.median;
}
BENCHMARK(BM_ModifyObjectCached)
    ->ArgsProduct({{100000, 1000000}, {10, 100}, {1, 0}})
    ->ArgNames({"N", "C", "relative"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
