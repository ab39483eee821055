// Job steps on windows and controls, all through the user agent: a rollup or
// dialog is named by its title or caption, a control by its id, its stable
// name, its text or its tooltip.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "app/io/JsonText.h"
#include "app/jobs/ControlNames.h"
#include "app/jobs/JobStepActions.h"
#include "app/render/Render.h"
#include "host/win/UserAgent.h"

namespace {

// Carries out the job steps that work windows and controls as a user's hand would. A control step
// turns its "window" and "control" arguments into a handle and a label through ControlOf, hands
// the handle to UserAgent, and lets Done turn a refusal into a StepError worded with the label.
// Spinner steps may also leave a note in the context when the asked value lies out of range. Pick
// steps go to the application instead, and the answer steps queue replies for file dialogs and
// message boxes. RunJobStep catches the StepErrors and puts the step's action in front of errors
// and notes.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Looks in a fixed order: the word "main", then rollup titles, then captions of top-level windows.
// The first match wins, so a dialog captioned like a rollup is not reached by that name, nor is a
// rollup titled "main".
HWND WindowNamed(JobContext& c, const std::string& name) {
  if (name == "main") return c.app.HostMainWindow();
  for (const auto& rollup : c.app.Panel().Rollups())
    if (rollup.title == name) return rollup.page;
  for (HWND top : UserAgent::TopLevelWindows()) {
    auto view = UserAgent::Snapshot(top);
    if (view && view->text == name) return top;
  }
  throw StepError("no window " + Quote(name) + " is open");
}

namespace {

// The first control, breadth first, showing text or with text as its tooltip.
HWND ControlByText(HWND window, const std::string& text) {
  auto view = UserAgent::Snapshot(window);
  if (!view) return nullptr;
  // The queue points into the tree that view owns, so view must stay alive and unchanged until the
  // search ends. Only the handle leaves the function.
  std::deque<const UserAgent::WindowView*> queue;
  // The search starts at the children, so the window's own caption never matches. Breadth first
  // means a direct child showing "Load" wins over one nested in a group, even if the group comes
  // earlier.
  for (const auto& child : view->children) queue.push_back(&child);
  while (!queue.empty()) {
    const UserAgent::WindowView* v = queue.front();
    queue.pop_front();
    if (v->text == text || (v->button && v->button->tooltip == text)) return v->handle;
    for (const auto& child : v->children) queue.push_back(&child);
  }
  return nullptr;
}

struct Target {
  HWND control;
  std::string label;  // for errors: control 1000 of "Channel Settings"
};

// Throws rather than return a null control, so the steps use the result unchecked.
Target ControlOf(const Step& s, JobContext& c) {
  std::string windowName = s.String("window");
  HWND window = WindowNamed(c, windowName);
  const auto& control = s.Raw("control");
  HWND found = nullptr;
  std::string label;
  // Only a JSON integer counts as an id: 1000 passes, while 1000.0 and "1000" do not. The string
  // "1000" is looked up as a name or text.
  if (control.is_number_integer()) {
    int id = 0;
    if (!WholeInt(control, id)) throw StepError("\"control\" " + JsonText(control) + " is no control id");
    label = "control " + std::to_string(id);
    found = UserAgent::FindControl(window, id);
  } else if (control.is_string()) {
    std::string name = control.get<std::string>();
    label = "control " + Quote(name);
    int id = ControlIdNamed(windowName, name);
    // An id of 0 means the window has no such stable name, and only then is the string tried as
    // text or tooltip. A known name whose control is absent is an error, with no second search by
    // text.
    found = id ? UserAgent::FindControl(window, id) : ControlByText(window, name);
  } else {
    throw StepError("\"control\" must be a control's id, name, text or tooltip");
  }
  label += " of " + Quote(windowName);
  if (!found) throw StepError("there is no " + label);
  return {found, label};
}

void Done(const UserAgent::Result& r, const std::string& what, const Target& t) {
  if (!r) throw StepError("cannot " + what + " " + t.label + ": " + r.reason);
}

// Stream formatting drops trailing zeros, so 100 prints as "100" where std::to_string would give
// "100.000000".
std::string Number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The spinner whose edit is edit, among the children of its parent, or null.
HWND SpinnerOfEdit(HWND edit) {
  HWND parent = GetParent(edit);
  auto view = parent ? UserAgent::Snapshot(parent) : std::nullopt;
  if (!view) return nullptr;
  for (const auto& child : view->children)
    if (child.spinner && child.spinner->edit == edit) return child.handle;
  return nullptr;
}

}  // namespace

// Adds a note, not an error, so the step still succeeds. Call it after the value has gone in,
// because the note reports the spinner's present value as the one set.
void NoteSpinnerLimits(JobContext& c, HWND spinner, float asked, const std::string& what) {
  auto view = UserAgent::Snapshot(spinner);
  if (!view || !view->spinner) return;
  const UserAgent::SpinnerView& s = *view->spinner;
  // The limits may be stored in either order. With min 100 and max 0, asked 50 lies inside and
  // returns, while asked 150 is noted.
  if (asked >= std::min(s.min, s.max) && asked <= std::max(s.min, s.max)) return;
  c.notes.push_back(what + " goes from " + Number(s.min) + " to " + Number(s.max) + ": " + Number(asked) +
                    " asked, " + Number(s.value) + " set");
}

void ClickStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::Click(t.control), "click", t);
}

void RightClickStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::RightClick(t.control), "right-click", t);
}

void PressStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::PressButton(t.control), "press", t);
}

void TypeStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  std::string text = s.String("text");
  Done(UserAgent::TypeText(t.control, text), "type into", t);
  char* end = nullptr;
  float asked = std::strtof(text.c_str(), &end);
  // end equals the start of the text when strtof read no number, so plain words bring no note.
  // Text such as "150 abc" counts as 150.
  if (HWND spinner = SpinnerOfEdit(t.control); spinner && end != text.c_str())
    NoteSpinnerLimits(c, spinner, asked, t.label + " is the edit of a spinner that");
}

void FocusStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::Focus(t.control), "focus", t);
}

void CheckStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::SetChecked(t.control, s.Bool("checked", true)), "check", t);
}

void ClickRowStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  std::string how = s.String("how", "plain");
  UserAgent::RowClick kind = UserAgent::RowClick::Plain;
  // An unknown word throws here, before any row is clicked.
  if (how == "control") kind = UserAgent::RowClick::Control;
  else if (how == "shift") kind = UserAgent::RowClick::Shift;
  else if (how != "plain") throw StepError("\"how\" must be plain, control or shift");
  Done(UserAgent::ClickRow(t.control, s.Int("row"), kind), "click a row of", t);
}

void SelectRowsStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  // The count is taken before anything is selected, so that Indices can check the rows against it.
  // A negative count, as LB_ERR is, reads as 0 rows in the message.
  int count = static_cast<int>(SendMessageA(t.control, LB_GETCOUNT, 0, 0));
  std::vector<int> picked = s.Indices("rows", count, [&](int row) {
    int rows = std::max(count, 0);
    return "there is no row " + std::to_string(row) + " in " + t.label + ": it has " + std::to_string(rows) +
           (rows == 1 ? " row" : " rows");
  });
  Done(UserAgent::SelectRows(t.control, picked), "select rows of", t);
}

void DoubleClickStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::DoubleClickRow(t.control, s.Int("row")), "double-click a row of", t);
}

void DragSpinnerStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  float value = static_cast<float>(s.Number("value"));
  Done(UserAgent::DragSpinner(t.control, value), "drag", t);
  NoteSpinnerLimits(c, t.control, value, t.label);
}

void ReleaseSpinnerStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::ReleaseSpinner(t.control), "release", t);
}

void PickFlyOffStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::PickFlyOff(t.control, s.Int("entry")), "pick a fly-off entry of", t);
}

void CloseWindowStep(const Step& s, JobContext& c) {
  std::string name = s.String("window");
  UserAgent::Result r = UserAgent::CloseWindow(WindowNamed(c, name));
  if (!r) throw StepError("cannot close " + Quote(name) + ": " + r.reason);
}

