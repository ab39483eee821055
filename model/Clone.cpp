// Copying the modifier: clones of every block, copies of the names, and the
// targets of the channels in use shared with the original.
#include "model/MorphChannelMod.h"

RefTargetHandle MorphChannelMod::Clone(RemapDir& remap) {
  MorphChannelMod* copy = new MorphChannelMod();
  copy->ReplaceReference(kMainBlockRef, remap.CloneRef(mainBlock), TRUE);
  for (int c = 0; c < kMaxChannels; ++c) {
    copy->ReplaceReference(kFirstChannelRef + c, remap.CloneRef(channelBlock[c]), TRUE);
    copy->channelName[c] = channelName[c];
    for (int t = 0; t < kMaxTargets; ++t) copy->targetName[c][t] = targetName[c][t];
  }
  for (int k = 0; k < kMaxTargets * ChannelsInUse(); ++k) {
    RefTargetHandle target = GetReference(kFirstTargetRef + k);
    if (target) copy->ReplaceReference(kFirstTargetRef + k, target, TRUE);
  }
  copy->editedNode = editedNode;
  copy->numChannels = numChannels;
  copy->inputVertexCount = inputVertexCount;
  return copy;
}
