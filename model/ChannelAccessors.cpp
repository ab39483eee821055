// Reading and writing channel values. Percent is limited to Min and Max here
// (unless Override Limits is on) and Progression clamped to the targets here;
// code that reads the blocks directly sees the stored values.
#include "eval/kernel/ChannelArithmetic.h"
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"

float MorphChannelMod::GetPercent(int c, TimeValue t, Interval& valid) {
  float v = ReadFloat(channelBlock[c], kChanPercent, t, valid);
  Interval limitsValid = FOREVER;
  if (ReadInt(mainBlock, kMainOverrideLimits, t, limitsValid)) return v;
  return LimitedPercent(v, GetMinPercent(c), GetMaxPercent(c), 0);
}

float MorphChannelMod::GetPercent(int c, TimeValue t) {
  Interval valid = FOREVER;
  return GetPercent(c, t, valid);
}

void MorphChannelMod::SetPercent(int c, TimeValue t, float v) {
  channelBlock[c]->SetValue(kChanPercent, t, v);
  NotifyChange(this);
}

float MorphChannelMod::GetProgression(int c, TimeValue t, Interval& valid) {
  float p = ReadFloat(channelBlock[c], kChanProgression, t, valid);
  int n = ReadInt(channelBlock[c], kChanTargetCount, t, valid);
  return ClampedProgression(p, n);
}

float MorphChannelMod::GetProgression(int c, TimeValue t) {
  Interval valid = FOREVER;
  return GetProgression(c, t, valid);
}

void MorphChannelMod::SetProgression(int c, TimeValue t, float v) {
  channelBlock[c]->SetValue(kChanProgression, t, v);
  NotifyChange(this);
}

float MorphChannelMod::GetSmoothing(int c, TimeValue t, Interval& valid) {
  return ReadFloat(channelBlock[c], kChanSmoothing, t, valid);
}

float MorphChannelMod::GetSmoothing(int c, TimeValue t) {
  Interval valid = FOREVER;
  return GetSmoothing(c, t, valid);
}

void MorphChannelMod::SetSmoothing(int c, TimeValue t, float v) {
  channelBlock[c]->SetValue(kChanSmoothing, t, v);
  NotifyChange(this);
}

float MorphChannelMod::GetMinPercent(int c) { return ReadFloatAt0(channelBlock[c], kChanMin); }

void MorphChannelMod::SetMinPercent(int c, float v) {
  channelBlock[c]->SetValue(kChanMin, 0, v);
  NotifyChange(this);
}

float MorphChannelMod::GetMaxPercent(int c) { return ReadFloatAt0(channelBlock[c], kChanMax); }

void MorphChannelMod::SetMaxPercent(int c, float v) {
  channelBlock[c]->SetValue(kChanMax, 0, v);
  NotifyChange(this);
}

int MorphChannelMod::GetSelectedOnly(int c) { return ReadIntAt0(channelBlock[c], kChanSelectedOnly); }

void MorphChannelMod::SetSelectedOnly(int c, int v) {
  channelBlock[c]->SetValue(kChanSelectedOnly, 0, v);
  NotifyChange(this);
}

int MorphChannelMod::GetTargetCount(int c) { return ReadIntAt0(channelBlock[c], kChanTargetCount); }

int MorphChannelMod::GetKeySelected(int c) { return ReadIntAt0(channelBlock[c], kChanKeySelected); }

// The Set Keys mark is not part of the morph result: the block's own change
// message is stopped here, so nothing is marked or evaluated again.
void MorphChannelMod::SetKeySelected(int c, int v) {
  quietBlock = channelBlock[c];
  channelBlock[c]->SetValue(kChanKeySelected, 0, v);
  quietBlock = nullptr;
}

float MorphChannelMod::ChannelValueInEffect(int c, int which, TimeValue t) {
  switch (which) {
    case kChanPercent: return GetPercent(c, t);
    case kChanProgression: return GetProgression(c, t);
    case kChanSmoothing: return GetSmoothing(c, t);
    default: return 0.0f;
  }
}
