// Reading glTF files: tinygltf parses the document and gathers the buffers (its
// file access confined to the file's folder here), then every accessor used is
// checked against its buffer before a byte of it is read.
#include <tiny_gltf.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "app/io/WholeFile.h"
#include "app/meshio/GltfFile.h"

namespace fs = std::filesystem;

namespace {

// Turns the bytes of a glTF document into meshes in the host's axes. ReadGltfBytes gives tinygltf
// callbacks bound to one Folder, and Inside decides which buffer files they may open. After
// parsing, ReadMesh joins the primitives of a mesh into one vertex and face list, with Reader
// checking and copying accessors and FromFile turning the axes. A failure travels up as false plus
// a text, which ReadGltfBytes prefixes with the file's name. The caller's list is replaced after
// the last mesh has succeeded.
Point3 FromFile(const Point3& p) { return Point3(p.x, -p.z, p.y); }

// The file access tinygltf gets: files inside the folder of the file read.
struct Folder {
  // Has no trailing slash unless it is the root itself, because Inside appends "/" to it when
  // matching the start of a path.
  std::string base;  // canonical, as handed to the library
  // Set by Inside when it turns a path down and not cleared afterwards, so ReadGltfBytes can still
  // report the reason once the library has returned.
  std::string refusal;
};

// Decodes in a single pass, so "a%20b" gives "a b" (2 * 16 + 0 = 32, a space) while "%2520" gives
// "%20" and is not decoded again. A percent sign without two hex digits after it is copied as it
// stands.
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto hex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10); };
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The file a path the library asks for names, when it lies inside the folder.
bool Inside(const std::string& asked, Folder& folder, fs::path& file) {
  std::string uri = asked;
  // The library may ask with the folder already joined on; taking it off leaves the reference
  // relative, which the absolute path test below relies on.
  if (uri.rfind(folder.base + "/", 0) == 0) uri = uri.substr(folder.base.size() + 1);
  else if (uri.rfind("./", 0) == 0) uri = uri.substr(2);
  if (uri.find("://") != std::string::npos || uri.rfind("//", 0) == 0) {
    folder.refusal = "the buffer \"" + uri + "\" is on the network; only files beside the glTF file are read";
    return false;
  }
  std::string decoded = PercentDecoded(uri);
  std::error_code ec;
  // Resolves ".." and symbolic links in the part of the path that exists, so the comparison is
  // between real locations. The file itself need not exist for this to work.
  fs::path candidate = fs::weakly_canonical(fs::path(folder.base) / decoded, ec);
  fs::path root(folder.base);
  auto r = root.begin();
  auto c = candidate.begin();
  // Walks whole path components, not characters: with the folder /a/b, the path /a/bc/x.bin stops
  // at "b" against "bc", although its text begins the same way.
  for (; r != root.end() && c != candidate.end() && *r == *c; ++r, ++c) {
  }
  // The path is inside when the folder's components are used up and the candidate has some left.
  // For /a/b and "../c.bin" the candidate is /a/c.bin, so r stops at "b" and the path is refused;
  // a candidate equal to the folder is refused too.
  if (ec || decoded.empty() || fs::path(decoded).is_absolute() || r != root.end() || c == candidate.end()) {
    folder.refusal = "the buffer \"" + uri + "\" lies outside the glTF file's folder";
    return false;
  }
  file = candidate;
  return true;
}

// A refused path counts as not existing, but the call still leaves its reason in the Folder.
bool FileExistsIn(const std::string& asked, void* data) {
  fs::path file;
  std::error_code ec;
  return Inside(asked, *static_cast<Folder*>(data), file) && fs::is_regular_file(file, ec);
}

// Takes the place of the library's own path expansion, so Inside sees the path without "~" or
// variables replaced.
std::string AsIs(const std::string& path, void*) { return path; }