namespace {

// Searches the panel's rollups only, so "main" and dialog captions are refused here although
// WindowNamed takes them.
void SetRollupOpen(const Step& s, JobContext& c, bool open) {
  std::string name = s.String("window");
  for (const auto& rollup : c.app.Panel().Rollups())
    if (rollup.title == name) {
      c.app.Panel().SetRollupOpen(rollup.page, open);
      return;
    }
  throw StepError("no rollup " + Quote(name) + " in the command panel");
}

}  // namespace

void OpenRollupStep(const Step& s, JobContext& c) { SetRollupOpen(s, c, true); }

void CloseRollupStep(const Step& s, JobContext& c) { SetRollupOpen(s, c, false); }

// A control's command as a script sends it, also for a control that is hidden
// or disabled (the Parameters rollup's Save and Load buttons are both).
void CommandStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  // BN_CLICKED suits a button; another kind of control needs its own notification code in "code".
  Done(UserAgent::InvokeCommand(t.control, s.Int("code", BN_CLICKED)), "send the command of", t);
}

void ContextMenuStep(const Step& s, JobContext& c) {
  Target t = ControlOf(s, c);
  Done(UserAgent::InvokeContextMenu(t.control), "open the context menu of", t);
}

namespace {

// Why a target pick refuses node, by the target filter's tests in their order:
// the edited node, an object that cannot become a mesh, one that is not
// geometry, another vertex count.
std::string PickRefusal(JobContext& c, SceneNode* node) {
  // The first selected node stands for the edited one. With nothing selected, the tests for the
  // same node and for the vertex count do not apply.
  const auto& selection = c.app.GetScene().Selection();
  SceneNode* edited = selection.empty() ? nullptr : selection.front();
  if (node == edited) return "it is the node whose modifier is being edited";
  TimeValue t = c.app.HostCurrentTime();
  ObjectState os = node->EvalWorldState(t);
  if (!os.obj || !os.obj->CanConvertToType(triObjectClassID)) return "it cannot become a mesh";
  if (os.obj->SuperClassID() != GEOMOBJECT_CLASS_ID) return "it is not a geometric object";
  Mesh candidate, base;
  std::string error;
  // The counts are compared only when both meshes could be had at the current time. Otherwise the
  // error text is dropped and the general reason below is given.
  if (edited && NodeMeshAt(node, t, candidate, error) && NodeMeshAt(edited, t, base, error) &&
      candidate.getNumVerts() != base.getNumVerts())
    return "it has " + std::to_string(candidate.getNumVerts()) + " vertices where the modifier's object " +
           Quote(edited->GetName()) + " has " + std::to_string(base.getNumVerts());
  return "the mode's own test refuses it";
}

}  // namespace

// The pick is tried first and the reason worked out only after a miss, so PickRefusal explains the
// outcome and does not decide it.
void PickNodeStep(const Step& s, JobContext& c) {
  SceneNode* node = NodeNamed(c, s.String("node"));
  switch (c.app.PickNode(node)) {
    case PickOutcome::kNoPickMode: throw StepError("no pick mode is active");
    case PickOutcome::kNotHit:
      throw StepError("the pick mode does not accept node " + Quote(node->GetName()) + ": " + PickRefusal(c, node));
    default: break;
  }
}

void RightClickViewStep(const Step&, JobContext& c) {
  if (!c.app.ActivePickMode()) throw StepError("no pick mode is active");
  c.app.RightClickInView();
}

// Path resolves a relative name against the job's folder and throws if the job is confined there
// and the name leads out, in which case nothing is queued.
void AnswerFileStep(const Step& s, JobContext& c) { UserAgent::QueueFilePath(c.Path(s.String("path"))); }

void CancelFileStep(const Step&, JobContext&) { UserAgent::QueueFileCancel(); }

void AnswerMessageStep(const Step& s, JobContext&) {
  const auto& answer = s.Raw("answer");
  // A whole number is queued as it is, without a check that the box has such a button. Words must
  // match exactly, so "Yes" is refused.
  if (int id = 0; WholeInt(answer, id)) {
    UserAgent::QueueMessageBoxAnswer(id);
    return;
  }
  static const std::pair<const char*, int> names[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
  if (answer.is_string())
    for (const auto& [name, id] : names)
      if (answer.get<std::string>() == name) {
        UserAgent::QueueMessageBoxAnswer(id);
        return;
      }
  throw StepError("\"answer\" must be ok, cancel, yes, no or a button id");
}
