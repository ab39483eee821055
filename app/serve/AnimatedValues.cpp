// Animated values read through the channel blocks' controllers and their key
// tables; the page and the current channel read from the panels as shown.
#include "app/serve/AnimatedValues.h"

#include <algorithm>
#include <set>

#include "app/jobs/ControlNames.h"
#include "app/jobs/StateDump.h"
#include "app/scene/BlendcraftLayout.h"
#include "host/AnimState.h"
#include "host/Control.h"
#include "host/ParamBlock.h"

namespace {

using nlohmann::json;

// The key times of the channel block's parameter, empty when it is not animated.
std::vector<TimeValue> KeyTimes(IParamBlock* block, int param) {
  // A null block and a parameter without a controller both end as an empty list, so callers need
  // not check either.
  std::vector<TimeValue> times;
  Control* control = block ? block->GetController(param) : nullptr;
  if (!control) return times;
  for (const json& key : KeysJson(control)) times.push_back(key["time"].get<TimeValue>());
  return times;
}

// Controls by their stable names, which the page state carries.
json* ControlNamed(json& page, const std::string& name) {
  // The pointer leads into page itself: what is set through it lands in the state that is sent.
  for (json& c : page["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

json* RollupPage(json& state, const char* title) {
  for (json& r : state["panel"]["rollups"])
    if (r.value("title", "") == title && r.contains("page")) return &r["page"];
  return nullptr;
}

}  // namespace

void MarkAnimatedValues(HostApp& app, json& state) {
  auto* mod = dynamic_cast<ReferenceMaker*>(app.EditedObject());
  json* params = RollupPage(state, "Parameters");
  // When other panels are shown the state is left as it came, without "keyFrames" or
  // "currentChannel".
  if (!mod || mod->ClassID() != BlendcraftLayout::kClassID || !params) return;
  const TimeValue now = app.HostCurrentTime();
  // A channel's block is the modifier's reference at kFirstChannelRef plus the channel. Out of
  // range, as with the -1 of no current channel, it is null, which KeyTimes takes.
  auto block = [&](int channel) {
    if (channel < 0 || channel >= BlendcraftLayout::kChannels) return static_cast<IParamBlock*>(nullptr);
    return dynamic_cast<IParamBlock*>(mod->GetReference(BlendcraftLayout::kFirstChannelRef + channel));
  };
  // The spinner and the edit beside it show one value.
  auto mark = [&](json& page, const std::string& spinner, const std::string& edit, IParamBlock* b, int param) {
    std::vector<TimeValue> times = KeyTimes(b, param);
    for (const std::string* name : {&spinner, &edit})
      if (json* c = ControlNamed(page, *name)) {
        (*c)["animated"] = !times.empty();
        (*c)["keyHere"] = std::find(times.begin(), times.end(), now) != times.end();
      }
  };
  json* pageSpin = ControlNamed(*params, "page-spin");
  // Pages count from 0, and a panel without the spinner is read as page 0.
  int page = pageSpin ? static_cast<int>((*pageSpin)["spinner"].value("value", 0.0)) : 0;
  // The panel's row count is found by asking for row-button-0, row-button-1 and so on until a name
  // has no control id.
  int rows = 0;
  while (ControlIdNamed("Parameters", "row-button-" + std::to_string(rows)) != 0) ++rows;
  int current = -1;
  for (int row = 0; row < rows; ++row) {
    std::string r = std::to_string(row);
    // With 10 rows a page, row 3 of page 2 is channel 23. Rows past the last channel get a null
    // block and are marked as not animated.
    mark(*params, "row-percent-spin-" + r, "row-percent-edit-" + r, block(page * rows + row), BlendcraftLayout::kPercent);
    if (json* button = ControlNamed(*params, "row-button-" + r); button && button->value("checked", false))
      current = page * rows + row;
  }
  // If no row button is checked, current is still -1 and chosen null: the marks below become false
  // and "keyFrames" an empty list.
  IParamBlock* chosen = block(current);
  if (json* settings = RollupPage(state, "Channel Settings")) {
    mark(*settings, "progression-spin", "progression-edit", chosen, BlendcraftLayout::kProgression);
    mark(*settings, "smoothing-spin", "smoothing-edit", chosen, BlendcraftLayout::kSmoothing);
  }
  // The set sorts the frames and merges keys of the three values that share one. The division
  // drops the remainder: at 160 ticks a frame, a key at 170 counts for frame 1.
  std::set<int> frames;
  for (int param : {BlendcraftLayout::kPercent, BlendcraftLayout::kProgression, BlendcraftLayout::kSmoothing})
    for (TimeValue t : KeyTimes(chosen, param)) frames.insert(t / GetTicksPerFrame());
  state["keyFrames"] = frames;
  if (current >= 0) state["currentChannel"] = current;
}
