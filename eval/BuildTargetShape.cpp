// BuildTargetShape: a channel's shape at a time, each vertex's point on the
// Bezier path from the input vertex through a window of up to three targets.
#include <algorithm>
#include <cmath>

#include "eval/ConvertToTriMesh.h"
#include "eval/TargetShape.h"
#include "eval/PoolKernels.h"
#include "eval/kernel/ChannelArithmetic.h"
#include "model/MorphChannelMod.h"

static_assert(kMaxTargets == kChannelMaxTargets, "a channel's slots are the window's slots");

namespace {

// A converted object and whether this call must delete it.
struct Converted {
  TriObject* tri = nullptr;
  int temporary = 0;

  void Release() {
    if (temporary && tri) tri->DeleteThis();
    tri = nullptr;
    temporary = 0;
  }
};

Converted Convert(RefTargetHandle target, TimeValue t) {
  Converted c;
  c.tri = ConvertToTriMesh(dynamic_cast<Object*>(target), t, c.temporary);
  return c;
}

const float* Floats(const Mesh& m) { return m.verts.empty() ? nullptr : &m.verts[0].x; }

}  // namespace

TargetShape* MorphChannelMod::BuildTargetShape(int c, TimeValue t, Object* input) {
  ChannelState& ch = channels[c];
  Converted in;
  in.tri = ConvertToTriMesh(input, t, in.temporary);
  // An input that is no mesh gives an empty shape rather than no shape.
  const Mesh noMesh;
  const Mesh& inMesh = in.tri ? in.tri->GetMesh() : noMesh;
  inputVertexCount = inMesh.getNumVerts();
  // The old shape's positions, which a spline shape of the same size writes again
  // in place when nothing else holds them.
  SharedArray<Point3> spare;
  if (ch.shape && ch.shape->verts.Unique()) spare = std::move(ch.shape->verts);
  delete ch.shape;
  ch.shape = nullptr;

  TargetShape* shape = nullptr;
  if (!ch.target[0]) {
    shape = new TargetShape(inMesh);
    in.Release();
    return shape;
  }

  int n = 0;
  Interval countValid = FOREVER;
  channelBlock[c]->GetValue(kChanTargetCount, t, n, countValid);
  ch.validity = FOREVER;
  // The window never reaches past the slots that exist, and a value that is no
  // number starts at the input.
  const TargetWindow window = TargetWindowOf(GetProgression(c, t, ch.validity), n);

  if (window.singleEnd) {
    // A target that is no mesh leaves the input in its place, as an empty slot does.
    Converted only = Convert(ch.target[0], t);
    shape = new TargetShape(only.tri ? only.tri->GetMesh() : inMesh);
    only.Release();
    in.Release();
    return shape;
  }

  const int first = window.first;
  const int m = window.count;
  shape = new TargetShape(inMesh);
  if (m <= 0) {
    // No target counted: every point stays on its input vertex.
    in.Release();
    return shape;
  }

  Converted targets[kProgressionMaxWindow];
  ProgressionInput pin{};
  pin.vertexCount = inputVertexCount;
  pin.base = Floats(inMesh);
  pin.windowCount = m;
  for (int i = 0; i < m; ++i) {
    // Empty slots and targets that are no mesh stand in as the input itself.
    targets[i] = Convert(ch.target[first + i], t);
    const Mesh& w = targets[i].tri ? targets[i].tri->GetMesh() : inMesh;
    pin.windowVertexCount[i] = w.getNumVerts();
    pin.window[i] = Floats(w);
  }
  pin.smoothing = GetSmoothing(c, t, ch.validity);
  pin.segment = window.segment;
  pin.fraction = window.fraction;
  if (spare.size() == static_cast<std::size_t>(shape->count)) shape->verts = std::move(spare);
  // The kernel writes every position; a window it refuses leaves the input's.
  if (shape->count > 0 && !ProgressionOverPool(pin, &shape->verts[0].x)) shape->verts = inMesh.verts;

  for (int i = 0; i < m; ++i) targets[i].Release();
  in.Release();
  return shape;
}
