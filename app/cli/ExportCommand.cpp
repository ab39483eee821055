// The export command: a saved scene's morphs over a frame range as one glTF file.
#include <filesystem>

#include "app/cli/Commands.h"
#include "app/render/GltfExport.h"
#include "host/AnimState.h"

bool ExportScene(HostApp& app, const std::string& scenePath, const std::string& frames, int first, int last,
                 const std::string& node, const std::string& mode, const std::string& weights, const std::string& path,
                 bool quiet, std::ostream& out, std::string& error) {
  GltfMode m = GltfMode::kAutomatic;
  if (!ParseGltfMode(mode, m)) {
    error = "--mode " + mode + ": the modes are channels and baked";
    return false;
  }
  GltfWeights w = GltfWeights::kUnit;
  if (!ParseGltfWeights(weights, w)) {
    error = "--weights " + weights + ": the weights are unit and free";
    return false;
  }
  if (!app.OpenScene(scenePath, error)) return false;
  if (frames.empty()) {
    first = GetAnimStart() / GetTicksPerFrame();
    last = GetAnimEnd() / GetTicksPerFrame();
  }
  std::vector<SceneNode*> nodes;
  if (!NodesToWrite(app, scenePath, node, nodes, error)) return false;
  // The file may go into a folder not made yet, as a render's frames may.
  std::error_code ec;
  if (std::filesystem::path(path).has_parent_path()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::vector<std::string> notes;
  if (!ExportGltf(app.GetScene(), nodes, first, last, m, path, notes, error, w)) return false;
  if (!quiet) {
    for (const std::string& note : notes) out << note << "\n";
    out << "exported " << nodes.size() << (nodes.size() == 1 ? " node" : " nodes") << ", frames " << first << " to "
        << last << ", into " << path << "\n";
  }
  return true;
}
