// Construction and destruction of the modifier: the main block, the 100 channel
// blocks with their defaults, the names; and the release of what it owns.
#include "model/MorphChannelMod.h"

#include "eval/TargetShape.h"

namespace {

// The main block: four plain entries, none animatable.
ParamBlockDesc kMainDesc[kNumMainParams] = {
    {TYPE_INT, nullptr, FALSE},
    {TYPE_BOOL, nullptr, FALSE},
    {TYPE_BOOL, nullptr, FALSE},
    {TYPE_BOOL, nullptr, FALSE},
};

}  // namespace

const ParamBlockDesc* MainBlockDesc() { return kMainDesc; }

// The plain fields start at the values their declarations give; the blocks are
// made here, the main block first, then each channel's block with its names.
MorphChannelMod::MorphChannelMod() {
  MakeRefByID(FOREVER, kMainBlockRef, CreateParameterBlock(kMainDesc, kNumMainParams));

  for (int i = 0; i < kNumChannelParams; ++i) {
    ParamType type = TYPE_INT;
    if (i <= kChanSmoothing || i == kChanMin || i == kChanMax) type = TYPE_FLOAT;
    if (i == kChanSelectedOnly) type = TYPE_BOOL;
    channelDesc[i] = {type, nullptr, i <= kChanSmoothing ? TRUE : FALSE, static_cast<DWORD>(i)};
  }

  for (int c = 0; c < kMaxChannels; ++c) {
    IParamBlock* block = CreateParameterBlock(channelDesc, kNumChannelParams, kChannelBlockVersion);
    MakeRefByID(FOREVER, kFirstChannelRef + c, block);
    SetChannelDefaults(block);
    for (int t = 0; t < kMaxTargets; ++t) targetName[c][t] = "No Target";
    channelName[c] = "None";
    NotifyChange(block);
  }

  mainBlock->SetValue(kMainNumChannels, 0, 3);
  mainBlock->SetValue(kMainRelative, 0, 1);
  mainBlock->SetValue(kMainUseOrigin, 0, 0);
  mainBlock->SetValue(kMainOverrideLimits, 0, 0);
}

MorphChannelMod::~MorphChannelMod() {
  for (ChannelState& channel : channels) {
    delete channel.shape;
    channel.shape = nullptr;
  }
  delete resultMesh;
  resultMesh = nullptr;
}

// Percent, the limits, Progression and Smoothing; then the ints.
void MorphChannelMod::SetChannelDefaults(IParamBlock* block) {
  block->SetValue(kChanPercent, 0, 0.0f);
  block->SetValue(kChanMin, 0, 0.0f);
  block->SetValue(kChanMax, 0, 100.0f);
  block->SetValue(kChanProgression, 0, 100.0f);
  block->SetValue(kChanSmoothing, 0, 0.0f);
  block->SetValue(kChanSelectedOnly, 0, 0);
  block->SetValue(kChanTargetCount, 0, 0);
  block->SetValue(kChanKeySelected, 0, 0);
  for (int t = 0; t < kMaxTargets; ++t) block->SetValue(kChanTargetMtlId + t, 0, 0);
}
