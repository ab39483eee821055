// A modifier on a strip mesh for the evaluation's benchmarks: C channels of one
// target each at Progression 100, every shape cached, evaluated as a host does.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "StreamingRead.h"
#include "eval/BlendLane.h"
#include "eval/TargetShape.h"
#include "host/Object.h"
#include "model/MorphChannelMod.h"

// The vertices of a strip mesh of n vertices.
inline void FillVertices(Mesh& m, int n, float shift) {
  m.setNumVerts(n);
  for (int v = 0; v < n; ++v)
    m.setVert(v, Point3(0.001f * static_cast<float>(v % 317) + shift, 0.002f * static_cast<float>(v / 317), shift));
}

// A strip mesh of n vertices with faces, texture vertices and faces.
inline void FillMesh(Mesh& m, int n, float shift) {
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
  Object* output = nullptr;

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
  Setup(const Setup&) = delete;
  Setup& operator=(const Setup&) = delete;
  // One evaluation; its output is freed after the next one, as a host frees the
  // result it replaces once the new one stands.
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
  // The bytes a streaming pass reads: the input vertices and every filled shape.
  std::vector<FloatArray> Arrays() const {
    std::vector<FloatArray> arrays = {{&std::as_const(input->GetMesh()).verts[0].x, 3 * static_cast<std::size_t>(vertexCount)}};
    for (int c = 0; c < channelCount; ++c)
      arrays.push_back({&std::as_const(mod->channels[c].shape->verts)[0].x, 3 * static_cast<std::size_t>(vertexCount)});
    return arrays;
  }
};

// One scene at a time: the largest holds 2.4 GB of targets and shapes.
inline Setup& SetupFor(int n, int c, int relative) {
  static std::unique_ptr<Setup> setup;
  static int mode = -1;
  if (!setup || setup->vertexCount != n || setup->channelCount != c || mode != relative) {
    setup.reset();
    setup = std::make_unique<Setup>(n, c, relative);
    mode = relative;
  }
  return *setup;
}