// Checks the path again rather than relying on an earlier FileExistsIn call, and opens the
// resolved path, not the one asked for.
bool ReadWholeFileIn(std::vector<unsigned char>* out, std::string* err, const std::string& asked, void* data) {
  auto& folder = *static_cast<Folder*>(data);
  fs::path file;
  if (!Inside(asked, folder, file)) {
    *err = folder.refusal;
    return false;
  }
  std::string bytes, error;
  if (!ReadFileWhole(file.string(), bytes, error)) {
    *err = error;
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// The callback set has a slot for writing; reading has no use for it, so a call fails with a text.
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  *err = "no writing while reading";
  return false;
}

// Copies accessors out of a parsed model. It holds references to the model and to the caller's
// error text, so both must outlive it. Floats and Indices go through Locate before reading a byte,
// and a false return means error has been set.
class Reader {
 public:
  Reader(const tinygltf::Model& m, std::string& e) : model(m), error(e) {}

  // The elements of accessor index, each comps floats (components of type float
  // only), checked against their buffer.
  bool Floats(int index, int comps, std::vector<float>& out, const std::string& what) {
    const tinygltf::Accessor* a = nullptr;
    const unsigned char* bytes = nullptr;
    std::size_t stride = 0;
    if (!Locate(index, comps, 4, what, a, bytes, stride)) return false;
    // Locate has measured the elements with four bytes per component; this makes sure those bytes
    // really are floats before they are copied.
    if (a->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a->normalized)
      return Fail(what + " is not of floats");
    out.resize(a->count * static_cast<std::size_t>(comps));
    // Elements may be interleaved with other data, so the source advances by stride while the
    // output is packed. Copying with memcpy also puts no demand on the alignment of the bytes.
    for (std::size_t i = 0; i < a->count; ++i)
      std::memcpy(&out[i * static_cast<std::size_t>(comps)], bytes + i * stride, 4 * static_cast<std::size_t>(comps));
    // NaN and infinity are stopped here, so later comparisons, such as the one for increasing
    // times, work on ordinary numbers.
    for (float v : out)
      if (!std::isfinite(v)) return Fail(what + " holds a number that is not finite");
    return true;
  }

  bool Indices(int index, std::vector<std::uint32_t>& out, const std::string& what) {
    // The component type is needed to know the element size before Locate can run, so the index
    // has to be checked here first.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return Fail(what + " names no accessor");
    int type = model.accessors[static_cast<std::size_t>(index)].componentType;
    std::size_t size = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                       : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                       : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                         : 0;
    if (!size) return Fail(what + " are not unsigned integers");
    const tinygltf::Accessor* a = nullptr;
    const unsigned char* bytes = nullptr;
    std::size_t stride = 0;
    if (!Locate(index, 1, size, what, a, bytes, stride)) return false;
    out.resize(a->count);
    for (std::size_t i = 0; i < a->count; ++i) {
      const unsigned char* p = bytes + i * stride;
      std::uint32_t v = 0;
      // Multi-byte values in glTF are little-endian: the bytes 0x34 0x12 make 0x1234.
      if (size == 1) v = p[0];
      else if (size == 2) v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
      else std::memcpy(&v, p, 4);
      out[i] = v;
    }
    return true;
  }

  // Returns false so that a check can set the text and leave in one statement.
  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

 private:
  bool Locate(int index, int comps, std::size_t componentSize, const std::string& what, const tinygltf::Accessor*& a,
              const unsigned char*& bytes, std::size_t& stride) {
    // The checks go from accessor to view to buffer, each index tested before it is followed. On
    // success bytes points at the first element inside the model's own buffer, so it is valid
    // while the model is unchanged.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return Fail(what + " names no accessor");
    a = &model.accessors[static_cast<std::size_t>(index)];
    int want = comps == 1 ? TINYGLTF_TYPE_SCALAR : comps == 2 ? TINYGLTF_TYPE_VEC2 : comps == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4;
    if (a->type != want) return Fail(what + " has elements of another type");
    if (a->sparse.isSparse) return Fail(what + " is sparse, which is not read");
    if (a->bufferView < 0 || static_cast<std::size_t>(a->bufferView) >= model.bufferViews.size())
      return Fail(what + " has no buffer view");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a->bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
      return Fail(what + "'s buffer view names no buffer");
    const auto& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // The offset is compared first so that the subtraction cannot wrap below zero; the accessor
    // check further down is ordered the same way.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
      return Fail(what + "'s buffer view leaves its buffer");
    const std::size_t element = componentSize * static_cast<std::size_t>(comps);
    // A stride of 0 means tightly packed elements. One smaller than an element would make
    // neighbours overlap, and 252 is the largest glTF permits.
    stride = view.byteStride ? view.byteStride : element;
    if (stride < element || stride > 252) return Fail(what + " has a byte stride of " + std::to_string(view.byteStride));
    if (a->count == 0) return Fail(what + " is empty");
    // Divides instead of multiplying so a huge count cannot overflow. With a view of 100 bytes,
    // offset 4, element 12 and stride 16, (100 - 4 - 12) / 16 = 5, so count may be up to 6; the
    // last element ends at byte 96 and need not fill its stride.
    if (a->byteOffset > view.byteLength || element > view.byteLength - a->byteOffset ||
        (a->count - 1) > (view.byteLength - a->byteOffset - element) / stride)
      return Fail(what + ": " + std::to_string(a->count) + " elements leave its buffer view");
    bytes = data.data() + view.byteOffset + a->byteOffset;
    return true;
  }

  const tinygltf::Model& model;
  std::string& error;
};

// Serves positions and morph deltas alike: the axis change is a pure rotation, with no offset that
// would spoil a delta.
std::vector<Point3> PointsOf(const std::vector<float>& flat) {
  std::vector<Point3> points(flat.size() / 3);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = FromFile(Point3(flat[3 * i], flat[3 * i + 1], flat[3 * i + 2]));
  return points;
}

// Appends each primitive's vertices, faces, texture coordinates and target deltas in the same
// order, so one vertex number fits all these lists. On failure out may be partly filled and is to
// be dropped.
bool ReadMesh(const tinygltf::Model& model, std::size_t index, GltfMesh& out, std::string& error) {
  Reader r(model, error);
  const tinygltf::Mesh& mesh = model.meshes[index];
  const std::string name = mesh.name.empty() ? "mesh " + std::to_string(index) : mesh.name;
  out.name = name;
  if (mesh.primitives.empty()) return r.Fail(name + " has no primitives");
  std::vector<Point3> verts;
  std::vector<Face> faces;
  std::vector<Point3> uvs;
  bool textured = true;
  // The first primitive sets the number of targets. The others must match it, since each target's
  // deltas are joined across primitives into one list.
  std::size_t numTargets = mesh.primitives.front().targets.size();
  std::vector<std::vector<Point3>> targets(numTargets);
  for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
    const tinygltf::Primitive& prim = mesh.primitives[p];
    const std::string what = name + " primitive " + std::to_string(p);
    // A mode of -1 means the file gave none, for which glTF's default is triangles.
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
      return r.Fail(what + " has mode " + std::to_string(prim.mode) + "; only triangles (mode 4) are read");
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return r.Fail(what + " has no POSITION");
    std::vector<float> flat;
    if (!r.Floats(pos->second, 3, flat, what + " POSITION")) return false;
    std::vector<Point3> points = PointsOf(flat);
    const std::size_t first = verts.size(), n = points.size();
    // Keeps the total well within an int, which setNumVerts is given below.
    if (first + n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return r.Fail(name + " has too many vertices");
    std::vector<std::uint32_t> indices;
    if (prim.indices >= 0) {
      if (!r.Indices(prim.indices, indices, what + " indices")) return false;
    } else {
      // Without indices the vertices are taken in order, three to a triangle.
      indices.resize(n);
      for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3) return r.Fail(what + " has " + std::to_string(indices.size()) + " indices, not whole triangles");
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      Face f;
      for (std::size_t k = 0; k < 3; ++k) {
        if (indices[i + k] >= n)
          return r.Fail(what + " index " + std::to_string(i + k) + " names vertex " + std::to_string(indices[i + k]) + " of " + std::to_string(n));
        // Indices count from the primitive's own first vertex. If primitive 0 has 4 vertices,
        // index 2 of primitive 1 becomes vertex 6.
        f.v[k] = static_cast<DWORD>(first + indices[i + k]);
      }
      faces.push_back(f);
    }
    auto uv = prim.attributes.find("TEXCOORD_0");
    std::vector<float> flatUv;
    // Looks at the component type first, because texture coordinates stored as integers make the
    // mesh untextured instead of failing the read.
    if (uv != prim.attributes.end() && model.accessors.size() > static_cast<std::size_t>(std::max(uv->second, 0)) &&
        uv->second >= 0 && model.accessors[static_cast<std::size_t>(uv->second)].componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
      if (!r.Floats(uv->second, 2, flatUv, what + " TEXCOORD_0")) return false;
      if (flatUv.size() != 2 * n) return r.Fail(what + " TEXCOORD_0 does not have one element per vertex");
      for (std::size_t i = 0; i < n; ++i) uvs.emplace_back(flatUv[2 * i], 1.0f - flatUv[2 * i + 1], 0.0f);
    } else {
      // One primitive without usable coordinates leaves the whole mesh without them, as uvs would
      // no longer line up with the vertices.
      textured = false;
    }
    if (prim.targets.size() != numTargets)
      return r.Fail(what + " has " + std::to_string(prim.targets.size()) + " morph targets, primitive 0 " + std::to_string(numTargets));
    for (std::size_t t = 0; t < numTargets; ++t) {
      auto tp = prim.targets[t].find("POSITION");
      if (tp == prim.targets[t].end()) {
        // A target may leave a primitive's positions alone; zero deltas keep the list one per
        // vertex.
        targets[t].insert(targets[t].end(), n, Point3(0, 0, 0));
        continue;
      }
      std::vector<float> delta;
      if (!r.Floats(tp->second, 3, delta, what + " morph target " + std::to_string(t))) return false;
      if (delta.size() != 3 * n)
        return r.Fail(what + " morph target " + std::to_string(t) + " has " + std::to_string(delta.size() / 3) +
                      " vertices, the primitive " + std::to_string(n));
      std::vector<Point3> d = PointsOf(delta);
      targets[t].insert(targets[t].end(), d.begin(), d.end());
    }
    verts.insert(verts.end(), points.begin(), points.end());
  }
  out.base = Mesh();
  out.base.setNumVerts(static_cast<int>(verts.size()));
  for (std::size_t i = 0; i < verts.size(); ++i) out.base.verts[i] = verts[i];
  out.base.faces.Edit() = std::move(faces);
  if (textured && !uvs.empty()) {
    out.base.tVerts.Edit() = std::move(uvs);
    // The texture vertices were gathered in vertex order, so the texture faces repeat the vertex
    // numbers of the faces.
    std::vector<TVFace> tv(out.base.faces.size());
    for (std::size_t f = 0; f < tv.size(); ++f)
      for (int k = 0; k < 3; ++k) tv[f].t[k] = out.base.faces[f].v[k];
    out.base.tvFace.Edit() = std::move(tv);
  }
  // The library's Value asserts its kind on every read: look before reading.
  static const tinygltf::Value none;
  // The reference falls back to a static null value, which fails the IsArray test below and
  // outlives the expression.
  const tinygltf::Value& names = mesh.extras.IsObject() && mesh.extras.Has("targetNames") ? mesh.extras.Get("targetNames") : none;
  for (std::size_t t = 0; t < numTargets; ++t) {
    GltfMorphTarget target;
    if (names.IsArray() && t < names.ArrayLen() && names.Get(static_cast<int>(t)).IsString())
      target.name = names.Get(static_cast<int>(t)).Get<std::string>();
    // Missing, non-text and empty names get a number counted from 1, so the first target of "Head"
    // is "Head target 1".
    if (target.name.empty()) target.name = name + " target " + std::to_string(t + 1);
    target.positions = std::move(targets[t]);
    out.targets.push_back(std::move(target));
  }
  // The weights animation of the first node holding the mesh.
  int node = -1;
  for (std::size_t i = 0; i < model.nodes.size() && node < 0; ++i)
    if (model.nodes[i].mesh == static_cast<int>(index)) node = static_cast<int>(i);
  for (const tinygltf::Animation& anim : model.animations)
    for (const tinygltf::AnimationChannel& ch : anim.channels) {
      // The test on out.times makes the first matching channel win across the animations; later
      // ones are passed over. It can serve as the mark because Locate refuses an empty accessor,
      // so a channel that was read leaves at least one time.
      if (node < 0 || ch.target_node != node || ch.target_path != "weights" || !out.times.empty()) continue;
      const std::string what = name + "'s weights animation";
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size()) return r.Fail(what + " names no sampler");
      const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
      std::vector<float> times, values;
      if (!r.Floats(s.input, 1, times, what + " input") || !r.Floats(s.output, 1, values, what + " output")) return false;
      // Equal neighbouring times fail as well, so each key has a time of its own.
      for (std::size_t i = 1; i < times.size(); ++i)
        if (!(times[i] > times[i - 1])) return r.Fail(what + " has times that do not increase");
      const bool cubic = s.interpolation == "CUBICSPLINE";
      // A cubic key stores in-tangents, values and out-tangents, each one per target. With 2
      // targets that is 6 numbers a key, and the values of key 1 are at 1 * 6 + 2 = 8 and 9. The
      // tangents are dropped, and such keys are then marked as linear.
      const std::size_t per = numTargets * (cubic ? 3 : 1);
      if (numTargets == 0 || values.size() != times.size() * per)
        return r.Fail(what + " has " + std::to_string(values.size()) + " weights for " + std::to_string(times.size()) +
                      " times of " + std::to_string(numTargets) + " targets");
      out.weights.clear();
      for (std::size_t i = 0; i < times.size(); ++i)
        for (std::size_t t = 0; t < numTargets; ++t) out.weights.push_back(values[i * per + (cubic ? numTargets : 0) + t]);
      out.times = std::move(times);
      out.step = s.interpolation == "STEP";
    }
  // Default weights become a single key at time 0, but only when there is one for each target;
  // otherwise the mesh has no keys.
  if (out.times.empty() && numTargets > 0 && mesh.weights.size() == numTargets) {
    out.times.push_back(0.0f);
    for (double w : mesh.weights) out.weights.push_back(static_cast<float>(w));
  }
  return true;
}

}  // namespace

