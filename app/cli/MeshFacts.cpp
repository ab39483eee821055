// MeshFacts: an OBJ or glTF file read by the readers import-mesh and import-gltf
// use, so info tells what an import would bring in.
#include <algorithm>
#include <filesystem>

#include "app/cli/InfoFacts.h"
#include "app/io/WholeFile.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/MeshPolygons.h"
#include "app/meshio/ObjFile.h"

namespace {

using nlohmann::json;

// Lower case lets "Face.OBJ" match ".obj". The lambda takes an unsigned char because tolower is
// undefined for negative values.
std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// A binary glTF starts with its magic, whatever the file's name.
bool StartsAsGlb(const std::string& path) {
  std::string head;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char bytes[4] = {};
  // A file shorter than four bytes fails the count and is not taken for a binary glTF.
  bool glb = std::fread(bytes, 1, 4, f) == 4 && std::string(bytes, 4) == "glTF";
  std::fclose(f);
  return glb;
}

json MeshCounts(const Mesh& mesh) {
  return {{"vertices", mesh.getNumVerts()},
          {"polygons", MeshPolygons(mesh).size()},
          {"triangles", mesh.getNumFaces()},
          {"uvs", mesh.getNumTVerts()}};
}

}  // namespace

// Has three outcomes that DescribeFile tells apart: true with facts, false with the reader's
// error, and false with error untouched when the file is neither kind, which lets it go on to try
// a scene.
bool MeshFileFacts(const std::string& path, json& facts, std::string& error) {
  const std::string ext = Extension(path);
  // The content outranks the name: a binary glTF called face.obj goes to the glTF reader below.
  if (ext == ".obj" && !StartsAsGlb(path)) {
    Mesh mesh;
    if (!ReadObjFile(path, mesh, error)) return false;
    json m = MeshCounts(mesh);
    m["name"] = std::filesystem::path(path).stem().string();
    // An OBJ file has no morph targets, but the empty list must be there because MeshFileText
    // reads it unchecked.
    m["targets"] = json::array();
    facts = {{"file", path}, {"kind", "OBJ mesh"}, {"meshes", json::array({m})}};
    return true;
  }
  if (ext != ".gltf" && ext != ".glb" && !StartsAsGlb(path)) return false;
  std::vector<GltfMesh> meshes;
  std::vector<GltfAnimation> animations;
  if (!ReadGltfFile(path, meshes, error, &animations)) return false;
  json list = json::array();
  for (const GltfMesh& g : meshes) {
    json m = MeshCounts(g.base);
    m["name"] = g.name;
    // Shown in the JSON output only; the text uses "name".
    m["mesh"] = g.meshName;
    json targets = json::array();
    for (const GltfMorphTarget& t : g.targets) targets.push_back(t.name);
    m["targets"] = std::move(targets);
    // The guard is needed for front and back, which are undefined on an empty vector. A mesh
    // without weight keys gets no "animation" field.
    if (!g.times.empty()) {
      // The length is the span between the first and last key, not the last key's time: keys from
      // 0.5 to 2 give 1.5 seconds.
      m["animation"] = {{"keys", g.times.size()},
                        {"start", FloatOf(g.times.front())},
                        {"end", FloatOf(g.times.back())},
                        {"seconds", FloatOf(g.times.back() - g.times.front())},
                        {"interpolation", g.cubic ? "CUBICSPLINE" : g.step ? "STEP" : "LINEAR"}};
    }
    if (!g.notes.empty()) m["notes"] = g.notes;
    list.push_back(std::move(m));
  }
  json anims = json::array();
  for (const GltfAnimation& a : animations) {
    json entry = {{"name", a.name}, {"channels", a.channels}, {"samplers", a.samplers}};
    // Unreadable times win over the weight channel count, and an animation with neither gets no
    // "weights" field at all.
    if (!a.unreadable.empty())
      entry["weights"] = {{"channels", a.weightChannels}, {"unreadable", a.unreadable}};
    else if (a.weightChannels)
      entry["weights"] = {{"channels", a.weightChannels}, {"keys", a.keys}, {"start", FloatOf(a.start)}, {"end", FloatOf(a.end)}};
    anims.push_back(std::move(entry));
  }
  facts = {{"file", path}, {"kind", "glTF"}, {"meshes", std::move(list)}, {"animations", std::move(anims)}};
  return true;
}
