// Writing glTF files: one buffer holding every array, a node and mesh per mesh,
// and one animation with a weights channel per mesh that has targets.
#include <tiny_gltf.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"
#include "app/meshio/GltfFile.h"

namespace fs = std::filesystem;

namespace {

// Builds a glTF document and its single binary buffer from meshes in the host's axes.
// WriteGltfFile has AddMesh append each mesh to a shared Builder, which collects the bytes in bin
// and the views and accessors describing them in a tinygltf model. Points turns positions and
// normals to the file's axes through ToFile, so (1, 2, 3) becomes (1, 3, -2). The library then
// lays out the JSON alone, and WriteGltfFile puts in the real buffer entry and writes the bytes
// itself. No file is touched until the meshes have been accepted.
Point3 ToFile(const Point3& p) { return Point3(p.x, p.z, -p.y); }

// The order of calls gives the indices: each View or Accessor call appends one entry and hands
// back its position, which later entries refer to.
class Builder {
 public:
  // The one buffer that the views name as 0. Its data stays empty in the model, as the bytes are
  // held in bin.
  Builder() { model.buffers.emplace_back(); }

  // A buffer view of size bytes at the end of the buffer, 4-byte aligned as
  // every accessor needs; the caller fills them.
  char* View(std::size_t size, int target, int& index) {
    // Rounds the end up to a multiple of four: 10 becomes 13 / 4 * 4 = 12, while 12 stays 12.
    bin.resize((bin.size() + 3) / 4 * 4);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = bin.size();
    view.byteLength = size;
    view.target = target;
    bin.resize(bin.size() + size);
    model.bufferViews.push_back(view);
    index = static_cast<int>(model.bufferViews.size()) - 1;
    // The pointer is good until the next View call, which may move bin's storage; callers fill the
    // bytes at once.
    return bin.data() + view.byteOffset;
  }
  int View(const void* bytes, std::size_t size, int target) {
    int index = 0;
    std::memcpy(View(size, target, index), bytes, size);
    return index;
  }

  int Accessor(int view, int componentType, int type, std::size_t count, std::vector<double> min = {},
               std::vector<double> max = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.byteOffset = 0;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(min);
    a.maxValues = std::move(max);
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
  }

  // Points in the file's axes, with the bounds glTF asks of positions.
  int Points(const std::vector<Point3>& points, bool bounds) {
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    int view = 0;
    char* at = View(points.size() * 3 * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER, view);
    for (const Point3& p : points) {
      Point3 q = ToFile(p);
      const float c[3] = {q.x, q.y, q.z};
      std::memcpy(at, c, sizeof c);
      at += sizeof c;
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], c[k]);
        hi[k] = std::max(hi[k], c[k]);
      }
    }
    std::vector<double> min, max;
    // The bounds are taken from the turned coordinates, since they must describe the numbers
    // stored in the file.
    if (bounds && !points.empty()) min = {lo[0], lo[1], lo[2]}, max = {hi[0], hi[1], hi[2]};
    return Accessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, points.size(), min, max);
  }

  int Floats(const std::vector<float>& values, int type, std::size_t count, bool bounds) {
    std::vector<double> lo, hi;
    // The bounds are a single minimum and maximum over the values, which fits scalar accessors
    // such as key times, where glTF requires them.
    if (bounds && !values.empty()) {
      lo.push_back(values.front());
      hi.push_back(values.front());
      for (float v : values) lo[0] = std::min(lo[0], static_cast<double>(v)), hi[0] = std::max(hi[0], static_cast<double>(v));
    }
    int view = View(values.data(), values.size() * sizeof(float), 0);
    return Accessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count, lo, hi);
  }

  tinygltf::Model model;
  std::string bin;  // the one buffer's bytes, kept out of the model
};

