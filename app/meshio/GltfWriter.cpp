// Writing glTF files: one buffer holding every array, a node and mesh per mesh,
// and one animation with a weights channel per mesh that has targets.
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/io/FileBytes.h"
#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/GltfVertexCopies.h"
#include "host/ParallelFor.h"

namespace fs = std::filesystem;

namespace {

// Builds a glTF document and its single binary buffer from meshes in the host's axes.
// WriteGltfFile has AddMesh append each mesh to a shared Builder, which collects the bytes in bin
// and the views and accessors describing them in a tinygltf model. Points turns positions and
// normals to the file's axes through ToFile, so (1, 2, 3) becomes (1, 3, -2). The library then
// lays out the JSON alone, and WriteGltfFile puts in the real buffer entry and writes the bytes
// itself. No file is touched until the meshes have been accepted.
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

// Lays a view's bytes at at once the file's place is known; false with error
// when they cannot be made.
using ViewFill = std::function<bool(char* at, std::string& error)>;

// The most characters a finite number takes in the document's JSON text: 17
// digits, a sign, a point, and an exponent of three digits with its sign.
constexpr std::size_t kMostNumberText = 24;

// The file is laid out first, every view placed and every accessor made, and
// its arrays filled after, in order, straight into the file's own bytes: the
// document's size is known (but for the bounds that filling finds) before the
// buffer's first byte is made, and a .glb's document comes before its buffer.
class Builder {
 public:
  // The one buffer that the views name as 0. Its data stays empty in the model, as the bytes are
  // held in bin.
  Builder() { model.buffers.emplace_back(); }

  // A buffer view of size bytes after the last, 4-byte aligned as every
  // accessor needs; fill lays its bytes.
  int View(std::size_t size, int target, ViewFill fill) {
    const std::size_t at = (bytes + 3) / 4 * 4;
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = at;
    view.byteLength = size;
    view.target = target;
    model.bufferViews.push_back(view);
    steps.push_back({at, size, std::move(fill)});
    bytes = at + size;
    return static_cast<int>(model.bufferViews.size()) - 1;
  }
  // Work that the fills after it need, done in its turn among them.
  void Step(std::function<bool(std::string& error)> work) {
    steps.push_back({bytes, 0, [work = std::move(work)](char*, std::string& error) { return work(error); }});
  }

  int View(const void* from, std::size_t size, int target) {
    return View(size, target, [from, size](char* at, std::string&) {
      std::memcpy(at, from, size);
      return true;
    });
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

  // count points in the file's axes, with the bounds glTF asks of positions
  // when bounds; makePoint(), called when the view is filled, gives the
  // function point(i) of each. Laid out over the host's pool, each block's
  // bounds gathered after (minima and maxima are exact in any order). With
  // notFinite given, a point that is not finite fails the fill with it.
  template <class MakePoint>
  int Points(std::size_t count, bool bounds, std::string notFinite, MakePoint makePoint) {
    const auto accessor = model.accessors.size();
    const int view = View(count * 3 * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER,
                          [this, count, bounds, accessor, notFinite, makePoint](char* bin, std::string& error) {
      auto point = makePoint();
      auto* at = reinterpret_cast<float*>(bin);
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
      if (!notFinite.empty() && !allFinite) {
        error = notFinite;
        return false;
      }
      if (bounds && count > 0) {
        std::vector<double>& min = model.accessors[accessor].minValues;
        std::vector<double>& max = model.accessors[accessor].maxValues;
        min = {INFINITY, INFINITY, INFINITY};
        max = {-INFINITY, -INFINITY, -INFINITY};
        for (const auto& bx : box)
          for (std::size_t j = 0; j < 3; ++j) min[j] = std::min(min[j], static_cast<double>(bx[j])), max[j] = std::max(max[j], static_cast<double>(bx[j + 3]));
      }
      return true;
    });
    // The bounds stand as zeros until the fill finds them.
    std::vector<double> none(bounds && count > 0 ? 3 : 0, 0.0);
    unbounded += 2 * none.size();
    return Accessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, none, none);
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

  // The buffer's size once filled.
  std::size_t Bytes() const { return bytes; }
  // Fills the buffer's size bytes at bin (and the gaps and the rest of room with
  // zeros), step by step in order; false at the first that fails.
  bool Fill(char* bin, std::size_t room, std::string& error) {
    std::size_t end = 0;
    for (const Laid& s : steps) {
      if (s.size == 0) {
        if (!s.fill(nullptr, error)) return false;
        continue;
      }
      std::memset(bin + end, 0, s.at - end);
      if (!s.fill(bin + s.at, error)) return false;
      end = s.at + s.size;
    }
    if (room > end) std::memset(bin + end, 0, room - end);
    return true;
  }

  tinygltf::Model model;
  // Numbers of bounds not found yet, standing as zeros in the model.
  std::size_t unbounded = 0;
  // What the fills read and the model does not hold: each mesh's copies, and the
  // shape of the target being filled.
  std::deque<GltfVertexCopies> copies;
  Mesh shape;
  // Set when a fill failed with an error of a target shape's own.
  bool shaped = false;

 private:
  struct Laid {
    std::size_t at, size;
    ViewFill fill;
  };
  std::vector<Laid> steps;
  std::size_t bytes = 0;
};

// Whether every point of each array is finite, the arrays checked together in
// one pass over the host's pool (each a wake-up and a wait of every thread).
std::vector<bool> FiniteEach(const std::vector<std::pair<const Point3*, std::size_t>>& arrays) {
  std::size_t most = 0;
  for (const auto& [points, count] : arrays) most = std::max(most, count);
  std::vector<std::atomic<bool>> finite(arrays.size());
  for (std::atomic<bool>& f : finite) f = true;
  ParallelFor(static_cast<int>(most), 65536, [&](int begin, int end) {
    for (std::size_t a = 0; a < arrays.size(); ++a) {
      const Point3* points = arrays[a].first;
      bool all = true;
      for (auto i = static_cast<std::size_t>(begin); i < std::min(arrays[a].second, static_cast<std::size_t>(end)); ++i)
        all &= std::isfinite(points[i].x) && std::isfinite(points[i].y) && std::isfinite(points[i].z);
      if (!all) finite[a] = false;
    }
  });
  return std::vector<bool>(finite.begin(), finite.end());
}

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
// that holds them all; laid out over the host's pool. value is called as the
// record is laid out too.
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
  const int view = b.View(count * size, 0, [count, size, value](char* bytes, std::string&) {
    auto* at = reinterpret_cast<unsigned char*>(bytes);
    ParallelFor(static_cast<int>(count), 65536, [&](int begin, int end) {
      for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) {
        const std::uint32_t v = value(i);
        for (std::size_t k = 0; k < size; ++k) at[size * i + k] = static_cast<unsigned char>(v >> (8 * k));
      }
    });
    return true;
  });
  const int type = size == 4   ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT
                   : size == 2 ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                               : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  return b.Accessor(view, type, TINYGLTF_TYPE_SCALAR, count);
}

