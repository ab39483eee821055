// HostApp's scene files: saving the open scene and opening one in its place.
#include "app/hostapp/HostApp.h"

#include "app/io/WholeFile.h"
#include "app/scene/LoadedRoots.h"
#include "host/AnimState.h"
#include "host/Hold.h"
#include "host/SceneIO.h"

// Saving builds the whole file in memory, then hands it to WriteFileWhole. Opening reads and
// parses first, and calls NewScene only once the file has yielded exactly one root that is a
// Scene, so the failures before that return ahead of any clearing.
bool HostApp::SaveScene(const std::string& path, std::string& error) {
  std::string bytes;
  if (!SaveSceneBytes(bytes, {scene.get()}, error)) {
    error = "cannot save " + path + ": " + error;
    return false;
  }
  return WriteFileWhole(path, bytes, error);
}

bool HostApp::OpenScene(const std::string& path, std::string& error) {
  std::string bytes;
  if (!ReadFileWhole(path, bytes, error)) return false;
  std::vector<RefTargetHandle> roots;
  if (!LoadSceneBytes(bytes, roots, error)) {
    error = "cannot open " + path + ": " + error;
    return false;
  }
  LoadedRoots loaded(roots);
  Scene* opened = roots.size() == 1 ? dynamic_cast<Scene*>(roots[0]) : nullptr;
  if (!opened) {
    error = "cannot open " + path + ": the file holds no scene";
    return false;
  }
  NewScene();
  for (SceneNode* node : opened->Nodes()) scene->AddNode(node);
  scene->SetTime(opened->GetTime());
  // When the loaded ticks per frame are not positive, the frame rate and range in force before
  // stay, since NewScene resets neither.
  if (opened->LoadedTicksPerFrame() > 0) {
    SetTicksPerFrame(opened->LoadedTicksPerFrame());
    SetAnimRange(opened->LoadedAnimRange());
  }
  ActionDone();
  return true;
}

void HostApp::NewScene() {
  HostStopPicking();
  // The edited object gets its EndEditParams while it is still in the scene, and edited is null
  // before Clear runs.
  CloseCommandPanel(nullptr);
  scene->Clear();
  scene->SetTime(0);
  materials.Clear();
  theHold.Reset();
}
