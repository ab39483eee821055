// HostApp: the host program as the module sees it. It implements the host
// interface over the open scene, the command panel, the pick mode, the material
// editor and the standard folders, and offers the user's actions on them. Each
// user action, its own and the user agent's, ends with the views drawn at the
// current time, as a host draws what an action changed.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "app/ui/CommandPanel.h"
#include "app/scene/HostDirectories.h"
#include "app/ui/MaterialEditor.h"
#include "app/module/ModuleLoader.h"
#include "app/scene/Scene.h"
#include "host/Object.h"
#include "plugin/HostInterface.h"

// A view as the pick mode sees it: the node the last node pick found there.
class PickView : public ViewExp {
 public:
  INode* GetClosestHit() override { return closest; }
  INode* closest = nullptr;
};

// One redraw the module asked for.
struct RedrawRecord {
  TimeValue time;
  DWORD flag;
  bool operator==(const RedrawRecord& o) const { return time == o.time && flag == o.flag; }
};

// What a pick in a view came to.
enum class PickOutcome {
  kNoPickMode,  // no pick mode is active
  kNotHit,      // the mode's hit test refused the node
  kPicked,      // picked; the mode goes on
  kPickedAndEnded,
};

class HostApp : public IObjParam {
 public:
  HostApp();
  ~HostApp() override;
  HostApp(const HostApp&) = delete;
  HostApp& operator=(const HostApp&) = delete;

  // Modules: loaded ones stay until the host ends.
  bool LoadModule(const std::string& path, std::string& error);
  const std::vector<std::unique_ptr<LoadedModule>>& Modules() const { return modules; }

  Scene& GetScene() { return *scene; }
  MaterialEditor& Materials() { return materials; }
  HostDirectories& Directories() { return directories; }
  CommandPanel& Panel() { return panel; }

  // Time slider, frame rate and animate mode. Moving the time slider draws the
  // views at the new time.
  void SetTime(TimeValue t);
  // Answers false for a rate that does not divide a second into whole ticks.
  bool SetFrameRate(int framesPerSecond);
  void SetAnimate(bool on);
  // Widens the animation range to take in range; undone with the step it is in.
  void CoverAnimationRange(Interval range);
  // Evaluates every node at t, as drawing the views does.
  void DrawViews(TimeValue t);
  // The end of a user action: the views are drawn at the current time. A node
  // the action left unchanged keeps its result and is not evaluated again.
  void ActionDone();
  // Evaluates again at the current time each node last evaluated at another
  // time (as rendering or exporting frames leaves it), so that the views and
  // the panels a module refreshes on evaluation show the current time.
  void BackToCurrentTime();
  // Whether the host's redraws draw the views: those the module asks for and
  // the one ending each user action (on by default). Off, a test sees what an
  // action itself did, before the next evaluation refreshes the panels.
  void SetDrawOnRedraw(bool on) { drawOnRedraw = on; }
  const std::vector<RedrawRecord>& Redraws() const { return redraws; }
  void ClearRedraws() { redraws.clear(); }

  // Selection, recorded for undo within a gesture. The command panel shows the first selected node's top modifier
  // (or its base object when it has none): selecting opens its panels with
  // BeginEditParams, deselecting closes them with EndEditParams.
  void SelectNode(SceneNode* node);
  void SetSelection(const std::vector<SceneNode*>& nodes);
  void ClearSelection();
  // The object whose panels are open, or null.
  Animatable* EditedObject() const { return edited; }
  // A new node named name holding base (which may be null).
  SceneNode* CreateNode(const std::string& name, Object* base);
  // Stack changes through the host keep the command panel right.
  void AddModifier(SceneNode* node, Modifier* mod);
  void RemoveModifier(SceneNode* node, int index);
  void DeleteNode(SceneNode* node);

  // Picking, as the user does it in a view: a click on node while a pick mode is
  // active, and a right click.
  PickOutcome PickNode(INode* node);
  // Answers whether the pick mode ended.
  bool RightClickInView();
  PickModeCallback* ActivePickMode() const { return pickMode; }

  const std::set<HWND>& RegisteredDialogs() const { return dialogs; }
  int PanelActivations() const { return panelActivations; }
  // Mouse messages the rollups passed on to the host.
  int RollupMouseMessages() const { return rollupMouseMessages; }

  // The host's undo and redo of one step; false when there is none. name, when
  // given, gets the name of the step undone or redone (empty when none).
  bool Undo(std::string* name = nullptr);
  bool Redo(std::string* name = nullptr);
  // Selects these vertices of an editable mesh, after the ones it has when add
  // is set; the indices are the mesh's own.
  void SelectVertices(TriObject* mesh, const std::vector<int>& vertices, bool add);

  // Scene files. Opening replaces the open scene only when the whole file reads;
  // otherwise the open scene is left as it was and error says why.
  bool SaveScene(const std::string& path, std::string& error);
  bool OpenScene(const std::string& path, std::string& error);
  // Empties the scene, the material editor and the undo history.
  void NewScene();

  // The host interface.
  HWND HostMainWindow() override;
  HWND HostAddRollup(HINSTANCE hInst, int dialogID, DLGPROC proc, const char* title, LPARAM param,
                     DWORD flags) override;
  void HostDeleteRollup(HWND page) override;
  void HostRegisterDialog(HWND window) override;
  void HostUnregisterDialog(HWND window) override;
  TimeValue HostCurrentTime() override;
  INode* HostSelectedNode(int index) override;
  void HostRedraw(TimeValue t, DWORD flag) override;
  void HostRollupMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void HostPanelActivated() override;
  void HostStartPicking(PickModeCallback* mode) override;
  void HostStopPicking() override;
  INode* HostPickNode(HWND view, IPoint2 point, PickNodeCallback* filter) override;
  void* HostCreateObject(SClass_ID superID, Class_ID classID) override;
  void HostPutMaterialToEditor(Mtl* material) override;
  const char* HostDirectory(int which) override;

 private:
  struct SceneDeleter {
    void operator()(Scene* s) const { s->DeleteThis(); }
  };
  Animatable* EditTarget(SceneNode* node) const;
  bool StepHistory(bool undo, std::string* name);
  PickOutcome PickInView(INode* node);
  void OpenCommandPanel(Animatable* prev);
  // Closes the open panels; next is the object about to be edited, if any.
  void CloseCommandPanel(Animatable* next);
  // Whether the command panel shows node's objects (it is selected first).
  bool ShowsPanelsOf(SceneNode* node) const;

  std::vector<std::unique_ptr<LoadedModule>> modules;
  CommandPanel panel;
  std::unique_ptr<Scene, SceneDeleter> scene;
  MaterialEditor materials;
  HostDirectories directories;
  std::vector<RedrawRecord> redraws;
  bool drawOnRedraw = true;
  bool drawing = false;
  std::set<HWND> dialogs;
  int panelActivations = 0;
  int rollupMouseMessages = 0;
  Animatable* edited = nullptr;
  PickModeCallback* pickMode = nullptr;
  PickView pickView;
  INode* pointedNode = nullptr;  // the node under the cursor during a pick
};
