// The channel's three animatable values: where each is stored and which Set
// Keys check box keys it; the set-channel step sets each by its name.
#pragma once
#include <string>

#include "python/Bindings.h"

constexpr int kPercentValue = 0;
constexpr int kProgressionValue = 1;
constexpr int kSmoothingValue = 2;

struct ChannelValue {
  const char* name;  // percent, progression, smoothing: the Python and set-channel name
  int param;         // the channel block parameter
  int keyCheck;      // the Set Keys check box that keys it
};

// In the order of the value selector: percent, progression, smoothing.
const ChannelValue* ChannelValues();
// ValueError for a name that is none of the three.
const ChannelValue& ChannelValueNamed(const std::string& name);

// Channel.key: keys made with the Keys button and the Set Keys dialog.
void BindChannelKeys(ChannelClass& c);
