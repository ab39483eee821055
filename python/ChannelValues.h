// The channel's three animatable values: where each is stored and which Set
// Keys check box keys it; the set-channel step sets each by its name.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "app/hostapp/ParameterKeys.h"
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

// Key kinds and Bezier tangent types by their Python names, in the host's order.
inline constexpr std::array<const char*, 3> kKinds = {"bezier", "tcb", "linear"};
inline constexpr std::array<const char*, 6> kTangents = {"smooth", "linear", "step", "fast", "slow", "custom"};
// The index of name in names; ValueError naming what and the names otherwise.
int Choice(const std::optional<std::string>& name, const char* const* names, std::size_t count, const char* what);
template <std::size_t N>
int Choice(const std::optional<std::string>& name, const std::array<const char*, N>& names, const char* what) {
  return Choice(name, names.data(), N, what);
}
inline int TangentNamed(const std::string& name, const char* what) { return Choice(name, kTangents, what); }

// The channel's modifier, or IndexError when the channel is not among those in
// use: the panels, the evaluation and the files reach only those.
Modifier* CheckInUse(const ChannelRef& ch);
std::string ChannelNotInUse(long long index, int inUse);
// The channel's name as the module keeps it; None for one without a name, which
// the rollup shows as "None".
std::optional<std::string> ChannelName(const ChannelRef& ch);
// The kind a value gets keys of when none is asked for: the value's own keys'
// kind (param, when given), else that of the channel's first keyed value, else
// Bezier, the host's default.
KeyKind ChannelKeyKind(IParamBlock* block, std::optional<int> param = std::nullopt);
// The value the modifier blends at t (Percent limited, Progression clamped), read
// with the module's own accessors.
float ValueInEffect(const ChannelRef& ch, int which, TimeValue t);

// Channel.key: keys made with the Keys button and the Set Keys dialog.
void BindChannelKeys(ChannelClass& c);
// Channel.keys, set_keys and delete_keys: key tables as arrays.
void BindKeyArrays(ChannelClass& c);
