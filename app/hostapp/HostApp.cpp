// HostApp: modules, time and animation state, redraws, dialogs, object creation,
// the material editor and the standard folders.
#include "app/hostapp/HostApp.h"

#include "app/hostapp/ControlLabel.h"
#include "app/hostapp/Gesture.h"
#include "app/hostapp/HostRestores.h"
#include "app/scene/AppClasses.h"
#include "host/AnimState.h"
#include "host/Hold.h"
#include "host/Object.h"
#include "host/win/UserAgent.h"

HostApp::HostApp() : scene(new Scene()) {
  RegisterAppClasses();
  UserAgent::SetIdleHandler([this] { ActionDone(); });
  // A person's action on a control is one gesture, and so one undo step, unless
  // it is part of a larger one (a job step, a page's message, a Python call).
  UserAgent::SetGestureHandler([this](HWND control, const std::function<UserAgent::Result()>& run) {
    Gesture gesture(*this);
    UserAgent::Result result = run();
    gesture.End(result.ok, ControlGestureName(control));
    return result;
  });
}

HostApp::~HostApp() {
  UserAgent::SetGestureHandler(nullptr);
  UserAgent::SetIdleHandler(nullptr);
  HostStopPicking();
  CloseCommandPanel(nullptr);
  // Rollups a module left behind are destroyed while the objects their dialog
  // procedures edit still live.
  while (!panel.Rollups().empty()) panel.DeleteRollup(panel.Rollups().back().page);
  scene.reset();
  materials.Clear();
  // Undo records keep objects of this scene alive; the host's history ends with it.
  theHold.Reset();
}

bool HostApp::LoadModule(const std::string& path, std::string& error) {
  std::unique_ptr<LoadedModule> module;
  if (!::LoadModule(FindModulePath(path), module, error)) return false;
  modules.push_back(std::move(module));
  return true;
}

void HostApp::SetTime(TimeValue t) {
  scene->SetTime(t);
  DrawViews(t);
}

bool HostApp::SetFrameRate(int framesPerSecond) {
  if (framesPerSecond <= 0 || framesPerSecond > TIME_TICKSPERSEC || TIME_TICKSPERSEC % framesPerSecond != 0)
    return false;
  SetTicksPerFrame(TIME_TICKSPERSEC / framesPerSecond);
  return true;
}

void HostApp::SetAnimate(bool on) {
  if (on) AnimateOn();
  else AnimateOff();
}

void HostApp::DrawViews(TimeValue t) {
  // A module asking for a redraw while the views are being drawn gets the
  // drawing already under way.
  if (drawing) return;
  drawing = true;
  for (SceneNode* node : scene->Nodes()) node->EvalWorldState(t);
  drawing = false;
}

void HostApp::ActionDone() {
  if (drawOnRedraw) DrawViews(HostCurrentTime());
}

void HostApp::BackToCurrentTime() {
  if (!drawOnRedraw || drawing) return;
  TimeValue now = HostCurrentTime(), shown = 0;
  for (SceneNode* node : scene->Nodes())
    if (node->LastResult(shown) && shown != now) node->EvalWorldState(now);
}

SceneNode* HostApp::CreateNode(const std::string& name, Object* base) {
  SceneNode* node = scene->CreateNode(name, base);
  ActionDone();
  return node;
}

bool HostApp::Undo(std::string* name) { return StepHistory(true, name); }

bool HostApp::Redo(std::string* name) { return StepHistory(false, name); }

bool HostApp::StepHistory(bool undo, std::string* name) {
  std::string next = undo ? theHold.UndoName() : theHold.RedoName();
  bool done = undo ? theHold.Undo() : theHold.Redo();
  if (name) *name = done ? next : std::string();
  // The panels show what the step put back: a module refreshes some of its
  // controls after an evaluation only, so the panels open again on the data.
  if (done && edited) {
    Animatable* obj = edited;
    CloseCommandPanel(obj);
    OpenCommandPanel(obj);
  }
  ActionDone();
  return done;
}

void HostApp::SelectVertices(TriObject* mesh, const std::vector<int>& vertices, bool add) {
  BitArray& selection = mesh->GetMesh().vertSel;
  BitArray before = selection;
  if (!add) selection.ClearAll();
  for (int v : vertices) selection.Set(v);
  if (theHold.Recording() && !(selection == before)) theHold.Put(new VertexSelectionRestore(mesh, before, selection));
  mesh->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  ActionDone();
}

HWND HostApp::HostMainWindow() { return panel.MainWindow(); }

HWND HostApp::HostAddRollup(HINSTANCE hInst, int dialogID, DLGPROC proc, const char* title, LPARAM param,
                            DWORD flags) {
  return panel.AddRollup(hInst, dialogID, proc, title, param, flags);
}

void HostApp::HostDeleteRollup(HWND page) { panel.DeleteRollup(page); }

void HostApp::HostRegisterDialog(HWND window) {
  if (window) dialogs.insert(window);
}

void HostApp::HostUnregisterDialog(HWND window) { dialogs.erase(window); }

TimeValue HostApp::HostCurrentTime() { return scene->GetTime(); }

void HostApp::HostRedraw(TimeValue t, DWORD flag) {
  redraws.push_back({t, flag});
  if (drawOnRedraw) DrawViews(t);
}

void HostApp::HostRollupMouse(HWND, UINT, WPARAM, LPARAM) { ++rollupMouseMessages; }

void HostApp::HostPanelActivated() { ++panelActivations; }

void* HostApp::HostCreateObject(SClass_ID superID, Class_ID classID) { return CreateInstance(superID, classID); }

void HostApp::HostPutMaterialToEditor(Mtl* material) { materials.PutMaterial(material); }

const char* HostApp::HostDirectory(int which) { return directories.Get(which); }
