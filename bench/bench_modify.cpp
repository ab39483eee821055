// One whole ModifyObject with every channel's shape cached, against a streaming
// pass over the same bytes (the input vertices and every channel's shape read
// once, the output written once) measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "StreamingRead.h"
#include "eval/BlendLane.h"
#include "eval/TargetShape.h"
#include "host/Object.h"
#include "model/MorphChannelMod.h"

namespace {

// The vertices of a strip mesh of n vertices.
void FillVertices(Mesh& m, int n, float shift) {
  m.setNumVerts(n);
  for (int v = 0; v < n; ++v)
    m.setVert(v, Point3(0.001f * static_cast<float>(v % 317) + shift, 0.002f * static_cast<float>(v / 317), shift));
}

// A strip mesh of n vertices with faces, texture vertices and faces.
void FillMesh(Mesh& m, int n, float shift) {
  FillVertices(m, n, shift);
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

// A modifier of channelCount channels, one target each, on a mesh of vertexCount; the
// targets hold only vertices, which is all a channel's shape copies of them.
struct Setup {
  int vertexCount;
  int channelCount;
  MorphChannelMod* mod = new MorphChannelMod();
  TriObject* input = CreateNewTriObject();
  std::vector<float> out;

  Setup(int vertices, int channels, int relative)
      : vertexCount(vertices), channelCount(channels), out(3 * static_cast<std::size_t>(vertices)) {
    FillMesh(input->GetMesh(), vertexCount, 0.0f);
    mod->mainBlock->SetValue(kMainNumChannels, 0, channelCount);
    mod->mainBlock->SetValue(kMainRelative, 0, relative);
    for (int c = 0; c < channelCount; ++c) {
      TriObject* target = CreateNewTriObject();
      FillVertices(target->GetMesh(), vertexCount, 0.01f * static_cast<float>(c + 1));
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
    std::vector<FloatArray> arrays = {{&input->GetMesh().verts[0].x, 3 * static_cast<std::size_t>(vertexCount)}};
    for (int c = 0; c < channelCount; ++c)
      arrays.push_back({&std::as_const(mod->channels[c].shape->verts)[0].x, 3 * static_cast<std::size_t>(vertexCount)});
    return arrays;
  }
};

// One scene at a time: the largest holds 2.4 GB of targets and shapes.
Setup& SetupFor(int n, int c, int relative) {
  static std::unique_ptr<Setup> setup;
  static int mode = -1;
  if (!setup || setup->vertexCount != n || setup->channelCount != c || mode != relative) {
    setup.reset();
    setup = std::make_unique<Setup>(n, c, relative);
    mode = relative;
  }
  return *setup;
}

// Evaluations alternated with streaming passes, so both see the same load: the
// median ratio of the pairs with the least and the most; the kernel alone is timed
// the same way for the evaluation's cost beyond it.
void BM_ModifyObjectCached(benchmark::State& state) {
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
