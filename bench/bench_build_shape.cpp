// One whole BuildTargetShape (the shape made from the input, the spline of every
// vertex through three targets, Smoothing 0.5) against a streaming read of its
// input and targets with one write of the shape, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "StreamingRead.h"
#include "eval/TargetShape.h"
#include "host/Object.h"
#include "model/MorphChannelMod.h"

namespace {

constexpr int kVertices = 100000;
constexpr int kTargets = 3;

void FillMesh(Mesh& m, float shift) {
  m.setNumVerts(kVertices);
  for (int v = 0; v < kVertices; ++v)
    m.setVert(v, Point3(0.001f * static_cast<float>(v % 317) + shift, 0.002f * static_cast<float>(v / 317), shift));
}

struct Setup {
  MorphChannelMod* mod = new MorphChannelMod();
  TriObject* input = CreateNewTriObject();
  TriObject* targets[kTargets] = {};
  std::vector<float> out = std::vector<float>(3 * static_cast<std::size_t>(kVertices));

  Setup() {
    FillMesh(input->GetMesh(), 0.0f);
    for (int i = 0; i < kTargets; ++i) {
      targets[i] = CreateNewTriObject();
      FillMesh(targets[i]->GetMesh(), 0.25f * static_cast<float>(i + 1));
      mod->ReplaceReference(TargetRef(0, i), targets[i]);
    }
    mod->channelBlock[0]->SetValue(kChanTargetCount, 0, kTargets);
    mod->channelBlock[0]->SetValue(kChanSmoothing, 0, 0.5f);
  }
  ~Setup() {
    mod->DeleteThis();
    input->DeleteThis();
  }
  void Build() { mod->channels[0].shape = mod->BuildTargetShape(0, 0, input); }
  std::vector<FloatArray> Arrays() {
    std::vector<FloatArray> arrays = {{&input->GetMesh().verts[0].x, 3 * static_cast<std::size_t>(kVertices)}};
    for (TriObject* t : targets) arrays.push_back({&t->GetMesh().verts[0].x, 3 * static_cast<std::size_t>(kVertices)});
    return arrays;
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// Progression 137: the segment from target 0 to target 1, with target 0's
// handles, so every knot and all three targets are read.
void BM_BuildTargetShape(benchmark::State& state) {
  Setup& s = Shared();
  s.mod->channelBlock[0]->SetValue(kChanProgression, 0, 137.0f);
  const std::vector<FloatArray> arrays = s.Arrays();
  for (auto _ : state) s.Build();
  double build = 1e30, stream = 1e30;
  for (int r = 0; r < 15; ++r) {
    stream = std::min(stream, StreamingReadSeconds(arrays, s.out.data(), s.out.size()));
    build = std::min(build, FastestSeconds(1, [&] { s.Build(); }));
    benchmark::ClobberMemory();
  }
  state.counters["build_ms"] = build * 1e3;
  state.counters["stream_ms"] = stream * 1e3;
  state.counters["ratio"] = build / stream;
}
BENCHMARK(BM_BuildTargetShape)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
