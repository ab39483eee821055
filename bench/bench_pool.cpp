// The evaluation over the host's pool of threads: one whole ModifyObject with
// cached shapes on every core the run may use, against the same on one thread and
// against a streaming read of the same bytes split over the same threads, all
// alternated in one run; channels in use without targets; and the time per vertex
// from 250 000 to 8 000 000 vertices with the page faults of each evaluation.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ModifierSetup.h"
#include "StreamingRead.h"
#include "host/ParallelFor.h"

namespace {

// One streaming read split over the pool: each range of 4096 vertices' floats
// read from every array, and the output's range written, by whichever thread takes it.
double PooledStreamingReadSeconds(const std::vector<FloatArray>& arrays, float* out, std::size_t outCount) {
  constexpr std::size_t kRange = 3 * 4096;
  const int ranges = static_cast<int>((outCount + kRange - 1) / kRange);
  auto walk = [&](bool interleaved) {
    return FastestSeconds(1, [&] {
      ParallelFor(ranges, 1, [&](int b, int e) {
        const std::size_t from = static_cast<std::size_t>(b) * kRange;
        const std::size_t to = std::min(outCount, static_cast<std::size_t>(e) * kRange);
        std::vector<FloatArray> part;
        for (const FloatArray& a : arrays) part.push_back({a.data + from, std::min(a.count, to) - from});
        if (interleaved) {
          InterleavedReadAvx2(part, out + from, to - from);
        } else {
          StreamingReadAvx2(part, out + from, to - from);
        }
      });
    });
  };
  return std::min(walk(false), walk(true));
}

double EvaluationSeconds(Setup& s, int threads) {
  SetParallelThreads(threads);
  const double t = FastestSeconds(1, [&] { s.Evaluate(); });
  benchmark::ClobberMemory();
  return t;
}

// All cores against one thread and against the pooled streaming read, in pairs
// alternated so that each meets the same load: the median ratio of the pairs with
// the least and the most.
void BM_EvaluateOnAllCores(benchmark::State& state) {
  const int cores = AvailableCores();
  Setup& s = SetupFor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)));
  const std::vector<FloatArray> arrays = s.Arrays();
  SetParallelThreads(cores);
  for (auto _ : state) s.Evaluate();
  const int pairs = std::max(9, Repetitions(12.0 * s.vertexCount * (s.channelCount + 2)) / 4);
  std::vector<double> vsStream, vsOne, all, one, stream;
  for (int r = 0; r < pairs; ++r) {
    SetParallelThreads(cores);
    const double st = PooledStreamingReadSeconds(arrays, s.out.data(), s.out.size());
    const double a = EvaluationSeconds(s, cores);
    const double o = EvaluationSeconds(s, 1);
    all.push_back(a);
    one.push_back(o);
    stream.push_back(st);
    vsStream.push_back(a / st);
    vsOne.push_back(o / a);
  }
  SetParallelThreads(cores);
  state.counters["threads"] = cores;
  state.counters["eval_ms"] = MedianOf(all) * 1e3;
  state.counters["one_thread_ms"] = MedianOf(one) * 1e3;
  state.counters["stream_ms"] = MedianOf(stream) * 1e3;
  state.counters["ratio"] = MedianOf(vsStream);
  state.counters["ratio_min"] = *std::min_element(vsStream.begin(), vsStream.end());
  state.counters["ratio_max"] = *std::max_element(vsStream.begin(), vsStream.end());
  state.counters["speedup"] = MedianOf(vsOne);
}
BENCHMARK(BM_EvaluateOnAllCores)
    ->ArgsProduct({{250000, 1000000}, {10, 100}, {1, 0}})
    ->ArgNames({"N", "C", "relative"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Ten channels with targets, evaluated with 100 channels in use (90 without a
// target) and with 10, alternated on all cores.
void BM_EmptyChannels(benchmark::State& state) {
  const int cores = AvailableCores();
  Setup& s = SetupFor(static_cast<int>(state.range(0)), 10, static_cast<int>(state.range(1)));
  SetParallelThreads(cores);
  auto inUse = [&](int n) { s.mod->mainBlock->SetValue(kMainNumChannels, 0, n); };
  inUse(100);
  for (auto _ : state) s.Evaluate();
  std::vector<double> ratios, hundred, ten;
  for (int r = 0; r < 31; ++r) {
    inUse(100);
    const double h = EvaluationSeconds(s, cores);
    inUse(10);
    const double t = EvaluationSeconds(s, cores);
    hundred.push_back(h);
    ten.push_back(t);
    ratios.push_back(h / t);
  }
  inUse(10);
  state.counters["in_use_100_ms"] = MedianOf(hundred) * 1e3;
  state.counters["in_use_10_ms"] = MedianOf(ten) * 1e3;
  state.counters["ratio"] = MedianOf(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_EmptyChannels)
    ->ArgsProduct({{250000, 1000000}, {1, 0}})
    ->ArgNames({"N", "relative"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Nanoseconds per vertex of one evaluation on all cores, C = 10, and the page
// faults an evaluation takes once the first have run.
void BM_TimePerVertex(benchmark::State& state) {
  const int cores = AvailableCores();
  Setup& s = SetupFor(static_cast<int>(state.range(0)), 10, 1);
  SetParallelThreads(cores);
  s.Evaluate();
  s.Evaluate();
  const long before = MinorFaults();
  long evaluations = 0;
  for (auto _ : state) {
    s.Evaluate();
    ++evaluations;
  }
  const long faults = MinorFaults() - before;
  std::vector<double> times;
  for (int r = 0; r < 15; ++r) times.push_back(EvaluationSeconds(s, cores));
  state.counters["ns_per_vertex"] = MedianOf(times) * 1e9 / s.vertexCount;
  state.counters["faults_per_eval"] = static_cast<double>(faults) / static_cast<double>(std::max(evaluations, 1L));
}
BENCHMARK(BM_TimePerVertex)
    ->Arg(250000)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Arg(4000000)
    ->Arg(8000000)
    ->ArgName("N")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
