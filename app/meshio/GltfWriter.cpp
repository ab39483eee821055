// Writing glTF files: one buffer holding every array, a node and mesh per mesh,
// and one animation with a weights channel per mesh that has targets.
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/io/JsonText.h"
#include "app/io/LargeArray.h"
#include "app/io/WholeFile.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/GltfVertexCopies.h"
#include "host/ParallelFor.h"

namespace fs = std::filesystem;

namespace {

Point3 ToFile(const Point3& p) { return Point3(p.x, p.z, -p.y); }

// Whether b plus the delta d gives r, as a player adds them.
bool AddsBack(float b, float d, float r) { return static_cast<float>(static_cast<double>(b) + d) == r; }

// The delta that, added to b, gives r exactly where a float delta can: the
// rounded difference, nudged by a few units in the last place when the sum
// misses.
float ExactDelta(float b, float r) {
  float d = r - b;
  if (AddsBack(b, d, r)) return d;
  float up = d, down = d;
  for (int i = 0; i < 4; ++i) {
    up = std::nextafter(up, INFINITY);
    down = std::nextafter(down, -INFINITY);
    if (AddsBack(b, up, r)) return up;
    if (AddsBack(b, down, r)) return down;
  }
  return d;
}

Point3 ExactDelta(const Point3& b, const Point3& r) {
  return Point3(ExactDelta(b.x, r.x), ExactDelta(b.y, r.y), ExactDelta(b.z, r.z));
}

class Builder {
 public:
  Builder() { model.buffers.emplace_back(); }

  // A buffer view of size bytes at the end of the buffer, 4-byte aligned as
  // every accessor needs; the caller fills them.
  char* View(std::size_t size, int target, int& index) {
    const std::size_t end = bin.size(), at = (end + 3) / 4 * 4;
    Grow(at + size);
    std::memset(bin.data() + end, 0, at - end);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = at;
    view.byteLength = size;
    view.target = target;
    model.bufferViews.push_back(view);
    index = static_cast<int>(model.bufferViews.size()) - 1;
    return bin.data() + view.byteOffset;
  }
  // Room for size bytes, made ahead (at least double) so that bytes seldom move.
  void Reserve(std::size_t size) {
    if (size > bin.capacity()) bin.reserve(std::max(size, 2 * bin.capacity()));
  }
  // The buffer holding size bytes, its new ones as they are.
  void Grow(std::size_t size) {
    Reserve(size);
    bin.resize(size);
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

  // count points, point(i) for each, in the file's axes, with the bounds glTF
  // asks of positions; laid out over the host's pool, each block's bounds
  // gathered after (minima and maxima are exact in any order). finite, when
  // given, tells whether every point was.
  template <class Point>
  int Points(std::size_t count, bool bounds, Point point, bool* finite = nullptr) {
    int view = 0;
    auto* at = reinterpret_cast<float*>(View(count * 3 * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER, view));
    constexpr std::size_t kBlock = 16384;
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    std::vector<std::array<float, 6>> box(blocks, {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY});
    std::atomic<bool> allFinite{true};
    ParallelFor(static_cast<int>(blocks), 1, [&](int begin, int end) {
      bool blockFinite = true;
      for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k) {
        // The bounds in locals, which the stores cannot reach.
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (std::size_t i = k * kBlock; i < std::min(count, (k + 1) * kBlock); ++i) {
          const Point3 q = ToFile(point(i));
          const float c[3] = {q.x, q.y, q.z};
          for (std::size_t j = 0; j < 3; ++j) {
            at[3 * i + j] = c[j];
            lo[j] = std::min(lo[j], c[j]);
            hi[j] = std::max(hi[j], c[j]);
          }
          blockFinite &= std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
        }
        box[k] = {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]};
      }
      if (!blockFinite) allFinite = false;
    });
    if (finite) *finite = allFinite;
    std::vector<double> min, max;
    if (bounds && count > 0) {
      min = {INFINITY, INFINITY, INFINITY};
      max = {-INFINITY, -INFINITY, -INFINITY};
      for (const auto& bx : box)
        for (std::size_t j = 0; j < 3; ++j) min[j] = std::min(min[j], static_cast<double>(bx[j])), max[j] = std::max(max[j], static_cast<double>(bx[j + 3]));
    }
    return Accessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, min, max);
  }

  int Floats(const float* values, std::size_t size, int type, std::size_t count, bool bounds) {
    std::vector<double> lo, hi;
    if (bounds && size > 0) {
      lo.push_back(values[0]);
      hi.push_back(values[0]);
      for (std::size_t i = 0; i < size; ++i) lo[0] = std::min(lo[0], static_cast<double>(values[i])), hi[0] = std::max(hi[0], static_cast<double>(values[i]));
    }
    int view = View(values, size * sizeof(float), 0);
    return Accessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count, lo, hi);
  }

  tinygltf::Model model;
  LargeArray<char> bin;  // the one buffer's bytes, kept out of the model
};

