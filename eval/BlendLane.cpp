// BlendLane: one blend lane of the modifier, the kernel run on its evaluation
// fields and the channels' shapes.
#include "eval/BlendLane.h"

#include <algorithm>

#include "eval/TargetShape.h"
#include "model/MorphChannelMod.h"

BlendInput GatherBlendInput(MorphChannelMod& mod, BlendChannel* channels) {
  BlendInput in{};
  auto* input = dynamic_cast<TriObject*>(mod.inputObject);
  // Only vertices that both the input and the output mesh hold are blended.
  if (input && mod.outputObject)
    in.vertexCount = std::min({mod.inputVertexCount, input->GetMesh().getNumVerts(),
                               mod.outputObject->GetMesh().getNumVerts()});
  in.vertexCount = std::max(in.vertexCount, 0);
  const Mesh& inMesh = input->GetMesh();  // read only, so its vertices stay shared
  in.base = in.vertexCount > 0 ? &inMesh.verts[0].x : nullptr;
  in.channelCount = std::clamp(mod.numChannels, 0, kMaxChannels);
  in.channels = channels;
  for (int c = 0; c < in.channelCount; ++c) {
    const TargetShape* shape = mod.channels[c].shape;
    BlendChannel& bc = channels[c];
    bc.count = shape ? shape->count : 0;
    bc.positions = bc.count > 0 ? &shape->verts[0].x : nullptr;
    bc.selection = mod.vertexMask[c].GetSize() > 0 ? mod.vertexMask[c].Words() : nullptr;
    bc.selectionBits = mod.vertexMask[c].GetSize();
    bc.pct = mod.weight[c];
    bc.bounded = shape ? shape->Bounded() : 0;
  }
  in.relative = mod.relative;
  in.align = mod.useOrigin;
  in.alignVertex = mod.originVertex;
  in.origin[0] = mod.origin.x;
  in.origin[1] = mod.origin.y;
  in.origin[2] = mod.origin.z;
  return in;
}

void MorphChannelMod::BlendLane(int lane) {
  BlendChannel lanes[kMaxChannels];
  BlendInput in = GatherBlendInput(*this, lanes);
  if (in.vertexCount == 0) return;
  ::BlendLane(in, lane, &outputObject->GetMesh().verts[0].x);
}
