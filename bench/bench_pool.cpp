// The evaluation over the host's pool of threads: one whole ModifyObject with
// cached shapes on every core the run may use, against the same on one thread and
// against a streaming read of the same bytes split over the same threads, all
// alternated in one run; channels in use without targets; and the time per vertex
// from 250 000 to 8 000 000 vertices with the page faults of each evaluation,
// each size back to back and all sizes in turn.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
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

constexpr int kSizes[] = {250000, 1000000, 2000000, 4000000, 8000000};

// Nanoseconds per vertex of one evaluation on all cores, C = 10, and the page
// faults an evaluation takes once the first have run: each size evaluated back to
// back, so a mesh whose working set fits in the caches is read from them.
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
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Arg(kSizes[3])
    ->Arg(kSizes[4])
    ->ArgName("N")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same sizes held at once and evaluated in turn, round after round, so that
// each meets the same load and each finds the caches full of another mesh, as
// its data comes from memory: the median nanoseconds per vertex of each size
// (ns_N) and the most of them over the least (spread); the same of the pooled
// streaming read of each size's bytes, in turn with them (stream_ns_N,
// stream_spread).
void BM_TimePerVertexInTurn(benchmark::State& state) {
  const int cores = AvailableCores();
  SetParallelThreads(cores);
  std::vector<std::unique_ptr<Setup>> setups;
  for (int n : kSizes) setups.push_back(std::make_unique<Setup>(n, 10, 1));
  for (auto _ : state)
    for (auto& s : setups) s->Evaluate();
  std::vector<std::vector<double>> times(setups.size()), streams(setups.size());
  for (int r = 0; r < 21; ++r) {
    for (std::size_t i = 0; i < setups.size(); ++i) times[i].push_back(EvaluationSeconds(*setups[i], cores));
    for (std::size_t i = 0; i < setups.size(); ++i) {
      Setup& s = *setups[i];
      streams[i].push_back(PooledStreamingReadSeconds(s.Arrays(), s.out.data(), s.out.size()));
    }
  }
  double least = 1e30, most = 0, streamLeast = 1e30, streamMost = 0;
  for (std::size_t i = 0; i < setups.size(); ++i) {
    const double ns = MedianOf(times[i]) * 1e9 / setups[i]->vertexCount;
    const double streamNs = MedianOf(streams[i]) * 1e9 / setups[i]->vertexCount;
    state.counters["ns_" + std::to_string(setups[i]->vertexCount)] = ns;
    state.counters["stream_ns_" + std::to_string(setups[i]->vertexCount)] = streamNs;
    least = std::min(least, ns);
    most = std::max(most, ns);
    streamLeast = std::min(streamLeast, streamNs);
    streamMost = std::max(streamMost, streamNs);
  }
  state.counters["spread"] = most / least;
  state.counters["stream_spread"] = streamMost / streamLeast;
}
BENCHMARK(BM_TimePerVertexInTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