// Lays out m's node, mesh and weights channel, to be filled after; false with
// error.
bool AddMesh(Builder& b, const GltfMesh& m, int nodeIndex, tinygltf::Animation& animation, std::string& error) {
  const Mesh& base = m.base;
  const std::size_t n = base.verts.size();
  if (n == 0) {
    error = "mesh " + m.name + " has no vertices";
    return false;
  }
  // The base's positions and normals, and the targets' normals of the base's
  // count, in one check; the targets' positions are checked as they are filled.
  std::vector<std::pair<const Point3*, std::size_t>> checked{{base.verts.data(), n}, {m.normals.data(), m.normals.size()}};
  for (const GltfMorphTarget& t : m.targets)
    checked.emplace_back(t.normals.data(), t.normals.size() == m.normals.size() ? t.normals.size() : 0);
  const std::vector<bool> finite = FiniteEach(checked);
  if (!finite[0]) {
    error = "mesh " + m.name + " has a vertex that is not a finite position";
    return false;
  }
  GltfVertexCopies& copies = b.copies.emplace_back();
  if (!CopyVertices(m, copies, error)) return false;
  const std::size_t count = copies.hostOf.size();
  const bool hasNormals = !m.normals.empty() && finite[1];
  const std::uint32_t* hostOf = copies.hostOf.data();
  const std::uint32_t* normalOf = copies.normalOf.data();
  const Point3* verts = base.verts.data();
  const Point3* baseNormals = m.normals.data();
  const int position = b.Points(count, true, "", [verts, hostOf] { return [verts, hostOf](std::size_t i) { return verts[hostOf[i]]; }; });
  // Each glTF vertex's normal, or +Z for a vertex on no face.
  const int normal = !hasNormals ? -1 : b.Points(count, false, "", [baseNormals, normalOf] {
    return [baseNormals, normalOf](std::size_t i) {
      return normalOf[i] == GltfVertexCopies::kNone ? Point3(0, 0, 1) : baseNormals[normalOf[i]];
    };
  });
  const int uv = copies.uvs.empty() ? -1 : b.Floats(copies.uvs.data(), copies.uvs.size(), TINYGLTF_TYPE_VEC2, count, false);
  std::vector<std::map<std::string, int>> targets;
  tinygltf::Value::Array names, sources;
  for (std::size_t ti = 0; ti < m.targets.size(); ++ti) {
    const GltfMorphTarget& t = m.targets[ti];
    const Point3* positions = t.positions.data();
    const Point3* normals = t.normals.empty() ? nullptr : t.normals.data();
    const std::string notFinite = "morph target " + t.name + " of " + m.name + " does not have one finite delta per vertex";
    // Every vertex has a copy at its own index, so the copies' deltas are all of them.
    if ((!t.shape && t.positions.size() != n) ||
        (normals && (t.normals.size() != m.normals.size() || !finite[2 + ti]))) {
      error = notFinite;
      return false;
    }
    std::map<std::string, int> target;
    if (t.shape) {
      // A shape's deltas are made as they are laid out, one shape held at a time.
      b.Step([&b, &t, n, notFinite](std::string& why) {
        b.shape = Mesh();
        if (!t.shape(b.shape, why)) {
          b.shaped = true;
          return false;
        }
        if (b.shape.verts.size() == n) return true;
        why = notFinite;
        return false;
      });
      target["POSITION"] = b.Points(count, true, notFinite, [&b, verts, hostOf] {
        const Point3* to = std::as_const(b.shape.verts).data();
        return [verts, to, hostOf](std::size_t i) { return ExactDelta(verts[hostOf[i]], to[hostOf[i]]); };
      });
    } else {
      target["POSITION"] = b.Points(count, true, notFinite, [positions, hostOf] {
        return [positions, hostOf](std::size_t i) { return positions[hostOf[i]]; };
      });
    }
    if (normals && hasNormals)
      target["NORMAL"] = b.Points(count, false, "", [normals, normalOf] {
        return [normals, normalOf](std::size_t i) {
          return normalOf[i] == GltfVertexCopies::kNone ? Point3(0, 0, 0) : normals[normalOf[i]];
        };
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
    own["smoothing"] = tinygltf::Value(NarrowAccessor(b, copies.faceOrder.size(), [faces, order](std::size_t i) { return faces[order[i]].smGroup; }));
    own["edges"] = tinygltf::Value(NarrowAccessor(b, copies.faceOrder.size(), [faces, order](std::size_t i) { return faces[order[i]].flags & 0xFFFFu; }));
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

// The document's JSON text with the buffer given its length (and uri, for a
// .gltf); false when the library could not lay it out.
bool DocumentText(tinygltf::Model& model, bool glb, std::size_t bytes, const std::string& uri, std::string& text) {
  // The library lays out the document; the buffer's bytes go beside it as they
  // are, in the binary chunk of a .glb or in the .bin of a .gltf.
  tinygltf::TinyGLTF gltf;
  std::ostringstream out;
  if (!gltf.WriteGltfSceneToStream(&model, out, !glb, false)) return false;
  nlohmann::json doc = nlohmann::json::parse(out.str(), nullptr, false);
  if (doc.is_discarded() || !doc.contains("buffers")) return false;
  doc["buffers"][0] = {{"byteLength", bytes}};
  if (!glb) doc["buffers"][0]["uri"] = uri;
  text = glb ? JsonText(doc) : JsonText(doc, 2) + "\n";
  return true;
}

std::size_t Padded(std::size_t bytes) { return (bytes + 3) / 4 * 4; }

void Put32(char* at, std::size_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

bool WriteGltfFile(const std::string& path, const std::vector<GltfMesh>& meshes, std::string& error, FileBytesWay way) {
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
    if (!AddMesh(b, m, static_cast<int>(b.model.nodes.size()), animation, error)) {
      error = "cannot write " + path + ": " + error;
      return false;
    }
  }
  b.model.scenes.push_back(scene);
  b.model.defaultScene = 0;
  if (!animation.channels.empty()) b.model.animations.push_back(animation);
  const bool glb = ext == ".glb";
  const std::string unlaid = "cannot write " + path + ": the glTF library could not lay out the file";
  const std::string binName = fs::path(path).stem().string() + ".bin";
  const std::string binPath = glb ? path : (fs::path(path).parent_path() / binName).string();
  // A .glb's document comes first: its room is the document's text as laid out,
  // every bound still to find given the most a number's text takes, the rest
  // padded with spaces as the format allows.
  std::string text;
  if (glb && !DocumentText(b.model, true, b.Bytes(), "", text)) {
    error = unlaid;
    return false;
  }
  const std::size_t zeroText = JsonText(nlohmann::json(0.0)).size();
  const std::size_t room = glb ? Padded(text.size() + b.unbounded * (kMostNumberText - zeroText)) : 0;
  const std::size_t head = glb ? 12 + 8 + room + 8 : 0, binBytes = glb ? Padded(b.Bytes()) : b.Bytes();
  FileBytes out(binPath, head + binBytes, way);
  if (out.Failed()) {
    error = out.Error();
    return false;
  }
  char* bytes = out.Bytes();
  if (!b.Fill(bytes + head, binBytes, error)) {
    if (!b.shaped) error = "cannot write " + path + ": " + error;
    return false;
  }
  if (!DocumentText(b.model, glb, b.Bytes(), UriOf(binName), text)) {
    error = unlaid;
    return false;
  }
  if (!glb) return out.Commit(error) && WriteFileWhole(path, text, error);
  if (text.size() > room) {
    error = "cannot write " + path + ": the document outgrew the room laid out for it";
    return false;
  }
  std::memcpy(bytes, "glTF", 4);
  Put32(bytes + 4, 2);
  Put32(bytes + 8, head + binBytes);
  Put32(bytes + 12, room);
  std::memcpy(bytes + 16, "JSON", 4);
  std::memcpy(bytes + 20, text.data(), text.size());
  std::memset(bytes + 20 + text.size(), ' ', room - text.size());
  Put32(bytes + 20 + room, binBytes);
  std::memcpy(bytes + 24 + room, "BIN\0", 4);
  return out.Commit(error);
}
