// One whole ModifyObject with every channel's shape cached, against a streaming
// pass over the same bytes (the input vertices and every channel's shape read
// once, the output written once) measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "StreamingRead.h"
#include "eval/BlendLane.h"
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
    if (output) output->DeleteThis();
    mod->DeleteThis();
    input->DeleteThis();
  }
  // One evaluation; its output is freed by the next one, as a host frees the
  // result it replaces.
  void Evaluate() {
    ObjectState os(input);
    ModContext mc;
    mod->ModifyObject(0, mc, &os, nullptr);
    if (output) output->DeleteThis();
    output = os.obj;
  }
  // The kernel alone on the last evaluation's fields, into a buffer of its own.
  void Kernel() {
    BlendChannel lanes[kMaxChannels];
    BlendVertices(GatherBlendInput(*mod, lanes), out.data());
  }
  Object* output = nullptr;
  // The bytes a streaming pass reads: the input vertices and every shape.
  std::vector<FloatArray> Arrays() {
    std::vector<FloatArray> arrays = {{&input->GetMesh().verts[0].x, 3 * static_cast<std::size_t>(kVertices)}};
    for (int c = 0; c < kChannels; ++c)
      arrays.push_back({&mod->channels[c].shape->verts[0].x, 3 * static_cast<std::size_t>(kVertices)});
    return arrays;
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// Evaluations interleaved with streaming passes and with the kernel alone, so all
// see the same load; the fastest of each is compared.
void BM_ModifyObjectCached(benchmark::State& state) {
  Setup& s = Shared();
  const std::vector<FloatArray> arrays = s.Arrays();
  for (auto _ : state) s.Evaluate();
  double eval = 1e30, kernel = 1e30, stream = 1e30;
  for (int r = 0; r < 15; ++r) {
    stream = std::min(stream, StreamingReadSeconds(arrays, s.out.data(), s.out.size()));
    eval = std::min(eval, FastestSeconds(1, [&] { s.Evaluate(); }));
    kernel = std::min(kernel, FastestSeconds(1, [&] { s.Kernel(); }));
    benchmark::ClobberMemory();
  }
  state.counters["eval_ms"] = eval * 1e3;
  state.counters["kernel_ms"] = kernel * 1e3;
  state.counters["stream_ms"] = stream * 1e3;
  // The evaluation against the streaming pass, and against the kernel alone.
  state.counters["ratio"] = eval / stream;
  state.counters["vs_kernel"] = eval / kernel;
}
BENCHMARK(BM_ModifyObjectCached)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
