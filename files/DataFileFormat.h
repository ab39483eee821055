// What the animation data file and the channel file share between their writer,
// readers and dialogs: first lines, version, limits and the key kinds.
#pragma once
#include "host/MaxTypes.h"

constexpr const char* kDataFileFirstLine = "Blendcraft Data";
constexpr const char* kChannelFileFirstLine = "DEFINITION";
// The one incoming channel a channel file holds, as the Load dialog lists it.
constexpr const char* kChannelFileChannelName = "Corvanta/Alias Channel";
constexpr float kDataFileVersion = 1.2f;
// Header lines and channel names are at most this long.
constexpr int kMaxDataLine = 256;
// The three animatable channel values a file can key: Percent, Progression, Smoothing.
constexpr int kNumAnimatedParams = 3;

// Key kinds as the animation data file numbers them.
enum KeyKind {
  kKindOther = 0,  // a controller of another class, written as Bezier
  kKindBezier = 1,
  kKindTCB = 2,
  kKindLinear = 3,
};

// The controller class of a kind (Bezier for kKindOther).
inline Class_ID KindClass(int kind) {
  switch (kind) {
    case kKindTCB: return TCBINTERP_FLOAT_CLASS_ID;
    case kKindLinear: return LININTERP_FLOAT_CLASS_ID;
    default: return BEZIER_FLOAT_CLASS_ID;
  }
}

// The kind of a controller class, compared as Bezier, TCB, then Linear.
inline KeyKind ClassKind(const Class_ID& id) {
  if (id == BEZIER_FLOAT_CLASS_ID) return kKindBezier;
  if (id == TCBINTERP_FLOAT_CLASS_ID) return kKindTCB;
  if (id == LININTERP_FLOAT_CLASS_ID) return kKindLinear;
  return kKindOther;
}
