// Panel steps built from the job vocabulary's steps.
#include "python/PanelSteps.h"

#include "app/jobs/Job.h"
#include "app/jobs/JobStepActions.h"
#include "python/ChannelValues.h"

namespace PanelSteps {

namespace {

// WindowNamed reports a missing window by throwing StepError; turning that into null lets View and
// IsOpen answer instead of raise. App() is called outside the try, so a closed host still raises.
HWND WindowIfOpen(Session& s, const char* window) {
  JobContext context(s.App(), "", true);
  try {
    return WindowNamed(context, window);
  } catch (const StepError&) {
    return nullptr;
  }
}

}  // namespace

void Show(const ModifierRef& ref) {
  Modifier* mod = ref.Get();
  // Checked before the select step, so a refusal leaves the selection as it was.
  if (ref.Node().Get()->TopModifier() != mod)
    Raise(ErrorKind::kRefused, "the command panel shows only the top modifier of node \"" + ref.Node().Name() + "\"");
  if (ref.Host().App().EditedObject() != mod) ref.Host().Run(JobStepOf("select", {{"node", ref.Node().Name()}}));
}

// CheckInUse comes first, so a channel it refuses changes no selection. The node and channel
// written here replace any the caller put in settings.
void SetChannel(const ChannelRef& ch, nlohmann::json settings) {
  CheckInUse(ch);
  Show(ch.mod);
  settings["node"] = ch.mod.Node().Name();
  // The step counts channels from 1: index 0 goes out as channel 1.
  settings["channel"] = ch.index + 1;
  ch.mod.Host().Run(JobStepOf("set-channel", std::move(settings)));
}

void Click(Session& s, const char* window, int control) { s.Run(JobControlStepOf("click", window, control)); }

void Check(Session& s, const char* window, int control, bool checked) {
  s.Run(JobControlStepOf("check", window, control, {{"checked", checked}}));
}

void Drag(Session& s, const char* window, int spinner, double value) {
  s.Run(JobControlStepOf("drag-spinner", window, spinner, {{"value", value}}));
  s.Run(JobControlStepOf("release-spinner", window, spinner));
}

std::optional<UserAgent::WindowView> View(Session& s, const char* window, int control) {
  HWND w = WindowIfOpen(s, window);
  HWND c = w ? UserAgent::FindControl(w, control) : nullptr;
  // Covers both a window that is not open and a control it lacks.
  if (!c) return std::nullopt;
  return UserAgent::Snapshot(c);
}

bool IsOpen(Session& s, const char* window) { return WindowIfOpen(s, window) != nullptr; }

// The first match wins: data 7 in rows holding 3, 7, 7 gives row 1.
int RowWithData(const UserAgent::WindowView& list, long data) {
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    if (list.rows[i].data == data) return static_cast<int>(i);
  return -1;
}

}  // namespace PanelSteps
