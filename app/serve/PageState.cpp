// The page's state from the host program and the user agent's snapshots.
#include "app/serve/PageState.h"

#include "app/jobs/StateDump.h"
#include "app/serve/ControlPicture.h"
#include "host/AnimState.h"
#include "host/Hold.h"

namespace {

// Walks the view and its JSON together, so w must come from WindowJson on the same view, with the
// children in the same order. The spinner and button fields join whatever those objects already
// hold.
void AddPageFields(const UserAgent::WindowView& view, nlohmann::json& w) {
  w["handle"] = ControlNumber(view.handle);
  w["style"] = view.style;
  if (view.spinner) w["spinner"]["scale"] = view.spinner->scale;
  if (view.button) {
    w["button"]["rightClick"] = view.button->rightClickNotify;
    w["button"]["tooltipOn"] = view.button->tooltipOn;
  }
  // Id 0 counts as a picture; negative means none. A window's own bitmap goes before a button's
  // image: with bitmap 5 and shown image 2 the address ends in "-5.png".
  bool shown = view.bitmapId >= 0 || (view.button && view.button->images && view.button->shownImage >= 0);
  // The picture's address changes with what it shows, so a page fetches it anew.
  if (shown)
    w["picture"] = "picture/" + ControlNumber(view.handle) + "-" +
                   std::to_string(view.bitmapId >= 0 ? view.bitmapId : view.button->shownImage) + ".png";
  for (std::size_t i = 0; i < view.children.size(); ++i) AddPageFields(view.children[i], w["children"][i]);
}

nlohmann::json RectJson(HWND window) {
  RECT r{};
  // The rectangle starts zeroed, so no stray values go out should the call write nothing. The
  // result holds edges, not sizes: 10, 20, 110, 70 is 100 wide and 50 high.
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

nlohmann::json PageWindowJson(const UserAgent::WindowView& view) {
  nlohmann::json w = WindowJson(view);
  AddPageFields(view, w);
  return w;
}

nlohmann::json PageStateJson(HostApp& app, const nlohmann::json& nodeExtras) {
  Scene& scene = app.GetScene();
  nlohmann::json nodes = nlohmann::json::array();
  for (SceneNode* node : scene.Nodes()) {
    // A node whose object is null or of another class than TriObject gives a null cast and so is
    // not editable.
    nlohmann::json n = {{"name", node->GetName()}, {"editable", dynamic_cast<TriObject*>(node->GetObjectRef()) != nullptr}};
    nlohmann::json stack = nlohmann::json::array();
    for (int i = 0; i < node->NumModifiers(); ++i)
      if (Modifier* mod = node->GetModifier(i)) {
        CStr name;
        mod->GetClassName(name);
        stack.push_back(name.str());
      }
    n["modifiers"] = stack;
    // A node the tracker has no mesh for goes out without vertex, face and selection fields.
    if (nodeExtras.contains(node->GetName())) n.update(nodeExtras[node->GetName()]);
    nodes.push_back(std::move(n));
  }
  nlohmann::json selection = nlohmann::json::array();
  for (SceneNode* node : scene.Selection()) selection.push_back(node->GetName());

  nlohmann::json rollups = nlohmann::json::array();
  for (const auto& rollup : app.Panel().Rollups()) {
    nlohmann::json r = {{"title", rollup.title}, {"open", rollup.open}, {"frame", RectJson(rollup.frame)}};
    // A page without a snapshot leaves the "page" key out, while the rollup keeps its title and
    // place.
    if (auto view = UserAgent::Snapshot(rollup.page)) r["page"] = PageWindowJson(*view);
    rollups.push_back(std::move(r));
  }
  nlohmann::json dialogs = nlohmann::json::array();
  // The main window is left out here, since its rectangle travels under "main"; hidden windows are
  // skipped.
  for (HWND top : UserAgent::TopLevelWindows())
    if (top != app.HostMainWindow())
      if (auto view = UserAgent::Snapshot(top); view && view->visible) dialogs.push_back(PageWindowJson(*view));

  int ticksPerFrame = GetTicksPerFrame();
  TimeValue t = app.HostCurrentTime();
  // Whole-number division drops the part of a frame: at 160 ticks per frame, both 800 and 879 give
  // frame 5.
  return {{"time", t},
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
}
