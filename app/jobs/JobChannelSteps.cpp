// Job steps on one channel, in the terms a person thinks in, done as that person
// does them: the node's panels opened, the Parameters rollup scrolled to the
// channel's page and the channel made current, then its targets picked and its
// values set through the spinners and edits. Each action is the plain step a
// job would take for it, so each meets the panels exactly as that step does.
#include <optional>

#include "app/io/JsonText.h"
#include "app/jobs/Job.h"
#include "app/jobs/JobStepActions.h"
#include "app/render/FrameTime.h"
#include "app/scene/BlendcraftLayout.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

using nlohmann::json;

namespace {

const char* const kParams = "Parameters";
const char* const kChannel = "Channel Settings";

void DragTo(JobContext& c, const char* window, int spinner, double value) {
  DoStep(c, JobControlStepOf("drag-spinner", window, spinner, {{"value", value}}));
  DoStep(c, JobControlStepOf("release-spinner", window, spinner));
}

// The value a spinner of an open rollup shows.
float Shown(JobContext& c, const char* window, int spinner) {
  auto view = UserAgent::Snapshot(UserAgent::FindControl(WindowNamed(c, window), spinner));
  return view && view->spinner ? view->spinner->value : 0.0f;
}

// The node named by the step, selected so that the command panel shows its
// Blendcraft modifier.
void ShowPanelsOf(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  Modifier* top = node->TopModifier();
  if (!top || !(top->ClassID() == BlendcraftLayout::kClassID))
    throw StepError(std::string("node \"") + node->GetName() + "\" has no Blendcraft modifier on top of its stack");
  if (c.app.EditedObject() != top) DoStep(c, JobStepOf("select", {{"node", node->GetName()}}));
}

// The step's "channel", 1 to 100, as the channel's index.
int ChannelOf(const Step& s) {
  int channel = s.Int("channel");
  if (channel < 1 || channel > BlendcraftLayout::kChannels)
    throw StepError("\"channel\" must be 1 to " + std::to_string(BlendcraftLayout::kChannels) + ", not " +
                    std::to_string(channel));
  return channel - 1;
}

// Scrolls the Parameters rollup to the channel's page and clicks its row.
void MakeCurrent(JobContext& c, int channel) {
  int inUse = static_cast<int>(Shown(c, kParams, IDC_NUM_CHANNELS_SPIN));
  if (channel >= inUse)
    throw StepError("channel " + std::to_string(channel + 1) + " is not in use: " + std::to_string(inUse) +
                    " channels are; set-channels-in-use shows more");
  int page = channel / kChannelRows;
  if (static_cast<int>(Shown(c, kParams, IDC_PAGE_SPIN)) != page) DragTo(c, kParams, IDC_PAGE_SPIN, page);
  DoStep(c, JobControlStepOf("click", kParams, RowButtonId(channel % kChannelRows)));
}

// A list argument whose items all satisfy is, else a StepError naming what they must be.
const json* ListOf(const Step& s, const char* key, bool (json::*is)() const noexcept, const char* items) {
  if (!s.Has(key)) return nullptr;
  const json& list = s.Raw(key);
  bool ok = list.is_array();
  for (const json& item : list)
    if (ok && !(item.*is)()) ok = false;
  if (!ok) throw StepError(std::string("\"") + key + "\" must be a list of " + items);
  return &list;
}

// The values a step sets, read before anything is done so that a mistyped one
// stops the step before it changes the scene.
struct ChannelValues {
  std::optional<double> percent, progression, smoothing, min, max;
};

std::optional<double> NumberIf(const Step& s, const char* key) {
  return s.Has(key) ? std::optional<double>(s.Number(key)) : std::nullopt;
}

void SetValues(JobContext& c, int channel, const ChannelValues& v) {
  int row = channel % kChannelRows;
  // The limits first, so that Percent may go where they now allow.
  if (v.min) DragTo(c, kChannel, IDC_MIN_SPIN, *v.min);
  if (v.max) DragTo(c, kChannel, IDC_MAX_SPIN, *v.max);
  if (v.percent) DragTo(c, kParams, RowPercentSpinId(row), *v.percent);
  if (v.progression) DragTo(c, kChannel, IDC_PROGRESSION_SPIN, *v.progression);
  if (v.smoothing) DragTo(c, kChannel, IDC_SMOOTHING_SPIN, *v.smoothing);
}

}  // namespace

