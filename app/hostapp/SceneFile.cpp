// HostApp's scene files: saving the open scene and opening one in its place.
#include "app/hostapp/HostApp.h"

#include "app/io/WholeFile.h"
#include "app/scene/LoadedRoots.h"
#include "host/AnimState.h"
#include "host/Hold.h"
#include "host/SceneIO.h"

namespace {

// The scene's bytes straight into the file's temporary, as they are made.
class PartFileSink : public SceneSink {
 public:
  explicit PartFileSink(PartFile& file) : file(file) {}
  bool Append(const char* data, std::size_t n) override { return file.Append({data, n}); }
  bool Overwrite(std::uint64_t at, const char* data, std::size_t n) override { return file.Overwrite(at, {data, n}); }

 private:
  PartFile& file;
};

}  // namespace

bool HostApp::SaveScene(const std::string& path, std::string& error) {
  PartFile file(path);
  PartFileSink sink(file);
  if (!::SaveScene(sink, {scene.get()}, error)) {
    error = file.Failed() ? file.Error() : "cannot save " + path + ": " + error;
    return false;
  }
  return file.Commit(error);
}

bool HostApp::OpenScene(const std::string& path, std::string& error) {
  SceneFileSource source;
  if (!source.Open(path, error)) return false;
  std::vector<RefTargetHandle> roots;
  if (!::LoadScene(source, roots, error)) {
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
  if (opened->LoadedTicksPerFrame() > 0) {
    SetTicksPerFrame(opened->LoadedTicksPerFrame());
    SetAnimRange(opened->LoadedAnimRange());
  }
  ActionDone();
  return true;
}

void HostApp::NewScene() {
  HostStopPicking();
  CloseCommandPanel(nullptr);
  // The history goes first, so that emptying the scene is not recorded in it.
  theHold.Reset();
  scene->Clear();
  scene->SetTime(0);
  materials.Clear();
}
