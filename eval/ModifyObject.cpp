// ModifyObject and the modifier's other answers about evaluation: the morphed
// mesh at a time, with each channel's shape rebuilt only when its cache is stale.
#include <algorithm>

#include "eval/BlendLane.h"
#include "eval/PoolKernels.h"
#include "eval/TargetShape.h"
#include "host/win/WinUser.h"
#include "model/MorphChannelMod.h"

namespace {

// The highest selected vertex below count, or -1 when none is.
int HighestSelected(const BitArray& sel, int count) {
  int found = -1;
  int end = std::min(count, sel.GetSize());
  for (int i = 0; i < end; ++i)
    if (sel[i]) found = i;
  return found;
}

}  // namespace

BOOL MorphChannelMod::ChangeTopology() { return FALSE; }
Interval MorphChannelMod::LocalValidity(TimeValue t) { return Interval(t, t); }
ChannelMask MorphChannelMod::ChannelsUsed() { return TOPO_CHANNEL | GEOM_CHANNEL | TEXMAP_CHANNEL; }
ChannelMask MorphChannelMod::ChannelsChanged() { return GEOM_CHANNEL | TEXMAP_CHANNEL; }
BOOL MorphChannelMod::DependOnTopology(ModContext&) { return TRUE; }
Class_ID MorphChannelMod::InputType() { return triObjectClassID; }

void MorphChannelMod::ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // The host hands a triangle mesh; anything else passes through unmodified.
  auto* input = os ? dynamic_cast<TriObject*>(os->obj) : nullptr;
  if (!input) {
    SetCursor(previous);
    return;
  }
  outputObject = CreateNewTriObject();
  inputObject = input;
  const Mesh& inMesh = input->GetMesh();
  inputVertexCount = inMesh.getNumVerts();
  outputObject->GetMesh() = inMesh;

  Interval unused = FOREVER;
  mainBlock->GetValue(kMainRelative, 0, relative, unused);
  mainBlock->GetValue(kMainUseOrigin, 0, useOrigin, unused);
  if (useOrigin) {
    BitArray sel = inMesh.VertSel();
    int highest = sel.NumberSet() ? HighestSelected(sel, inputVertexCount) : -1;
    if (highest < 0) {
      useOrigin = 0;
    } else {
      originVertex = highest;
      origin = inMesh.getVert(originVertex);
    }
  }

  int n = 0;
  mainBlock->GetValue(kMainNumChannels, t, n, unused);
  // The channel arrays hold kMaxChannels; a larger stored count uses them all.
  numChannels = std::clamp(n, 0, kMaxChannels);

  for (int c = 0; c < numChannels; ++c) {
    ChannelState& ch = channels[c];
    if (!ch.validity.InInterval(t)) ch.dirty = 1;
    if (ch.dirty || !ch.shape) ch.shape = BuildTargetShape(c, t, inputObject);
    vertexMask[c] = ch.shape->sel;
    if (!GetSelectedOnly(c) || vertexMask[c].NumberSet() == 0) vertexMask[c].SetAll();
    ch.dirty = 0;
  }
  for (int c = 0; c < numChannels; ++c) weight[c] = GetPercent(c, t);

  // The four lanes in one pass, over the host's threads: each vertex is computed
  // exactly as its lane computes it, and no lane reads what another writes.
  Mesh& outMesh = outputObject->GetMesh();
  BlendChannel lanes[kMaxChannels];
  BlendInput in = GatherBlendInput(*this, lanes);
  // A blend of every vertex writes them all, so an earlier output's array serves.
  const std::size_t blended = static_cast<std::size_t>(in.vertexCount);
  if (blended == outMesh.verts.size() && spareVerts.Unique() && spareVerts.size() == blended) outMesh.verts = std::move(spareVerts);
  // A blend the kernel refuses leaves the input's vertices.
  if (in.vertexCount > 0 && !BlendOverPool(in, &outMesh.verts[0].x)) outMesh.verts = inMesh.verts;

  os->obj = outputObject;
  if (resultMesh) spareVerts = resultMesh->verts;
  delete resultMesh;
  resultMesh = new Mesh(outputObject->GetMesh());
  outputObject->UpdateValidity(GEOM_CHAN_NUM, Interval(t, t));
  outputObject->UnlockObject();
  SetCursor(previous);
  RefreshPanel(t);
}
