// HostApp's scene files: saving the open scene and opening one in its place.
#include "app/HostApp.h"

#include "host/AnimState.h"
#include "host/Hold.h"
#include "host/SceneIO.h"

namespace {

// Holds what a scene file gave until the host takes it; whatever is not taken is
// deleted with the holder, shared objects once.
class LoadedRoots : public ReferenceMaker {
 public:
  // The slots start as nulls because ReplaceReference works through GetReference and SetReference,
  // which index the vector; it must have its full size before the first call.
  explicit LoadedRoots(const std::vector<RefTargetHandle>& r) : roots(r.size(), nullptr) {
    for (std::size_t i = 0; i < r.size(); ++i) ReplaceReference(static_cast<int>(i), r[i]);
  }
  // Done here rather than left to the base destructor, where the overrides that reach roots would
  // no longer be in effect.
  ~LoadedRoots() override { DeleteAllRefsFromMe(); }
  SClass_ID SuperClassID() override { return 0x42434c52; }
  int NumRefs() override { return static_cast<int>(roots.size()); }
  RefTargetHandle GetReference(int i) override { return roots[static_cast<std::size_t>(i)]; }
  void SetReference(int i, RefTargetHandle t) override { roots[static_cast<std::size_t>(i)] = t; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

 private:
  std::vector<RefTargetHandle> roots;
};

}  // namespace

bool HostApp::SaveScene(const std::string& path, std::string& error) {
  if (!SaveSceneFile(path, {scene.get()}, error)) {
    error = "cannot save " + path + ": " + error;
    return false;
  }
  return true;
}

bool HostApp::OpenScene(const std::string& path, std::string& error) {
  std::vector<RefTargetHandle> roots;
  if (!LoadSceneFile(path, roots, error)) {
    error = "cannot open " + path + ": " + error;
    return false;
  }
  // Takes hold before the check below, so that the early return also releases what the file gave.
  LoadedRoots loaded(roots);
  Scene* opened = roots.size() == 1 ? dynamic_cast<Scene*>(roots[0]) : nullptr;
  if (!opened) {
    error = "cannot open " + path + ": the file holds no scene";
    return false;
  }
  // The open scene is cleared only once the file has proved to hold exactly one root that is a
  // Scene; a failed open leaves it as it was.
  NewScene();
  for (SceneNode* node : opened->Nodes()) scene->AddNode(node);
  scene->SetTime(opened->GetTime());
  // Without a positive tick rate in the file, the host keeps both its current rate and its
  // animation range.
  if (opened->LoadedTicksPerFrame() > 0) {
    SetTicksPerFrame(opened->LoadedTicksPerFrame());
    SetAnimRange(opened->LoadedAnimRange());
  }
  return true;
}

void HostApp::NewScene() {
  HostStopPicking();
  CloseCommandPanel(nullptr);
  scene->Clear();
  scene->SetTime(0);
  materials.Clear();
  // Comes last, so that the undo state is reset after the old scene and materials are gone.
  theHold.Reset();
}
