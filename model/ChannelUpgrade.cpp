// Converting channel blocks of the older stored layout (version 0) to the current
// one, carrying values, Percent/Progression/Smoothing controllers and every other
// holder of each old block over to its new block.
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"
#include "model/UpdateWindow.h"

// A channel without targets starts over with defaults; the others keep their
// values (read and written at time 0) and their animation. Parameters an old block
// lacks read as 0.
void MorphChannelMod::UpgradeChannelBlocks() {
  for (int c = 0; c < kMaxChannels; ++c) {
    IParamBlock* old = channelBlock[c];
    if (!old || ReadIntAt0(old, kChanTargetCount) == 0) {
      ResetChannel(c);
    } else {
      upgradeBlock = CreateParameterBlock(channelDesc, kNumChannelParams, kChannelBlockVersion);
      float min = ReadFloatAt0(old, kChanMin);
      float max = ReadFloatAt0(old, kChanMax);
      int selectedOnly = ReadIntAt0(old, kChanSelectedOnly);
      int targetCount = ReadIntAt0(old, kChanTargetCount);
      float percent = ReadFloatAt0(old, kChanPercent);
      float progression = ReadFloatAt0(old, kChanProgression);
      float smoothing = ReadFloatAt0(old, kChanSmoothing);
      upgradeBlock->SetValue(kChanMin, 0, min);
      upgradeBlock->SetValue(kChanMax, 0, max);
      upgradeBlock->SetValue(kChanSelectedOnly, 0, selectedOnly);
      upgradeBlock->SetValue(kChanTargetCount, 0, targetCount);
      upgradeBlock->SetValue(kChanPercent, 0, percent);
      upgradeBlock->SetValue(kChanProgression, 0, progression);
      upgradeBlock->SetValue(kChanSmoothing, 0, smoothing);
      for (int t = 0; t < kMaxTargets; ++t)
        upgradeBlock->SetValue(kChanTargetMtlId + t, 0, ReadIntAt0(old, kChanTargetMtlId + t));
      for (int p = kChanPercent; p <= kChanSmoothing; ++p) {
        Control* ctrl = old->GetController(p);
        if (ctrl) upgradeBlock->SetController(p, ctrl, TRUE);
      }
      upgradeBlock->TransferReferences(old, TRUE);
      upgradeBlock = nullptr;
    }
    StepUpgradeProgress();
  }
  NotifyChange(this);
  RedrawViews();
  EndUpgradeWindow();
}