bool Finite(const Point3* points, std::size_t count) {
  std::atomic<bool> finite{true};
  ParallelFor(static_cast<int>(count), 65536, [&](int begin, int end) {
    for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i)
      if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) {
        finite = false;
        return;
      }
  });
  return finite;
}
bool Finite(const std::vector<Point3>& points) { return Finite(points.data(), points.size()); }
bool Finite(const LargeArray<Point3>& points) { return Finite(points.data(), points.size()); }

// A plain colour per material id, told apart at a glance.
std::vector<double> MaterialColour(MtlID id) {
  static const double colours[][3] = {{0.80, 0.62, 0.44}, {0.36, 0.56, 0.80}, {0.52, 0.76, 0.40}, {0.84, 0.38, 0.36},
                                      {0.70, 0.52, 0.82}, {0.88, 0.78, 0.34}, {0.36, 0.76, 0.74}, {0.60, 0.60, 0.60}};
  const double* c = colours[id % (sizeof colours / sizeof colours[0])];
  return {c[0], c[1], c[2], 1.0};
}

int UintAccessor(Builder& b, const std::uint32_t* values, std::size_t count, int target) {
  int view = b.View(values, count * sizeof(std::uint32_t), target);
  return b.Accessor(view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, count);
}

// A record of count integers, value(i) for each, in the narrowest unsigned type
// that holds them all; laid out over the host's pool.
template <class Value>
int NarrowAccessor(Builder& b, std::size_t count, Value value) {
  std::atomic<std::uint32_t> top{0};
  ParallelFor(static_cast<int>(count), 65536, [&](int begin, int end) {
    std::uint32_t most = 0;
    for (int i = begin; i < end; ++i) most = std::max(most, value(static_cast<std::size_t>(i)));
    for (std::uint32_t seen = top; seen < most && !top.compare_exchange_weak(seen, most);) {
    }
  });
  const std::size_t size = top > 0xFFFFu ? 4 : top > 0xFFu ? 2 : 1;
  int view = 0;
  auto* at = reinterpret_cast<unsigned char*>(b.View(count * size, 0, view));
  ParallelFor(static_cast<int>(count), 65536, [&](int begin, int end) {
    for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) {
      const std::uint32_t v = value(i);
      for (std::size_t k = 0; k < size; ++k) at[size * i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
  });
  const int type = size == 4   ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT
                   : size == 2 ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                               : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  return b.Accessor(view, type, TINYGLTF_TYPE_SCALAR, count);
}

// The most bytes m's arrays take once its vertices are laid out: positions,
// normals, texture coordinates and each target's deltas per vertex, indices and
// the record per face, copies, times, weights, and each view's alignment.
std::size_t MeshBytes(const GltfMesh& m, const GltfVertexCopies& copies) {
  const std::size_t count = copies.hostOf.size(), faces = m.base.faces.size();
  std::size_t bytes = 32 * count + 20 * faces + 4 * (count - m.base.verts.size()) + 4 * (m.times.size() + m.weights.size());
  for (const GltfMorphTarget& t : m.targets) bytes += 12 * count * (t.normals.empty() ? 1 : 2);
  return bytes + 4 * (8 + 2 * m.targets.size() + copies.primitives.size());
}

// Adds m's node, mesh and weights channel; false with error, and shaped set when
// the error is a target shape's own.
bool AddMesh(Builder& b, const GltfMesh& m, int nodeIndex, tinygltf::Animation& animation, std::string& error,
             bool& shaped) {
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
  GltfVertexCopies copies;
  if (!CopyVertices(m, copies, error)) return false;
  const std::size_t count = copies.hostOf.size();
  b.Reserve(b.bin.size() + MeshBytes(m, copies));
  const bool hasNormals = !m.normals.empty() && Finite(m.normals);
  const std::uint32_t* hostOf = copies.hostOf.data();
  const std::uint32_t* normalOf = copies.normalOf.data();
  const Point3* verts = base.verts.data();
  const int position = b.Points(count, true, [&](std::size_t i) { return verts[hostOf[i]]; });
  // Each glTF vertex's normal, or +Z for a vertex on no face.
  const int normal = !hasNormals ? -1 : b.Points(count, false, [&](std::size_t i) {
    return normalOf[i] == GltfVertexCopies::kNone ? Point3(0, 0, 1) : m.normals[normalOf[i]];
  });
  const int uv = copies.uvs.empty() ? -1 : b.Floats(copies.uvs.data(), copies.uvs.size(), TINYGLTF_TYPE_VEC2, count, false);
  std::vector<std::map<std::string, int>> targets;
  tinygltf::Value::Array names, sources;
  for (const GltfMorphTarget& t : m.targets) {
    const Point3* positions = t.positions.data();
    const Point3* normals = t.normals.empty() ? nullptr : t.normals.data();
    bool sized = t.positions.size() == n && (!normals || t.normals.size() == m.normals.size());
    // A shape's deltas are made as they are laid out.
    Mesh shape;
    const Point3* from = base.verts.data();
    const Point3* to = nullptr;
    if (t.shape) {
      if (!t.shape(shape, error)) {
        shaped = true;
        return false;
      }
      to = std::as_const(shape.verts).data();
      sized = shape.verts.size() == n;
    }
    // Every vertex has a copy at its own index, so the copies' deltas are all of them.
    bool finite = sized && (!normals || Finite(normals, m.normals.size()));
    std::map<std::string, int> target;
    if (finite && to)
      target["POSITION"] = b.Points(count, true, [&](std::size_t i) { return ExactDelta(from[hostOf[i]], to[hostOf[i]]); }, &finite);
    else if (finite)
      target["POSITION"] = b.Points(count, true, [&](std::size_t i) { return positions[hostOf[i]]; }, &finite);
    if (!finite) {
      error = "morph target " + t.name + " of " + m.name + " does not have one finite delta per vertex";
      return false;
    }
    if (normals && hasNormals)
      target["NORMAL"] = b.Points(count, false, [&](std::size_t i) {
        return normalOf[i] == GltfVertexCopies::kNone ? Point3(0, 0, 0) : normals[normalOf[i]];
      });
    targets.push_back(target);
    names.emplace_back(Utf8Text(t.name));
    if (t.source >= 0) {
      tinygltf::Value::Object s;
      s["source"] = tinygltf::Value(t.source);
      s["scale"] = tinygltf::Value(t.scale);
      s["mirror"] = tinygltf::Value(t.mirror);
      sources.emplace_back(s);
    }
  }
  tinygltf::Mesh mesh;
  mesh.name = Utf8Text(m.name);
  std::size_t at = 0;
  for (const auto& [id, faces] : copies.primitives) {
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = position;
    if (normal >= 0) prim.attributes["NORMAL"] = normal;
    if (uv >= 0) prim.attributes["TEXCOORD_0"] = uv;
    prim.indices = UintAccessor(b, copies.indices.data() + 3 * at, 3 * faces, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    at += faces;
    tinygltf::Material material;
    material.name = Utf8Text(id < m.materialNames.size() && !m.materialNames[id].empty() ? m.materialNames[id]
                                                                                          : "Material " + std::to_string(id + 1));
    material.pbrMetallicRoughness.baseColorFactor = MaterialColour(id);
    material.doubleSided = true;
    b.model.materials.push_back(material);
    prim.material = static_cast<int>(b.model.materials.size()) - 1;
    tinygltf::Value::Object primExtras;
    primExtras["materialId"] = tinygltf::Value(static_cast<int>(id));
    prim.extras = tinygltf::Value(primExtras);
    prim.targets = targets;
    mesh.primitives.push_back(prim);
  }
  if (mesh.primitives.empty()) {
    // Vertices without faces: points.
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_POINTS;
    prim.attributes["POSITION"] = position;
    if (normal >= 0) prim.attributes["NORMAL"] = normal;
    prim.targets = targets;
    mesh.primitives.push_back(prim);
  }
  // What gives the host's mesh back: which vertex each copy is, the faces'
  // smoothing groups in primitive order and the targets' sources.
  tinygltf::Value::Object own;
  own["vertexCount"] = tinygltf::Value(static_cast<int>(n));
  if (count > n)
    own["copies"] = tinygltf::Value(UintAccessor(b, hostOf + n, count - n, 0));
  if (!copies.faceOrder.empty()) {
    // Smoothing groups, and the edge bits that make triangles polygons.
    const Face* faces = base.faces.data();
    const std::uint32_t* order = copies.faceOrder.data();
    own["smoothing"] = tinygltf::Value(NarrowAccessor(b, copies.faceOrder.size(), [&](std::size_t i) { return faces[order[i]].smGroup; }));
    own["edges"] = tinygltf::Value(NarrowAccessor(b, copies.faceOrder.size(), [&](std::size_t i) { return faces[order[i]].flags & 0xFFFFu; }));
  }
  if (!sources.empty()) own["targets"] = tinygltf::Value(sources);
  tinygltf::Value::Object extras;
  extras["blendcraft"] = tinygltf::Value(own);
  if (!m.targets.empty()) {
    extras["targetNames"] = tinygltf::Value(names);
    mesh.weights.assign(m.targets.size(), 0.0);
    if (!m.times.empty() && m.weights.size() >= m.targets.size())
      for (std::size_t i = 0; i < m.targets.size(); ++i) mesh.weights[i] = m.weights[i];
  }
  mesh.extras = tinygltf::Value(extras);
  b.model.meshes.push_back(mesh);
  tinygltf::Node node;
  node.name = Utf8Text(m.name);
  node.mesh = static_cast<int>(b.model.meshes.size()) - 1;
  b.model.nodes.push_back(node);
  if (!m.targets.empty() && !m.times.empty()) {
    if (m.weights.size() != m.times.size() * m.targets.size()) {
      error = "the weights of " + m.name + " do not give every target a weight at every time";
      return false;
    }
    tinygltf::AnimationSampler sampler;
    sampler.input = b.Floats(m.times.data(), m.times.size(), TINYGLTF_TYPE_SCALAR, m.times.size(), true);
    sampler.output = b.Floats(m.weights.data(), m.weights.size(), TINYGLTF_TYPE_SCALAR, m.weights.size(), false);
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
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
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
  b.model.asset.version = "2.0";
  b.model.asset.generator = "Blendcraft";
  tinygltf::Animation animation;
  animation.name = "Blendcraft";
  tinygltf::Scene scene;
  for (const GltfMesh& m : meshes) {
    scene.nodes.push_back(static_cast<int>(b.model.nodes.size()));
    bool shaped = false;
    if (!AddMesh(b, m, static_cast<int>(b.model.nodes.size()), animation, error, shaped)) {
      if (!shaped) error = "cannot write " + path + ": " + error;
      return false;
    }
  }
  b.model.scenes.push_back(scene);
  b.model.defaultScene = 0;
  if (!animation.channels.empty()) b.model.animations.push_back(animation);
  // The library lays out the document; the buffer's bytes go beside it as they
  // are, in the binary chunk of a .glb or in the .bin of a .gltf.
  tinygltf::TinyGLTF gltf;
  std::ostringstream out;
  if (!gltf.WriteGltfSceneToStream(&b.model, out, ext == ".gltf", false)) {
    error = "cannot write " + path + ": the glTF library could not lay out the file";
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(out.str(), nullptr, false);
  if (doc.is_discarded() || !doc.contains("buffers")) {
    error = "cannot write " + path + ": the glTF library wrote no buffer";
    return false;
  }
  if (ext == ".glb") {
    doc["buffers"][0] = {{"byteLength", b.bin.size()}};
    std::string json = JsonText(doc);
    json.resize((json.size() + 3) / 4 * 4, ' ');
    b.bin.resize((b.bin.size() + 3) / 4 * 4, '\0');
    const std::string_view bin(b.bin.data(), b.bin.size());
    std::string head;
    auto put32 = [&head](std::size_t v) {
      for (int i = 0; i < 4; ++i) head += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    head += "glTF";
    put32(2);
    put32(12 + 8 + json.size() + 8 + b.bin.size());
    put32(json.size());
    head += "JSON";
    head += json;
    put32(b.bin.size());
    head += std::string("BIN\0", 4);
    return WriteFileWhole(path, {head, bin}, error);
  }
  std::string binName = fs::path(path).stem().string() + ".bin";
  doc["buffers"][0] = {{"byteLength", b.bin.size()}, {"uri", UriOf(binName)}};
  std::string binPath = (fs::path(path).parent_path() / binName).string();
  if (!WriteFileWhole(binPath, {std::string_view(b.bin.data(), b.bin.size())}, error)) return false;
  return WriteFileWhole(path, JsonText(doc, 2) + "\n", error);
}