bool ReadGltfBytes(const std::string& bytes, const std::string& name, std::vector<GltfMesh>& meshes, std::string& error) {
  std::error_code ec;
  Folder folder;
  fs::path parent = fs::path(name).parent_path();
  // A bare file name has no parent path, so the current folder stands in for it.
  folder.base = fs::weakly_canonical(parent.empty() ? fs::path(".") : parent, ec).string();
  while (folder.base.size() > 1 && folder.base.back() == '/') folder.base.pop_back();
  tinygltf::TinyGLTF gltf;
  // The callbacks keep a pointer to folder, which therefore has to live until loading is done.
  gltf.SetFsCallbacks(tinygltf::FsCallbacks{FileExistsIn, AsIs, ReadWholeFileIn, NoWrite, &folder});
  tinygltf::Model model;
  std::string err, warn;
  bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
  // The library takes the size as an unsigned int; a larger one would be cut short by the casts
  // below.
  if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
    error = name + ": too large to read";
    return false;
  }
  bool ok = binary ? gltf.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<unsigned int>(bytes.size()), folder.base)
                   : gltf.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                              folder.base);
  if (!ok) {
    // A refusal explains more than the library's own text, of which just the first line is kept.
    std::string why = !folder.refusal.empty() ? folder.refusal : err.substr(0, err.find('\n'));
    error = name + ": " + (why.empty() ? "not a glTF file" : why);
    return false;
  }
  // The library can finish loading although a callback refused a file, so the refusal is checked
  // on success too.
  if (!folder.refusal.empty()) {
    error = name + ": " + folder.refusal;
    return false;
  }
  if (model.meshes.empty()) {
    error = name + ": holds no mesh";
    return false;
  }
  std::vector<GltfMesh> read(model.meshes.size());
  for (std::size_t i = 0; i < model.meshes.size(); ++i)
    if (!ReadMesh(model, i, read[i], error)) {
      error = name + ": " + error;
      return false;
    }
  meshes = std::move(read);
  return true;
}

bool ReadGltfFile(const std::string& path, std::vector<GltfMesh>& meshes, std::string& error) {
  std::string bytes;
  if (!ReadFileWhole(path, bytes, error)) return false;
  return ReadGltfBytes(bytes, path, meshes, error);
}
