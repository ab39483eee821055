// One whole ModifyObject with every channel's shape cached, against a streaming
// pass over the same bytes (the input vertices and every channel's shape read
// once, the output written once) measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "eval/TargetShape.h"
#include "host/Object.h"
#include "model/MorphChannelMod.h"

namespace {

constexpr int kVertices = 100000;
constexpr int kChannels = 100;

// A strip mesh of n vertices with faces, texture vertices and faces.
void FillMesh(Mesh& m, int n, float shift) {
  m.setNumVerts(n);
  for (int v = 0; v < n; ++v)
    m.setVert(v, Point3(0.001f * static_cast<float>(v % 317) + shift, 0.002f * static_cast<float>(v / 317), shift));
  int faces = 2 * n - 4;
  m.setNumFaces(faces);
  m.setNumTVerts(n);
  m.setNumTVFaces(faces);
  for (int f = 0; f < faces; ++f) {
    int a = (f / 2) % (n - 2);
    m.faces[static_cast<std::size_t>(f)].setVerts(a, a + 1, a + 2);
    m.tvFace[static_cast<std::size_t>(f)].setTVerts(a, a + 1, a + 2);
  }
}

struct Setup {
  MorphChannelMod* mod = new MorphChannelMod();
  TriObject* input = CreateNewTriObject();
  std::vector<float> out = std::vector<float>(3 * static_cast<std::size_t>(kVertices));

  Setup() {
    FillMesh(input->GetMesh(), kVertices, 0.0f);
    mod->mainBlock->SetValue(kMainNumChannels, 0, kChannels);
    mod->mainBlock->SetValue(kMainRelative, 0, 1);
    for (int c = 0; c < kChannels; ++c) {
      TriObject* target = CreateNewTriObject();
      FillMesh(target->GetMesh(), kVertices, 0.01f * static_cast<float>(c + 1));
      mod->ReplaceReference(TargetRef(c, 0), target);
      mod->channelBlock[c]->SetValue(kChanTargetCount, 0, 1);
      mod->SetPercent(c, 0, 0.5f * static_cast<float>(c));
    }
    Evaluate();  // builds and caches every shape
  }
  ~Setup() {
    mod->DeleteThis();
    input->DeleteThis();
  }
  void Evaluate() {
    ObjectState os(input);
    ModContext mc;
    mod->ModifyObject(0, mc, &os, nullptr);
    os.obj->DeleteThis();
  }
  // The input vertices and every shape read once, the output written once, a
  // block of vertices at a time so the running sums stay in cache.
  void Stream() {
    constexpr std::size_t kBlock = 3 * 1024;
    const float* base = &input->GetMesh().verts[0].x;
    const std::size_t total = 3 * static_cast<std::size_t>(kVertices);
    for (std::size_t start = 0; start < total; start += kBlock) {
      std::size_t len = std::min(kBlock, total - start);
      float* acc = out.data() + start;
      std::copy(base + start, base + start + len, acc);
      for (int c = 0; c < kChannels; ++c) {
        const float* s = &mod->channels[c].shape->verts[0].x + start;
        for (std::size_t i = 0; i < len; ++i) acc[i] += s[i];
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

template <class F>
double SecondsOf(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every iteration runs one streaming pass (outside the timed region) and one
// evaluation, so both see the same machine load.
void BM_ModifyObjectCached(benchmark::State& state) {
  Setup& s = Shared();
  double stream = 0.0;
  double eval = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    stream += SecondsOf([&] { s.Stream(); });
    state.ResumeTiming();
    eval += SecondsOf([&] { s.Evaluate(); });
  }
  double n = static_cast<double>(state.iterations());
  state.counters["stream_ms"] = stream / n * 1e3;
  state.counters["eval_ms"] = eval / n * 1e3;
  state.counters["ratio"] = eval / stream;
}
BENCHMARK(BM_ModifyObjectCached)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StreamingRead(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) s.Stream();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeof(float)) * 3 * kVertices *
                          (kChannels + 2));
}
BENCHMARK(BM_StreamingRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
