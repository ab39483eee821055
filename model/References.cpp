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

namespace {

// Whether a loaded block has the parameter types the modifier reads, at least the
// first least of them (an old channel block may lack the Set Keys mark, which then
// reads as unset).
template <class Entry>
bool HasLayout(RefTargetHandle target, const Entry* desc, int count, int least) {
  auto* block = dynamic_cast<IParamBlock*>(target);
  if (!block || block->NumParams() < least || block->NumParams() > count) return false;
  for (int p = 0; p < block->NumParams(); ++p)
    if (block->GetParameterType(p) != desc[p].type) return false;
  return true;
}

}  // namespace

BOOL MorphChannelMod::CanLoadReference(int i, RefTargetHandle rtarg) {
  if (i == kMainBlockRef) return HasLayout(rtarg, MainBlockDesc(), kNumMainParams, kNumMainParams);
  if (i < kFirstTargetRef) return HasLayout(rtarg, channelDesc, kNumChannelParams, kChanKeySelected);
  return rtarg == nullptr || dynamic_cast<Object*>(rtarg) != nullptr;
}
