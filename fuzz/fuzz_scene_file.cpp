// Fuzzes the scene file reader with the module's class and the host program's
// classes registered, so real scenes (nodes, objects, stacks, the modifier's
// blocks and keys, materials) are built from the input. The input's checksum is
// made to match its contents, so mutations reach every object's own loading rather
// than stopping at the checksum. A scene that loads is used as the host uses one:
// its nodes are evaluated at a few times and each node's panels opened and closed.
// Whatever an input built must be freed once the host lets go of it, so a leak, a
// reference cycle kept alive or a double release shows as a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "app/hostapp/HostApp.h"
#include "app/scene/LoadedRoots.h"
#include "host/SceneChunks.h"
#include "host/SceneIO.h"


namespace {

HostApp& App() {
  static HostApp* app = new HostApp();
  return *app;
}

// The loaded scenes' nodes join the host's scene, as opening a scene file does.
void UseScene(HostApp& app, const std::vector<RefTargetHandle>& roots) {
  for (RefTargetHandle root : roots)
    if (auto* scene = dynamic_cast<Scene*>(root))
      for (SceneNode* node : scene->Nodes()) app.GetScene().AddNode(node);
  for (TimeValue t : {0, 800, 4800}) app.DrawViews(t);
  for (SceneNode* node : app.GetScene().Nodes()) {
    app.SelectNode(node);
    app.ClearSelection();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  App().NewScene();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t kChecksumAt = 16, kHeaderSize = 20;
  if (size >= kHeaderSize) {
    DWORD sum = SceneChecksum(bytes, kHeaderSize, size);
    for (std::size_t i = 0; i < 4; ++i) bytes[kChecksumAt + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
  }
  HostApp& app = App();
  std::size_t live = LiveMakerCount();
  {
    std::vector<RefTargetHandle> roots;
    std::string error;
    if (LoadSceneBytes(bytes, roots, error)) {
      LoadedRoots holder(roots);
      UseScene(app, roots);
      app.NewScene();
    }
  }
  if (LiveMakerCount() != live) {
    std::fprintf(stderr, "fuzz_scene_file: %zu objects before the input, %zu after its release\n", live,
                 LiveMakerCount());
    std::abort();
  }
  return 0;
}
