// The modifier's reference table (main block, channel blocks, target slots) and
// its sub-animatables (the main block and the blocks of the channels in use).
#include "model/MorphChannelMod.h"

namespace {

// The target slot that reference i (101 to 2600) names.
RefTargetHandle& TargetSlot(MorphChannelMod& mod, int i) {
  int k = i - kFirstTargetRef;
  return mod.channels[k / kMaxTargets].target[k % kMaxTargets];
}

}  // namespace

int MorphChannelMod::NumRefs() { return kNumRefs; }

RefTargetHandle MorphChannelMod::GetReference(int i) {
  if (i == kMainBlockRef) return mainBlock;
  if (i < kFirstTargetRef) return channelBlock[i - kFirstChannelRef];
  return TargetSlot(*this, i);
}

void MorphChannelMod::SetReference(int i, RefTargetHandle rtarg) {
  if (i == kMainBlockRef) {
    mainBlock = static_cast<IParamBlock*>(rtarg);
  } else if (i < kFirstTargetRef) {
    channelBlock[i - kFirstChannelRef] = static_cast<IParamBlock*>(rtarg);
  } else {
    TargetSlot(*this, i) = rtarg;
  }
}

int MorphChannelMod::NumSubs() { return ChannelsInUse() + 1; }

Animatable* MorphChannelMod::SubAnim(int i) {
  if (i == 0) return mainBlock;
  return channelBlock[i - 1];
}
