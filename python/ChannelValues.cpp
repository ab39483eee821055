// The channel values' table, their names, and reading them as the modifier does.
#include "python/ChannelValues.h"

#include "app/scene/BlendcraftLayout.h"
#include "plugin/ChannelValueReader.h"
#include "python/BlockValues.h"
#include "resources/ResourceIds.h"

// CheckInUse aside, the lookups here depend on this table's shape: kPercentValue,
// kProgressionValue and kSmoothingValue in the header are positions in it, and the loops below run
// to a literal 3. A row added or moved must change those as well.
const ChannelValue* ChannelValues() {
  static const ChannelValue values[] = {
      {"percent", BlendcraftLayout::kPercent, IDC_KEY_PERCENT},
      {"progression", BlendcraftLayout::kProgression, IDC_KEY_PROGRESSION},
      {"smoothing", BlendcraftLayout::kSmoothing, IDC_KEY_SMOOTHING},
  };
  return values;
}

const ChannelValue& ChannelValueNamed(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (name == ChannelValues()[i].name) return ChannelValues()[i];
  Raise(ErrorKind::kValue, "\"" + name + "\" is not a channel value; there are percent, progression and smoothing");
}

int Choice(const std::optional<std::string>& name, const char* const* names, std::size_t count, const char* what) {
  std::string known;
  for (std::size_t i = 0; i < count; ++i) {
    // A missing name equals no entry, so it ends in the error just as an unknown one does.
    if (name == names[i]) return static_cast<int>(i);
    // Before the last name comes " or ", before the middle ones a comma: kKinds gives "bezier, tcb
    // or linear".
    known += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + names[i];
  }
  Raise(ErrorKind::kValue, std::string(what) + " must be " + known);
}

Modifier* CheckInUse(const ChannelRef& ch) {
  Modifier* mod = ch.mod.Get();
  int inUse = IntAt(MainBlock(mod), BlendcraftLayout::kNumChannels, 0);
  // Channels in use count from 0, so with inUse at 2, index 1 passes and index 2 raises.
  if (ch.index >= inUse) Raise(ErrorKind::kIndex, ChannelNotInUse(ch.index, inUse));
  return mod;
}

std::optional<std::string> ChannelName(const ChannelRef& ch) {
  std::string name = ChannelBlock(ch.mod.Get(), ch.index)->GetParamNameOf(BlendcraftLayout::kPercent).str();
  // A channel whose stored text is literally None cannot be told from an unnamed one; both give
  // nullopt.
  if (name.empty() || name == "None") return std::nullopt;
  return name;
}

KeyKind ChannelKeyKind(IParamBlock* block, std::optional<int> param) {
  if (param)
    if (auto own = KeyKindOf(block->GetController(*param))) return *own;
  // Table order decides between differently keyed values: a keyed percent settles the kind before
  // progression or smoothing is looked at.
  for (int i = 0; i < 3; ++i)
    if (auto other = KeyKindOf(block->GetController(ChannelValues()[i].param))) return *other;
  return KeyKind::kBezier;
}

std::string ChannelNotInUse(long long index, int inUse) {
  std::string are = inUse == 0   ? "no channel is"
                    : inUse == 1 ? "only channel 0 is"
                                 : "channels 0 to " + std::to_string(inUse - 1) + " are";
  return "channel " + std::to_string(index) + " is not in use: " + are + "; channels_in_use puts more in use";
}

// which is a position in ChannelValues(), such as kSmoothingValue, not a parameter number; the row
// supplies that.
float ValueInEffect(const ChannelRef& ch, int which, TimeValue t) {
  auto* reader = static_cast<IChannelValueReader*>(ch.mod.Get()->GetInterface(I_CHANNELVALUES));
  if (!reader) Raise(ErrorKind::kRefused, "the modifier does not offer its channel values");
  return reader->ChannelValueInEffect(ch.index, ChannelValues()[which].param, t);
}
