// The page's state from the host program and the user agent's snapshots.
#include "app/serve/PageState.h"

#include "app/hostapp/ControlLabel.h"
#include "app/jobs/ControlNames.h"
#include "app/serve/AnimatedValues.h"
#include "app/jobs/StateDump.h"
#include "app/serve/ControlPicture.h"
#include "host/AnimState.h"
#include "host/Hold.h"

namespace {

// What the page draws a control as.
const char* ControlKind(const UserAgent::WindowView& v) {
  // The first match wins: class names settle the standard controls, then the snapshot's spinner,
  // button and progress parts the custom ones, so only a WC_BUTTON without those parts reaches the
  // style switch.
  if (v.className == WC_EDIT || v.className == "CustEdit") return "edit";
  if (v.className == WC_STATIC) return "static";
  if (v.className == WC_LISTBOX) return "listbox";
  if (v.spinner) return "spinner";
  if (v.button) return "custbutton";
  if (v.progress) return "progress";
  if (v.className != WC_BUTTON) return "other";
  // The button type is a number in the low bits, not a set of flags, so the masked value is
  // compared whole: BS_AUTOCHECKBOX is 3 and contains the bit of BS_CHECKBOX, 2. Types without a
  // case, such as owner-drawn ones, become "push".
  switch (v.style & BS_TYPEMASK) {
    case BS_GROUPBOX: return "group";
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return "check";
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return "radio";
    default: return "push";
  }
}

const char* TextAlign(DWORD style) {
  // The low two bits tell the text alignments apart: 0 is left, 1 SS_CENTER, 2 SS_RIGHT.
  // SS_LEFTNOWORDWRAP, 0xC, has both clear and comes out left.
  switch (style & 3) {
    case SS_CENTER: return "center";
    case SS_RIGHT: return "right";
    default: return "left";
  }
}

// window is the title of the rollup or dialog the control is in: the page names
// controls by their stable names there, as jobs do.
void AddPageFields(const UserAgent::WindowView& view, const std::string& window, nlohmann::json& w) {
  w["handle"] = ControlNumber(view.handle);
  w["kind"] = ControlKind(view);
  std::string name = ControlNameOf(window, view.id);
  if (!name.empty()) w["name"] = name;
  // What a person calls the control, for its tooltip and for messages naming it.
  if (std::string label = ControlLabel(view.handle); !label.empty()) w["label"] = label;
  if (view.className == WC_STATIC) {
    w["align"] = TextAlign(view.style);
    if (view.style & SS_NOTIFY) w["notify"] = true;
  }
  if (view.spinner) w["spinner"]["scale"] = view.spinner->scale;
  if (view.button) {
    w["button"]["rightClick"] = view.button->rightClickNotify;
    w["button"]["tooltipOn"] = view.button->tooltipOn;
  }
  // Zero counts as a picture; only a negative number means none. When a control has both, bitmapId
  // goes into the address rather than the button's image.
  bool shown = view.bitmapId >= 0 || (view.button && view.button->images && view.button->shownImage >= 0);
  // The picture's address changes with what it shows, so a page fetches it anew.
  if (shown)
    w["picture"] = "picture/" + ControlNumber(view.handle) + "-" +
                   std::to_string(view.bitmapId >= 0 ? view.bitmapId : view.button->shownImage) + ".png";
  // Child i of the snapshot is paired with element i of the array from WindowJson, so both must
  // hold the same children in the same order. The title goes down unchanged, as nested controls
  // are named under the same rollup or dialog.
  for (std::size_t i = 0; i < view.children.size(); ++i) AddPageFields(view.children[i], window, w["children"][i]);
}

nlohmann::json RectJson(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

nlohmann::json PageWindowJson(const UserAgent::WindowView& view, const std::string& window) {
  nlohmann::json w = WindowJson(view);
  AddPageFields(view, window, w);
  return w;
}

nlohmann::json PageStateJson(HostApp& app, const nlohmann::json& nodeExtras) {
  Scene& scene = app.GetScene();
  nlohmann::json nodes = nlohmann::json::array();
  for (SceneNode* node : scene.Nodes()) {
    const Point3& at = node->Position();
    // dynamic_cast of a null pointer gives null, so a node without an object is listed as not
    // editable.
    nlohmann::json n = {{"name", node->GetName()},
                        {"editable", dynamic_cast<TriObject*>(node->GetObjectRef()) != nullptr},
                        {"position", {at.x, at.y, at.z}}};
    nlohmann::json stack = nlohmann::json::array();
    // Null modifiers are left out, so a position in this list can be lower than the modifier's
    // index on the node.
    for (int i = 0; i < node->NumModifiers(); ++i)
      if (Modifier* mod = node->GetModifier(i)) {
        CStr name;
        mod->GetClassName(name);
        stack.push_back(name.str());
      }
    n["modifiers"] = stack;
    // Merged last, so an extra replaces a field of the same name set above. Nodes that share a
    // name get the same extras. The contains test is needed because [] on a const json requires
    // the key to exist.
    if (nodeExtras.contains(node->GetName())) n.update(nodeExtras[node->GetName()]);
    nodes.push_back(std::move(n));
  }
  nlohmann::json selection = nlohmann::json::array();
  for (SceneNode* node : scene.Selection()) selection.push_back(node->GetName());

  nlohmann::json rollups = nlohmann::json::array();
  for (const auto& rollup : app.Panel().Rollups()) {
    nlohmann::json r = {{"title", rollup.title}, {"open", rollup.open}, {"frame", RectJson(rollup.frame)}};
    // A rollup whose page gives no snapshot is still listed, only without "page".
    if (auto view = UserAgent::Snapshot(rollup.page)) r["page"] = PageWindowJson(*view, rollup.title);
    rollups.push_back(std::move(r));
  }
  nlohmann::json dialogs = nlohmann::json::array();
  for (HWND top : UserAgent::TopLevelWindows())
    if (top != app.HostMainWindow())
      if (auto view = UserAgent::Snapshot(top); view && view->visible) {
        nlohmann::json d = PageWindowJson(*view, view->text);
        d["closeBox"] = (view->style & WS_SYSMENU) != 0;
        dialogs.push_back(std::move(d));
      }

  // Divisions by this drop the part of a frame: at 160 ticks per frame, time 400 is frame 2, and
  // only "time" keeps the other 80 ticks.
  int ticksPerFrame = GetTicksPerFrame();
  TimeValue t = app.HostCurrentTime();
  nlohmann::json state = {{"time", t},
          {"frame", t / ticksPerFrame},
          {"ticksPerFrame", ticksPerFrame},
          {"range", {GetAnimStart() / ticksPerFrame, GetAnimEnd() / ticksPerFrame}},
          {"animate", Animating() != 0},
          {"pickMode", app.ActivePickMode() != nullptr},
          {"undo", {{"steps", theHold.NumUndoSteps()}, {"next", theHold.UndoName()}, {"redoSteps", theHold.NumRedoSteps()}, {"redoNext", theHold.RedoName()}}},
          {"nodes", nodes},
          {"selection", selection},
          {"main", RectJson(app.HostMainWindow())},
          {"panel", {{"rect", RectJson(app.Panel().PanelWindow())}, {"rollups", rollups}}},
          {"dialogs", dialogs}};
  // Runs on the finished state, so the rollups and dialogs must already be in it.
  MarkAnimatedValues(app, state);
  return state;
}