bool Finite(const std::vector<Point3>& points) {
  for (const Point3& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// One texture vertex per vertex, where the mesh's mapping allows it.
bool VertexTexture(const Mesh& mesh, std::vector<float>& uvs) {
  // Returning false means the mesh is written without texture coordinates; the caller does not
  // treat it as an error.
  if (mesh.faces.empty() || mesh.tvFace.size() != mesh.faces.size()) return false;
  const std::size_t n = mesh.verts.size();
  // Holds the texture vertex each vertex uses, or -1 while no face has named one.
  std::vector<long long> of(n, -1);
  for (std::size_t f = 0; f < mesh.faces.size(); ++f)
    for (int k = 0; k < 3; ++k) {
      DWORD v = mesh.faces[f].v[k], t = mesh.tvFace[f].t[k];
      if (v >= n || t >= mesh.tVerts.size()) return false;
      // glTF gives a vertex one coordinate. If one face pairs vertex 5 with texture vertex 5 and
      // another pairs it with 9, as along a seam, the mapping cannot be kept.
      if (of[v] >= 0 && of[v] != static_cast<long long>(t)) return false;
      of[v] = t;
    }
  // Vertices that no face uses keep (0, 0), so the array still has one pair per vertex.
  uvs.assign(2 * n, 0.0f);
  for (std::size_t v = 0; v < n; ++v)
    if (of[v] >= 0) {
      const UVVert& t = mesh.tVerts[static_cast<std::size_t>(of[v])];
      if (!std::isfinite(t.x) || !std::isfinite(t.y)) return false;
      uvs[2 * v] = t.x;
      uvs[2 * v + 1] = 1.0f - t.y;
    }
  return true;
}

// Adds one mesh, one node and, when there are weights over time, one sampler and channel.
// nodeIndex must be the position the new node will take. On failure the builder may hold part of
// the mesh, so the caller gives up the whole write.
bool AddMesh(Builder& b, const GltfMesh& m, int nodeIndex, tinygltf::Animation& animation, std::string& error) {
  const Mesh& base = m.base;
  const std::size_t n = base.verts.size();
  if (n == 0) {
    error = "mesh " + m.name + " has no vertices";
    return false;
  }
  if (!Finite(base.verts)) {
    error = "mesh " + m.name + " has a vertex that is not a finite position";
    return false;
  }
  std::vector<std::uint32_t> indices;
  indices.reserve(base.faces.size() * 3);
  for (const Face& f : base.faces)
    for (DWORD v : f.v) {
      if (v >= n) {
        error = "mesh " + m.name + " has a face naming vertex " + std::to_string(v) + " of " + std::to_string(n);
        return false;
      }
      indices.push_back(v);
    }
  tinygltf::Primitive prim;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  prim.attributes["POSITION"] = b.Points(base.verts, true);
  // Normals that do not match the vertices or are not finite are left out without an error, unlike
  // bad positions or targets.
  if (m.normals.size() == n && Finite(m.normals)) prim.attributes["NORMAL"] = b.Points(m.normals, false);
  std::vector<float> uvs;
  if (VertexTexture(base, uvs)) prim.attributes["TEXCOORD_0"] = b.Floats(uvs, TINYGLTF_TYPE_VEC2, n, false);
  // Without faces there is nothing to index, so the vertices are written as points with no index
  // accessor.
  if (indices.empty()) prim.mode = TINYGLTF_MODE_POINTS;
  else {
    int view = b.View(indices.data(), indices.size() * sizeof(std::uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    prim.indices = b.Accessor(view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
  }
  tinygltf::Value::Array names;
  for (const GltfMorphTarget& t : m.targets) {
    // Checked before anything of this target is appended: its accessors must have as many elements
    // as the base positions. Normals may be absent, but if given they must match too.
    if (t.positions.size() != n || !Finite(t.positions) || (!t.normals.empty() && (t.normals.size() != n || !Finite(t.normals)))) {
      error = "morph target " + t.name + " of " + m.name + " does not have one finite delta per vertex";
      return false;
    }
    std::map<std::string, int> target;
    target["POSITION"] = b.Points(t.positions, true);
    if (!t.normals.empty()) target["NORMAL"] = b.Points(t.normals, false);
    prim.targets.push_back(target);
    names.emplace_back(Utf8Text(t.name));
  }
  tinygltf::Mesh mesh;
  mesh.name = Utf8Text(m.name);
  mesh.primitives.push_back(prim);
  if (!m.targets.empty()) {
    tinygltf::Value::Object extras;
    // glTF has no field for target names; extras.targetNames is the common convention, and
    // ReadMesh looks there as well.
    extras["targetNames"] = tinygltf::Value(names);
    mesh.extras = tinygltf::Value(extras);
    mesh.weights.assign(m.targets.size(), 0.0);
    // The weights at the first time become the mesh's resting weights, for programs that ignore
    // the animation. Without times they stay 0.
    if (!m.times.empty() && m.weights.size() >= m.targets.size())
      for (std::size_t i = 0; i < m.targets.size(); ++i) mesh.weights[i] = m.weights[i];
  }
  b.model.meshes.push_back(mesh);
  tinygltf::Node node;
  node.name = Utf8Text(m.name);
  node.mesh = static_cast<int>(b.model.meshes.size()) - 1;
  b.model.nodes.push_back(node);
  if (!m.targets.empty() && !m.times.empty()) {
    // Weights are stored time by time: 3 times and 2 targets need 6 numbers, and target 1 at time
    // 2 is number 2 * 2 + 1 = 5.
    if (m.weights.size() != m.times.size() * m.targets.size()) {
      error = "the weights of " + m.name + " do not give every target a weight at every time";
      return false;
    }
    tinygltf::AnimationSampler sampler;
    // The sampler input carries bounds, which glTF requires of key times; the weights do not need
    // them.
    sampler.input = b.Floats(m.times, TINYGLTF_TYPE_SCALAR, m.times.size(), true);
    sampler.output = b.Floats(m.weights, TINYGLTF_TYPE_SCALAR, m.weights.size(), false);
    sampler.interpolation = m.step ? "STEP" : "LINEAR";
    animation.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
    channel.target_node = nodeIndex;
    channel.target_path = "weights";
    animation.channels.push_back(channel);
  }
  return true;
}

// A file name as a URI reference: anything but unreserved characters escaped.
std::string UriOf(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri;
  // The unsigned type matters: a negative char would be an invalid argument to isalnum and a wrong
  // index into hex.
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      // The high four bits come first: a space is 0x20, so "a b.bin" becomes "a%20b.bin".
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

}  // namespace

bool WriteGltfFile(const std::string& path, const std::vector<GltfMesh>& meshes, std::string& error) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".glb" && ext != ".gltf") {
    error = "cannot write " + path + ": a glTF file is named .glb or .gltf";
    return false;
  }
  Builder b;
  // The buffer's size, near enough that it is laid out without moving.
  std::size_t bytes = 0;
  for (const GltfMesh& m : meshes) {
    const std::size_t n = m.base.verts.size();
    // 32 bytes a vertex cover position (12), normal (12) and texture coordinates (8), and 12 a
    // face its three 4-byte indices. An estimate that is too low costs a reallocation, nothing
    // more.
    bytes += 64 + 32 * n + 12 * m.base.faces.size() + 8 * m.times.size() + 4 * m.weights.size();
    for (const GltfMorphTarget& t : m.targets) bytes += 8 + 12 * (t.positions.size() + t.normals.size());
  }
  b.bin.reserve(bytes);
  b.model.asset.version = "2.0";
  b.model.asset.generator = "Blendcraft";
  tinygltf::Animation animation;
  animation.name = "Blendcraft";
  tinygltf::Scene scene;
  for (const GltfMesh& m : meshes) {
    // Taken before AddMesh adds the node, so the scene entry, the nodeIndex argument and the new
    // node agree.
    scene.nodes.push_back(static_cast<int>(b.model.nodes.size()));
    if (!AddMesh(b, m, static_cast<int>(b.model.nodes.size()), animation, error)) {
      error = "cannot write " + path + ": " + error;
      return false;
    }
  }
  b.model.scenes.push_back(scene);
  b.model.defaultScene = 0;
  // An animation without channels is not valid glTF, so it is added only when some mesh has keys.
  if (!animation.channels.empty()) b.model.animations.push_back(animation);
  // The library lays out the document; the buffer's bytes go beside it as they
  // are, in the binary chunk of a .glb or in the .bin of a .gltf.
  tinygltf::TinyGLTF gltf;
  std::ostringstream out;
  // The last argument asks for JSON text even for a .glb, because the binary container is put
  // together below.
  if (!gltf.WriteGltfSceneToStream(&b.model, out, ext == ".gltf", false)) {
    error = "cannot write " + path + ": the glTF library could not lay out the file";
    return false;
  }
  // With exceptions turned off, a failed parse gives a discarded value, which the next check
  // catches.
  nlohmann::json doc = nlohmann::json::parse(out.str(), nullptr, false);
  if (doc.is_discarded() || !doc.contains("buffers")) {
    error = "cannot write " + path + ": the glTF library wrote no buffer";
    return false;
  }
  if (ext == ".glb") {
    // Replaces the library's entry for the empty buffer. An entry without a uri refers to the
    // binary chunk of the .glb.
    doc["buffers"][0] = {{"byteLength", b.bin.size()}};
    std::string json = JsonText(doc);
    // Chunks must end on a multiple of four bytes; JSON is padded with spaces so that it still
    // parses, and the binary chunk with zeros.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    b.bin.resize((b.bin.size() + 3) / 4 * 4, '\0');
    std::string head;
    auto put32 = [&head](std::size_t v) {
      // Writes the lowest byte first, as the container requires: 300 (0x12C) becomes 2C 01 00 00.
      for (int i = 0; i < 4; ++i) head += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    head += "glTF";
    put32(2);
    // The total counts the 12-byte header, two 8-byte chunk headers and both padded chunks. With
    // 100 bytes of JSON and 40 of binary it is 168.
    put32(12 + 8 + json.size() + 8 + b.bin.size());
    put32(json.size());
    head += "JSON";
    head += json;
    put32(b.bin.size());
    // The explicit length of 4 keeps the closing zero byte, which is part of the chunk's type.
    head += std::string("BIN\0", 4);
    return WriteFileWhole(path, {head, b.bin}, error);
  }
  std::string binName = fs::path(path).stem().string() + ".bin";
  // The uri is the bare file name, relative to the document, so the pair can be moved together.
  doc["buffers"][0] = {{"byteLength", b.bin.size()}, {"uri", UriOf(binName)}};
  std::string binPath = (fs::path(path).parent_path() / binName).string();
  // The buffer is written first, so if that fails no new document is left naming a buffer that was
  // not written.
  if (!WriteFileWhole(binPath, b.bin, error)) return false;
  return WriteFileWhole(path, JsonText(doc, 2) + "\n", error);
}
