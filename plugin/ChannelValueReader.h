// The channel values the modifier blends at a time, offered to the host program
// through the modifier's GetInterface(I_CHANNELVALUES), so that a host showing a
// channel's values shows what the evaluation uses: Percent within its limits
// (unless Override Limits is on), Progression within its targets.
#pragma once
#include "host/MaxTypes.h"

constexpr ULONG I_CHANNELVALUES = 0x29E50101;

class IChannelValueReader {
 public:
  virtual ~IChannelValueReader() = default;
  // which: 0 Percent, 1 Progression, 2 Smoothing, read with the modifier's own
  // accessors at t; c must be 0 to 99. Another which answers 0.
  virtual float ChannelValueInEffect(int c, int which, TimeValue t) = 0;
};