void DoStep(JobContext& c, const json& j) {
  const StepActionEntry* entry = FindStepAction(j["do"].get<std::string>());
  Step step(j);
  step.Accept(entry->arguments);
  entry->run(step, c);
}

void SetChannelStep(const Step& s, JobContext& c) {
  int channel = ChannelOf(s);
  const json* targets = ListOf(s, "targets", &json::is_string, "node names");
  const json* mtlIds = ListOf(s, "mtl-ids", &json::is_number_integer, "whole numbers, one a target");
  std::vector<int> ids;
  if (mtlIds)
    for (const json& id : *mtlIds)
      if (!WholeInt(id, ids.emplace_back())) throw StepError("\"mtl-ids\" holds " + JsonText(id) + ", out of range");
  std::optional<std::string> name;
  if (s.Has("name")) name = s.String("name");
  ChannelValues values{NumberIf(s, "percent"), NumberIf(s, "progression"), NumberIf(s, "smoothing"),
                       NumberIf(s, "min"), NumberIf(s, "max")};
  std::optional<bool> selectedOnly;
  if (s.Has("selected-only")) selectedOnly = s.Bool("selected-only");
  if (targets)
    for (const json& t : *targets) NodeNamed(c, t.get<std::string>());

  ShowPanelsOf(s, c);
  MakeCurrent(c, channel);
  if (targets)
    for (const json& t : *targets) {
      DoStep(c, JobControlStepOf("click", kChannel, IDC_PICK_TARGET));
      DoStep(c, JobStepOf("pick-node", {{"node", t}}));
    }
  // After the picks: the first target picked names the channel.
  if (name) DoStep(c, JobControlStepOf("type", kParams, RowNameId(channel % kChannelRows), {{"text", *name}}));
  SetValues(c, channel, values);
  if (selectedOnly) DoStep(c, JobControlStepOf("check", kChannel, IDC_SELECTED_ONLY, {{"checked", *selectedOnly}}));
  if (mtlIds)
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
      DoStep(c, JobControlStepOf("click-row", kChannel, IDC_TARGET_LIST, {{"row", slot}}));
      DragTo(c, kChannel, IDC_MTL_ID_SPIN, ids[slot]);
    }
}

void KeyChannelStep(const Step& s, JobContext& c) {
  int channel = ChannelOf(s);
  // The frame is checked before anything changes, with the words every time check uses.
  TimeValue t = 0;
  std::string error;
  if (!FrameTime(s.Int64("frame"), t, error)) throw StepError(error);
  const int frame = static_cast<int>(t / GetTicksPerFrame());
  ChannelValues values{NumberIf(s, "percent"), NumberIf(s, "progression"), NumberIf(s, "smoothing"), {}, {}};
  if (!values.percent && !values.progression && !values.smoothing)
    throw StepError("needs \"percent\", \"progression\" or \"smoothing\" to key");

  ShowPanelsOf(s, c);
  bool wasAnimating = Animating() != 0;
  try {
    if (!wasAnimating) DoStep(c, JobStepOf("animate", {{"on", true}}));
    DoStep(c, JobStepOf("set-time", {{"frame", frame}}));
    MakeCurrent(c, channel);
    SetValues(c, channel, values);
  } catch (...) {
    if (!wasAnimating) DoStep(c, JobStepOf("animate", {{"on", false}}));
    throw;
  }
  if (!wasAnimating) DoStep(c, JobStepOf("animate", {{"on", false}}));
}

void SetChannelsInUseStep(const Step& s, JobContext& c) {
  int count = s.Int("count");
  if (count < 0 || count > BlendcraftLayout::kChannels)
    throw StepError("\"count\" must be 0 to " + std::to_string(BlendcraftLayout::kChannels) + ", not " +
                    std::to_string(count));
  ShowPanelsOf(s, c);
  DragTo(c, kParams, IDC_NUM_CHANNELS_SPIN, count);
}
