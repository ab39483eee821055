// The channel values' table.
#include "python/ChannelValues.h"

#include "app/scene/BlendcraftLayout.h"
#include "resources/ResourceIds.h"

// Holds the one table that ties a value's name, block parameter and check box together, for lookup
// by index or name. Callers pair rows 0 to 2 with their own arrays, so the row order must not
// change.
const ChannelValue* ChannelValues() {
  static const ChannelValue values[] = {
      {"percent", BlendcraftLayout::kPercent, IDC_KEY_PERCENT},
      {"progression", BlendcraftLayout::kProgression, IDC_KEY_PROGRESSION},
      {"smoothing", BlendcraftLayout::kSmoothing, IDC_KEY_SMOOTHING},
  };
  return values;
}

// The match is exact, case included: "Percent" raises ValueError.
const ChannelValue& ChannelValueNamed(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (name == ChannelValues()[i].name) return ChannelValues()[i];
  Raise(ErrorKind::kValue, "\"" + name + "\" is not a channel value; there are percent, progression and smoothing");
}
