// The glTF reader on arbitrary bytes, as .glb or .gltf from an empty folder of
// this process (so any external buffer it asks for is missing or refused). What
// it accepts must hold together: every face names a vertex of its mesh, every
// target has a delta per vertex, every time a weight per target, every listed
// animation keys its weights in order.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/meshio/GltfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("blendcraft_fuzz_gltf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  std::vector<GltfMesh> meshes;
  std::vector<GltfAnimation> animations;
  std::string error;
  if (!ReadGltfBytes(std::string(reinterpret_cast<const char*>(data), size), folder + "/in.gltf", meshes, error,
                     &animations)) {
    if (error.rfind(folder + "/in.gltf: ", 0) != 0) std::abort();
    return 0;
  }
  for (const GltfMesh& m : meshes) {
    const std::size_t n = m.base.verts.size();
    for (const Face& f : m.base.faces)
      for (DWORD v : f.v)
        if (v >= n) std::abort();
    for (const GltfMorphTarget& t : m.targets)
      if (t.positions.size() != n) std::abort();
    if (m.weights.size() != m.times.size() * m.targets.size()) std::abort();
  }
  for (const GltfAnimation& a : animations)
    if (a.name.empty() || (a.weightChannels > 0 && a.unreadable.empty() && (a.keys == 0 || !(a.start <= a.end))))
      std::abort();
  return 0;
}
