// Resetting a channel: its block, and every other holder's reference to it, is
// dropped and replaced by a fresh block with defaults. Names and targets stay.
#include "model/MorphChannelMod.h"

void MorphChannelMod::ResetChannel(int c) {
  if (channelBlock[c]) channelBlock[c]->DeleteAllRefsToMe();
  IParamBlock* block = CreateParameterBlock(channelDesc, kNumChannelParams, kChannelBlockVersion);
  ReplaceReference(kFirstChannelRef + c, block, TRUE);
  SetChannelDefaults(block);
  NotifyChange(block);
  RedrawViews();
}
