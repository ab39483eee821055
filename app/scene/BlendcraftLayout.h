// The Blendcraft modifier's stored layout, as the scene files that hold it lay
// it out: its class id, the parameters of its main and channel blocks and the
// references of its target slots. The host program reads nothing else of it.
#pragma once
#include <string>
#include "host/MaxTypes.h"

namespace BlendcraftLayout {

inline const Class_ID kClassID{0x29E5007F, 0x06F36F3C};
inline const char* const kClassName = "Blendcraft";
constexpr int kChannels = 100;
constexpr int kTargetsPerChannel = 25;
constexpr int kFirstChannelRef = 1;
constexpr int kFirstTargetRef = 101;

// Main block parameters.
constexpr int kNumChannels = 0;
constexpr int kRelative = 1;
constexpr int kUseOrigin = 2;
constexpr int kOverrideLimits = 3;
// Channel block parameters; target slot t's material id is kTargetMtlId + t.
constexpr int kPercent = 0;
constexpr int kProgression = 1;
constexpr int kSmoothing = 2;
constexpr int kSelectedOnly = 3;
constexpr int kMin = 4;
constexpr int kMax = 5;
constexpr int kTargetCount = 6;
constexpr int kTargetMtlId = 7;
constexpr int kKeySelected = 32;

inline std::string MainParamLabel(int i) {
  static const char* const labels[] = {"Number of Channels", "Relative Morph", "Reset Coordinates", "Override Limits"};
  return i >= 0 && i < 4 ? labels[i] : "parameter " + std::to_string(i);
}

inline std::string ChannelParamLabel(int i) {
  static const char* const labels[] = {"Percent", "Progression", "Smoothing", "Selected Only", "Min", "Max", "Target Count"};
  if (i >= 0 && i < kTargetMtlId) return labels[i];
  if (i >= kTargetMtlId && i < kTargetMtlId + kTargetsPerChannel)
    return "Target " + std::to_string(i - kTargetMtlId + 1) + " Material Id";
  return i == kKeySelected ? "Key Selected" : "parameter " + std::to_string(i);
}

// The channel and slot of target reference ref; false for any other reference.
inline bool TargetSlotOf(int ref, int& channel, int& slot) {
  if (ref < kFirstTargetRef || ref >= kFirstTargetRef + kChannels * kTargetsPerChannel) return false;
  channel = (ref - kFirstTargetRef) / kTargetsPerChannel;
  slot = (ref - kFirstTargetRef) % kTargetsPerChannel;
  return true;
}

}  // namespace BlendcraftLayout
