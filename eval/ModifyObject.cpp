// ModifyObject and the modifier's other answers about evaluation: the morphed
// mesh at a time, with each channel's shape rebuilt only when its cache is stale.
#include <algorithm>
#include <cstdint>

#include "eval/BlendLane.h"
#include "eval/PoolKernels.h"
#include "eval/TargetShape.h"
#include "host/win/WinUser.h"
#include "model/MorphChannelMod.h"

namespace {

// The highest selected vertex below count, or -1 when none is: the last word
// with a bit set below the end, from the top.
int HighestSelected(const BitArray& sel, int count) {
  const int end = std::min(count, sel.GetSize());
  const std::uint64_t* words = sel.Words();
  for (int w = (end + 63) / 64 - 1; w >= 0; --w) {
    std::uint64_t bits = words[w];
    if (64 * w + 64 > end) bits &= (std::uint64_t{1} << (end - 64 * w)) - 1;
    if (bits) return 64 * w + 63 - __builtin_clzll(bits);
  }
  return -1;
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
    const BitArray& sel = inMesh.VertSel();
    int highest = HighestSelected(sel, inputVertexCount);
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
    // A channel without a target takes the input's vertices and selection: while
    // its shape still shares both, a rebuild would make the same shape again.
    const bool sameInput = !ch.target[0] && ch.shape && ch.shape->verts.SharesStore(inMesh.verts) &&
                           ch.shape->sel.SharesStore(inMesh.VertSel());
    if ((ch.dirty || !ch.shape) && !sameInput) ch.shape = BuildTargetShape(c, t, inputObject);
    // The shape's selection, or all vertices when it has none set or the channel
    // moves unselected ones too; either is kept from the last evaluation when it
    // still holds, so a frame copies and counts no selection.
    const BitArray& sel = ch.shape->sel;
    if (GetSelectedOnly(c) && sel.NumberSet() > 0) {
      vertexMask[c] = sel;
    } else if (vertexMask[c].GetSize() != sel.GetSize() || vertexMask[c].NumberSet() != sel.GetSize()) {
      vertexMask[c].SetSize(sel.GetSize());
      vertexMask[c].SetAll();
    }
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
