// Reading glTF files: tinygltf parses the document and gathers the buffers (its
// file access confined to the file's folder here), then every accessor used is
// checked against its buffer before a byte of it is read.
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "app/io/JsonParse.h"
#include "app/io/WholeFile.h"
#include "app/meshio/GltfAccessors.h"
#include "app/meshio/GltfAnimations.h"
#include "app/meshio/GltfCompression.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/GltfNodes.h"
#include "app/meshio/GltfOwnMesh.h"

namespace fs = std::filesystem;

namespace {

// Turns the bytes of a .gltf or .glb document into one GltfMesh per mesh instance, in the host's
// axes: FromFile takes (1, 2, 3) to (1, -3, 2). ReadGltfBytes drives it: the JSON is checked,
// tinygltf parses it through file callbacks held to one folder, and the document's cross
// references and memory cost are checked. Only then does a MeshReader build each instance. The
// later steps index the model on the strength of the earlier checks, so their order matters.
// Results reach the caller only when every instance was read.
Point3 FromFile(const Point3& p) { return Point3(p.x, -p.z, p.y); }

// The file access tinygltf gets: files inside the folder of the file read.
struct Folder {
  std::string base;  // canonical, as handed to the library
  // Set by Inside whenever it turns a path down and never cleared. ReadGltfBytes reports it ahead
  // of the library's own error.
  std::string refusal;
};

// Decodes in a single pass: "%20" becomes a space, while "%2541" becomes "%41" and is not decoded
// again. A percent sign without two hex digits after it is kept as it stands.
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Meant for characters isxdigit has accepted: "2F" gives 2 * 16 + 15 = 47, a slash. The casts
    // are needed because the cctype functions are undefined for negative char values.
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
  // The library may ask with the folder put in front; removing it leaves the path as the document
  // wrote it, for the tests and messages below.
  if (uri.rfind(folder.base + "/", 0) == 0) uri = uri.substr(folder.base.size() + 1);
  else if (uri.rfind("./", 0) == 0) uri = uri.substr(2);
  if (uri.find("://") != std::string::npos || uri.rfind("//", 0) == 0) {
    folder.refusal = "the buffer \"" + uri + "\" is on the network; only files beside the glTF file are read";
    return false;
  }
  // Decoding comes before the path is resolved, so an encoded ".." is resolved like a plain one.
  // With the folder /m/a, "%2e%2e/b.bin" becomes /m/b.bin and is refused.
  std::string decoded = PercentDecoded(uri);
  // A C-style file call would stop at the zero and open a different name from the one checked.
  if (std::size_t zero = decoded.find('\0'); zero != std::string::npos) {
    folder.refusal = "the buffer \"" + decoded.substr(0, zero) + "\\0...\" holds a zero byte";
    return false;
  }
  std::error_code ec;
  // Resolves ".." and symbolic links as far as the path exists, so the comparison below sees where
  // it really leads.
  fs::path candidate = fs::weakly_canonical(fs::path(folder.base) / decoded, ec);
  fs::path root(folder.base);
  auto r = root.begin();
  auto c = candidate.begin();
  // Compared component by component: a plain string prefix test would take /m/ab for something
  // inside /m/a.
  for (; r != root.end() && c != candidate.end() && *r == *c; ++r, ++c) {
  }
  // The whole root must have matched, and something must be left after it, or the path names the
  // folder itself.
  if (ec || decoded.empty() || fs::path(decoded).is_absolute() || r != root.end() || c == candidate.end()) {
    folder.refusal = "the buffer \"" + uri + "\" lies outside the glTF file's folder";
    return false;
  }
  file = candidate;
  return true;
}

// The error_code overload keeps a file system failure from throwing through the library; it just
// counts as no such file.
bool FileExistsIn(const std::string& asked, void* data) {
  fs::path file;
  std::error_code ec;
  return Inside(asked, *static_cast<Folder*>(data), file) && fs::is_regular_file(file, ec);
}

// Leaves the path unexpanded, so Inside judges the text the library asks for.
std::string AsIs(const std::string& path, void*) { return path; }

// Repeats the Inside test itself instead of relying on an earlier FileExistsIn call, and opens the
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

// Fills the write slot of the callbacks with a function that fails, so loading a document cannot
// create a file.
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  *err = "no writing while reading";
  return false;
}

// The file's texture V is measured from the top; the host's from the bottom.
// The host value chosen is one whose flip gives the file's value back exactly.
float HostV(float fileV) {
  // For 0.25 the first probe, 0.75, already flips back exactly. For 1e-9 neither 1 nor its two
  // float neighbours do, so plain 1 is returned.
  float v = 1.0f - fileV;
  for (float probe : {v, std::nextafter(v, 2.0f), std::nextafter(v, -1.0f)})
    if (1.0f - probe == fileV) return probe;
  return v;
}

// The vertices, targets and texture coordinates a primitive's attribute
// accessors give; primitives naming the same accessors share them.
struct VertexSource {
  // In order: POSITION, TEXCOORD_0, NORMAL, then one POSITION per morph target, with -1 for an
  // absent one. Vertices relies on these places.
  std::vector<int> accessors;
  // Where this block starts in MeshReader's verts; added to a primitive's indices to get mesh-wide
  // ones.
  std::size_t first = 0;
};

// Builds one instance's mesh, and is good for a single Read, because Assemble moves the gathered
// arrays out. Those arrays run parallel: entry i of verts and of each target belongs to the same
// vertex, as do uvs and normals while their flags hold. It keeps references to the model,
// instance, output and error, which must outlive it.
class MeshReader {
 public:
  MeshReader(const tinygltf::Model& m, const GltfInstance& i, GltfMesh& o, std::string& e)
      : model(m), inst(i), out(o), r(m, e) {}

  // Assemble needs the arrays of all primitives, and GiveOwnMeshBack comes last because it
  // rewrites the finished faces, targets and weights. MeshInstances has already refused nodes that
  // name a missing mesh.
  bool Read() {
    const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(inst.mesh)];
    out.meshName = mesh.name.empty() ? "mesh " + std::to_string(inst.mesh) : mesh.name;
    out.name = out.meshName;
    if (inst.node >= 0 && !model.nodes[static_cast<std::size_t>(inst.node)].name.empty())
      out.name = model.nodes[static_cast<std::size_t>(inst.node)].name;
    if (mesh.primitives.empty()) return r.Fail(out.meshName + " has no primitives");
    // The first primitive sets the number of targets; Primitive refuses one that differs, since
    // each target must cover the whole mesh.
    numTargets = mesh.primitives.front().targets.size();
    targets.resize(numTargets);
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
      if (!Primitive(mesh.primitives[p], out.meshName + " primitive " + std::to_string(p))) return false;
    Assemble(mesh);
    return Animation(mesh) && GiveOwnMeshBack(model, mesh, primitiveFaces, r, out);
  }

 private:
  bool Primitive(const tinygltf::Primitive& prim, const std::string& what) {
    // -1 is the library's value for an unset mode, which glTF defines as triangles.
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
      return r.Fail(what + " has mode " + std::to_string(prim.mode) + "; only triangles (mode 4) are read");
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return r.Fail(what + " has no POSITION");
    if (prim.targets.size() != numTargets)
      return r.Fail(what + " has " + std::to_string(prim.targets.size()) + " morph targets, primitive 0 " +
                    std::to_string(numTargets));
    auto attribute = [&](const std::map<std::string, int>& set, const char* name) {
      auto it = set.find(name);
      return it == set.end() ? -1 : it->second;
    };
    // Taken before this primitive's faces are added, so it is the index of its first one, as
    // GiveOwnMeshBack expects.
    primitiveFaces.push_back(faces.size());
    VertexSource source;
    source.accessors = {pos->second, attribute(prim.attributes, "TEXCOORD_0"), attribute(prim.attributes, "NORMAL")};
    for (const auto& t : prim.targets) source.accessors.push_back(attribute(t, "POSITION"));
    // The whole list must match. Primitives with accessors {0, 1, 2} share one block, but {0, 1,
    // -1} gets its own even though the positions are the same.
    auto shared = std::find_if(sources.begin(), sources.end(),
                               [&](const VertexSource& v) { return v.accessors == source.accessors; });
    std::size_t first = verts.size(), n = r.Count(pos->second);
    if (shared != sources.end()) {
      first = shared->first;
    } else {
      source.first = first;
      // Vertices replaces n with the number of positions it read, and that is what the indices are
      // checked against.
      if (!Vertices(source.accessors, what, n)) return false;
      sources.push_back(source);
    }
    std::vector<std::uint32_t> indices;
    if (prim.indices >= 0) {
      if (!r.Indices(prim.indices, indices, what + " indices")) return false;
    } else {
      // Without an index accessor the vertices are taken in order, three to a triangle: 6 vertices
      // give 0 1 2 and 3 4 5.
      indices.resize(n);
      for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3) return r.Fail(what + " has " + std::to_string(indices.size()) + " indices, not whole triangles");
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      Face f;
      for (std::size_t k = 0; k < 3; ++k) {
        // Tested before first is added, so an index cannot reach into another primitive's
        // vertices. With first = 100 and n = 24, index 23 becomes vertex 123 and index 24 is
        // refused.
        if (indices[i + k] >= n)
          return r.Fail(what + " index " + std::to_string(i + k) + " names vertex " + std::to_string(indices[i + k]) +
                        " of " + std::to_string(n));
        f.v[k] = static_cast<DWORD>(first + indices[i + k]);
      }
      faces.push_back(f);
    }
    return true;
  }

  // Reads a primitive's own vertices: positions, texture coordinates, normals and
  // target deltas.
  bool Vertices(const std::vector<int>& acc, const std::string& what, std::size_t& n) {
    std::vector<float> flat;
    if (!r.Floats(acc[0], 3, flat, what + " POSITION")) return false;
    n = flat.size() / 3;
    // Checked before anything is appended, because Assemble passes the vertex count on as an int.
    if (verts.size() + n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2))
      return r.Fail(out.meshName + " has too many vertices");
    for (std::size_t i = 0; i < n; ++i) verts.push_back(Point(&flat[3 * i], true));
    if (acc[1] >= 0) {
      if (!r.Floats(acc[1], 2, flat, what + " TEXCOORD_0")) return false;
      // Texture faces reuse the vertex indices, so there must be exactly one coordinate pair per
      // vertex.
      if (flat.size() != 2 * n) return r.Fail(what + " TEXCOORD_0 does not have one element per vertex");
      for (std::size_t i = 0; i < n; ++i) uvs.emplace_back(flat[2 * i], HostV(flat[2 * i + 1]), 0.0f);
    } else {
      // One primitive without coordinates leaves the whole mesh without them: uvs no longer lines
      // up with verts, and Assemble ignores it.
      textured = false;
    }
    if (acc[2] >= 0) {
      if (!r.Floats(acc[2], 3, flat, what + " NORMAL")) return false;
      if (flat.size() != 3 * n) return r.Fail(what + " NORMAL does not have one element per vertex");
      for (std::size_t i = 0; i < n; ++i) normals.push_back(Normal(&flat[3 * i]));
    } else {
      // Normals are likewise all or nothing for the mesh.
      withNormals = false;
    }
    for (std::size_t t = 0; t < numTargets; ++t) {
      const int a = acc[3 + t];
      if (a < 0) {
        // A target that does not move this primitive still gets n zero deltas, so that later
        // primitives' deltas stay level with verts.
        targets[t].insert(targets[t].end(), n, Point3(0, 0, 0));
        continue;
      }
      if (!r.Floats(a, 3, flat, what + " morph target " + std::to_string(t))) return false;
      if (flat.size() != 3 * n)
        return r.Fail(what + " morph target " + std::to_string(t) + " has " + std::to_string(flat.size() / 3) +
                      " vertices, the primitive " + std::to_string(n));
      // Deltas are directions: the node's rotation and scale apply to them, its translation does
      // not.
      for (std::size_t i = 0; i < n; ++i) targets[t].push_back(Point(&flat[3 * i], false));
    }
    return true;
  }

  // Compared exactly. An identity transform leaves the file's floats free of any rounding from the
  // matrix arithmetic.
  bool Moved() const { return inst.world != kGltfIdentity; }

  // A position (or a delta) of the file in the host's axes, in the node's world.
  Point3 Point(const float* p, bool point) const {
    // The world matrix is in the file's axes, so it is applied before FromFile turns them; the
    // other order would give wrong positions.
    if (!Moved()) return FromFile(Point3(p[0], p[1], p[2]));
    auto w = Transformed(inst.world, {p[0], p[1], p[2]}, point);
    return FromFile(Point3(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])));
  }

  // A normal turns with the inverse transpose of the transform (its cofactors,
  // up to a scale), and keeps unit length.
  Point3 Normal(const float* p) const {
    if (!Moved()) return FromFile(Point3(p[0], p[1], p[2]));
    const GltfMatrix& m = inst.world;
    // Column-major storage: row 1, column 2 is m[9].
    auto at = [&](int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; };
    GltfMatrix c = kGltfIdentity;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        // Taking the next two rows and columns cyclically brings each cofactor's sign with it, so
        // no sign table is needed. A scale of (2, 1, 1) gives the diagonal (1, 2, 2), which tilts
        // the normal direction (1, 1, 0) to (1, 2, 0).
        int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (col + 1) % 3, c2 = (col + 2) % 3;
        c[static_cast<std::size_t>(col * 4 + row)] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
      }
    auto w = Transformed(c, {p[0], p[1], p[2]}, false);
    double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // A zero normal, or one that a flattening transform takes to zero, stays zero instead of
    // becoming NaN.
    if (len > 0)
      for (double& x : w) x /= len;
    return FromFile(Point3(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])));
  }

  // Covers the upper left 3 x 3 part; translation plays no role. A rotation gives 1 and a scale of
  // (-1, 1, 1) gives -1, the sign Assemble tests for mirroring.
  double Determinant() const {
    const GltfMatrix& m = inst.world;
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
  }

  // Moves the gathered arrays into out, so it must run once, after the last primitive.
  void Assemble(const tinygltf::Mesh& mesh) {
    // A mirroring transform turns the file's front faces to the back; the
    // corners are swapped so they stay in front.
    if (Moved() && Determinant() < 0)
      for (Face& f : faces) std::swap(f.v[1], f.v[2]);
    if (Moved())
      out.notes.push_back("node \"" + out.name + "\"'s transform (with its parents') is applied to its vertices");
    out.base = Mesh();
    out.base.setNumVerts(static_cast<int>(verts.size()));
    for (std::size_t i = 0; i < verts.size(); ++i) out.base.verts[i] = verts[i];
    if (textured && !uvs.empty()) {
      out.base.tVerts.Edit() = std::move(uvs);
      // Copied from the faces after the corner swap, so each corner keeps its texture point, and
      // before faces is moved away below.
      std::vector<TVFace> tv(faces.size());
      for (std::size_t f = 0; f < tv.size(); ++f)
        for (int k = 0; k < 3; ++k) tv[f].t[k] = faces[f].v[k];
      out.base.tvFace.Edit() = std::move(tv);
    }
    out.base.faces.Edit() = std::move(faces);
    if (withNormals) out.normals = std::move(normals);
    // The library's Value asserts its kind on every read: look before reading.
    static const tinygltf::Value none;
    const tinygltf::Value& names =
        mesh.extras.IsObject() && mesh.extras.Has("targetNames") ? mesh.extras.Get("targetNames") : none;
    for (std::size_t t = 0; t < numTargets; ++t) {
      GltfMorphTarget target;
      if (names.IsArray() && t < names.ArrayLen() && names.Get(static_cast<int>(t)).IsString())
        target.name = names.Get(static_cast<int>(t)).Get<std::string>();
      // A name that is missing, empty or not a string is replaced by a numbered one counting from
      // 1, such as "Head target 1".
      if (target.name.empty()) target.name = out.meshName + " target " + std::to_string(t + 1);
      target.positions = std::move(targets[t]);
      out.targets.push_back(std::move(target));
    }
  }

  // The node's weights animation, else its (or its mesh's) default weights at 0.
  bool Animation(const tinygltf::Mesh& mesh) {
    bool moving = false;
    for (const tinygltf::Animation& anim : model.animations)
      for (const tinygltf::AnimationChannel& ch : anim.channels) {
        // A mesh that no node holds has node -1 and takes no animation.
        if (inst.node < 0 || ch.target_node != inst.node) continue;
        if (ch.target_path != "weights") {
          moving = true;
          continue;
        }
        // The first weights channel for the node wins, across all animations; later ones are
        // skipped.
        if (!out.times.empty()) continue;
        if (!Sampler(anim, ch)) return false;
      }
    if (moving)
      out.notes.push_back("node \"" + out.name + "\"'s animation of its transform is not read; its transform at rest is");
    // The node's own weights take precedence over the mesh's, as glTF lays down.
    const std::vector<double>& defaults =
        inst.node >= 0 && !model.nodes[static_cast<std::size_t>(inst.node)].weights.empty()
            ? model.nodes[static_cast<std::size_t>(inst.node)].weights
            : mesh.weights;
    // A still mesh gets a single key at time 0, one weight per target, so the result has the same
    // form as an animated one.
    if (out.times.empty() && numTargets > 0 && defaults.size() == numTargets) {
      out.times.push_back(0.0f);
      for (double w : defaults) out.weights.push_back(static_cast<float>(w));
    }
    return true;
  }

  bool Sampler(const tinygltf::Animation& anim, const tinygltf::AnimationChannel& ch) {
    const std::string what = out.name + "'s weights animation";
    if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size())
      return r.Fail(what + " names no sampler");
    const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
    const bool cubic = s.interpolation == "CUBICSPLINE", step = s.interpolation == "STEP";
    if (!cubic && !step && s.interpolation != "LINEAR" && !s.interpolation.empty())
      return r.Fail(what + " has interpolation \"" + s.interpolation + "\"; LINEAR, STEP and CUBICSPLINE are read");
    std::vector<float> times, values;
    if (!r.Floats(s.input, 1, times, what + " input") || !r.Floats(s.output, 1, values, what + " output")) return false;
    // Written as a negated comparison so that NaN fails too, here and in the loop below.
    // CheckDocument has already refused a channel whose input has no elements.
    if (!(times.front() >= 0.0f)) return r.Fail(what + " starts before time 0");
    for (std::size_t i = 1; i < times.size(); ++i)
      if (!(times[i] > times[i - 1])) return r.Fail(what + " has times that do not increase");
    // Floats per key: 2 targets take 2 for LINEAR or STEP and 6 for CUBICSPLINE.
    const std::size_t per = numTargets * (cubic ? 3 : 1);
    if (numTargets == 0 || values.size() != times.size() * per)
      return r.Fail(what + " has " + std::to_string(values.size()) + " weights for " + std::to_string(times.size()) +
                    " times of " + std::to_string(numTargets) + " targets");
    // CUBICSPLINE keeps, per time, the in tangents, the values and the out
    // tangents of every target.
    for (std::size_t i = 0; i < times.size(); ++i)
      for (std::size_t t = 0; t < numTargets; ++t) {
        // With 2 cubic targets, key 1 and target 0, the value is at 1 * 6 + 2 = 8, the in tangent
        // at 6 and the out tangent at 10.
        out.weights.push_back(values[i * per + (cubic ? numTargets : 0) + t]);
        if (!cubic) continue;
        out.inTangents.push_back(values[i * per + t]);
        out.outTangents.push_back(values[i * per + 2 * numTargets + t]);
      }
    out.times = std::move(times);
    out.step = step;
    out.cubic = cubic;
    return true;
  }

  const tinygltf::Model& model;
  const GltfInstance& inst;
  GltfMesh& out;
  GltfAccessors r;
  std::size_t numTargets = 0;
  std::vector<VertexSource> sources;
  std::vector<Point3> verts, uvs;
  LargeArray<Point3> normals;
  std::vector<Face> faces;
  std::vector<std::size_t> primitiveFaces;  // per primitive, its first face
  std::vector<LargeArray<Point3>> targets;
  // Both start true and are cleared by the first primitive that lacks the attribute; nothing sets
  // them again.
  bool textured = true, withNormals = true;
};

// The text of the document: the whole of a .gltf file, the JSON chunk of a .glb
// (a 12-byte header, then the chunk's length, its type and its bytes).
std::string DocumentText(const std::string& bytes, bool binary) {
  if (!binary) return bytes;
  // The header, the chunk's length and its type take 12 + 4 + 4 = 20 bytes; a shorter file has no
  // text to give.
  if (bytes.size() < 20) return std::string();
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  // The stated length is cut to the bytes present: a length of 1000 in a 120-byte file gives 100
  // bytes.
  return bytes.substr(20, std::min<std::size_t>(length, bytes.size() - 20));
}

// Extensions the reader implements; an asset that requires any other cannot be
// read as its author meant it.
bool Implemented(const std::string& extension) {
  return extension == "KHR_mesh_quantization" || extension == "EXT_meshopt_compression" ||
         extension == "KHR_draco_mesh_compression";
}

// The elements an animation output holds per input time for a target path.
std::size_t OutputsPerTime(const tinygltf::Model& model, const tinygltf::AnimationChannel& ch) {
  // Translation, rotation and scale store one vector element per key, but weights store one scalar
  // per target. The unchecked indexing below relies on CheckDocument having tested the node and
  // its mesh first.
  if (ch.target_path != "weights") return 1;
  const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(model.nodes[static_cast<std::size_t>(ch.target_node)].mesh)];
  return mesh.primitives.empty() ? 0 : mesh.primitives.front().targets.size();
}

// The rules of the format that tie one part of the document to another, checked
// before any mesh is read: required extensions, default weights against morph
// targets, and every animation's channels against their samplers, nodes and
// element counts.
bool CheckDocument(const tinygltf::Model& model, std::string& error) {
  for (const std::string& e : model.extensionsRequired)
    if (!Implemented(e)) {
      error = "the file requires the extension " + e + ", which is not read";
      return false;
    }
  for (std::size_t m = 0; m < model.meshes.size(); ++m) {
    const tinygltf::Mesh& mesh = model.meshes[m];
    // The first primitive's count stands for the mesh; MeshReader later refuses primitives that
    // disagree with it.
    std::size_t targets = mesh.primitives.empty() ? 0 : mesh.primitives.front().targets.size();
    if (!mesh.weights.empty() && mesh.weights.size() != targets) {
      error = "mesh " + std::to_string(m) + " has " + std::to_string(mesh.weights.size()) + " default weights for " +
              std::to_string(targets) + " morph targets";
      return false;
    }
  }
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    const tinygltf::Node& node = model.nodes[n];
    // A node that names a missing mesh is passed over here and left for MeshInstances to report.
    if (node.weights.empty() || node.mesh < 0 || static_cast<std::size_t>(node.mesh) >= model.meshes.size()) continue;
    const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
    std::size_t targets = mesh.primitives.empty() ? 0 : mesh.primitives.front().targets.size();
    if (node.weights.size() != targets) {
      error = "node " + std::to_string(n) + " has " + std::to_string(node.weights.size()) + " default weights for " +
              std::to_string(targets) + " morph targets";
      return false;
    }
  }
  // An accessor index out of range counts as 0 elements, which the channel test below refuses.
  auto count = [&](int accessor) {
    return accessor >= 0 && static_cast<std::size_t>(accessor) < model.accessors.size()
               ? model.accessors[static_cast<std::size_t>(accessor)].count
               : std::size_t{0};
  };
  for (std::size_t a = 0; a < model.animations.size(); ++a) {
    const tinygltf::Animation& anim = model.animations[a];
    for (std::size_t c = 0; c < anim.channels.size(); ++c) {
      const tinygltf::AnimationChannel& ch = anim.channels[c];
      std::string what = "animation " + std::to_string(a) + " channel " + std::to_string(c);
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size()) {
        error = what + " names no sampler";
        return false;
      }
      // A channel without a node targets what an extension names; none is read.
      if (ch.target_node < 0) continue;
      if (static_cast<std::size_t>(ch.target_node) >= model.nodes.size()) {
        error = what + " names no node";
        return false;
      }
      int mesh = model.nodes[static_cast<std::size_t>(ch.target_node)].mesh;
      if (ch.target_path == "weights" && (mesh < 0 || static_cast<std::size_t>(mesh) >= model.meshes.size())) {
        error = what + " animates the weights of a node without a mesh";
        return false;
      }
      const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
      std::size_t times = count(s.input), per = OutputsPerTime(model, ch) * (s.interpolation == "CUBICSPLINE" ? 3 : 1);
      // The zero tests come first to guard the division, and dividing avoids a product that could
      // overflow. With 10 times and 3 cubic targets per is 9, so 90 outputs fit; 95 also divides
      // to 10, but its remainder of 5 refuses it.
      if (times == 0 || per == 0 || count(s.output) / per != times || count(s.output) % per != 0) {
        error = what + " (" + ch.target_path + ") has " + std::to_string(count(s.output)) + " outputs for " +
                std::to_string(times) + " times";
        return false;
      }
    }
  }
  return true;
}

// The memory the meshes take once read, weighed before any is read. Accessors
// and meshes can be shared, so a small file can name the same vertices a million
// times over (one POSITION for every morph target, one mesh for every node): what
// the read builds is held to a multiple of the file's own bytes.
bool CheckCost(const tinygltf::Model& model, const std::vector<GltfInstance>& instances, std::size_t fileBytes,
               std::string& error) {
  // A 1 MiB file may grow to 64 + 64 = 128 MiB; the floor keeps small files from being refused.
  // The sums are in double so that huge counts cannot wrap around.
  constexpr double kTimes = 64, kFloor = double(std::size_t{64} << 20);
  auto count = [&](int accessor) {
    return accessor >= 0 && static_cast<std::size_t>(accessor) < model.accessors.size()
               ? double(model.accessors[static_cast<std::size_t>(accessor)].count)
               : 0.0;
  };
  double bytes = 0;
  // Counted per instance, so a mesh held by 1000 nodes is charged 1000 times, just as it would be
  // built.
  for (const GltfInstance& inst : instances)
    for (const tinygltf::Primitive& prim : model.meshes[static_cast<std::size_t>(inst.mesh)].primitives) {
      auto pos = prim.attributes.find("POSITION");
      double n = pos == prim.attributes.end() ? 0.0 : count(pos->second);
      // Positions read (as doubles) and turned, then one copy of them for each
      // target, and each index with its share of a face.
      bytes += n * double(sizeof(Point3)) * (3.0 + double(prim.targets.size())) +
               count(prim.indices) * double(4 + sizeof(Face) / 3 + 1) +
               double(prim.targets.size()) * double(sizeof(GltfMorphTarget) + 32);
    }
  double most = double(fileBytes) * kTimes + kFloor;
  if (bytes > most) {
    error = "its meshes would take " + std::to_string(static_cast<unsigned long long>(bytes / double(1 << 20))) +
            " MiB once read, more than " + std::to_string(static_cast<unsigned long long>(kTimes)) +
            " times the file's size (its accessors are used over and over)";
    return false;
  }
  return true;
}

}  // namespace

bool ReadGltfBytes(const std::string& given, const std::string& name, std::vector<GltfMesh>& meshes, std::string& error,
                   std::vector<GltfAnimation>* animations) {
  std::string patched;
  // The reference points at patched when that was filled, else at the caller's bytes, so patched
  // has to live until the end of the read.
  const std::string& bytes = PatchCompressedBuffers(given, patched) ? patched : given;
  std::error_code ec;
  Folder folder;
  fs::path parent = fs::path(name).parent_path();
  // A bare file name has no parent and uses the current directory. Trailing slashes are then
  // trimmed so that Inside can match the base followed by one slash.
  folder.base = fs::weakly_canonical(parent.empty() ? fs::path(".") : parent, ec).string();
  while (folder.base.size() > 1 && folder.base.back() == '/') folder.base.pop_back();
  tinygltf::TinyGLTF gltf;
  // The callbacks get folder by address, so it must outlive the loading calls, and its refusal can
  // be read after them.
  gltf.SetFsCallbacks(tinygltf::FsCallbacks{FileExistsIn, AsIs, ReadWholeFileIn, NoWrite, &folder});
  tinygltf::Model model;
  std::string err, warn;
  // The first four bytes decide the form, not the file's extension.
  bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
  // The library takes the size as an unsigned int; a larger one would wrap in the casts below.
  if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
    error = name + ": too large to read";
    return false;
  }
  // The library's own parse of the document recurses once per level of nesting.
  std::string notJson;
  if (!CheckJsonText(DocumentText(bytes, binary), notJson)) {
    error = name + ": " + notJson;
    return false;
  }
  bool ok = binary ? gltf.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<unsigned int>(bytes.size()), folder.base)
                   : gltf.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                              folder.base);
  if (!ok) {
    // The refused path explains a failure best; otherwise the first line of the library's message
    // is used.
    std::string why = !folder.refusal.empty() ? folder.refusal : err.substr(0, err.find('\n'));
    error = name + ": " + (why.empty() ? "not a glTF file" : why);
    return false;
  }
  // A refused path fails the read even when the library carried on and reported success.
  if (!folder.refusal.empty()) {
    error = name + ": " + folder.refusal;
    return false;
  }
  if (model.meshes.empty()) {
    error = name + ": holds no mesh";
    return false;
  }
  // Decoding starts only once the document's rules hold, and both leave their reason in error for
  // the file name to be put in front.
  if (!CheckDocument(model, error) || !DecodeCompressed(model, error)) {
    error = name + ": " + error;
    return false;
  }
  std::vector<GltfInstance> instances;
  if (!MeshInstances(model, instances, error)) {
    error = name + ": " + error;
    return false;
  }
  std::size_t fileBytes = bytes.size();
  // Adding the loaded buffers lets data in separate files count towards the limit; embedded data
  // counts both in the document and decoded.
  for (const tinygltf::Buffer& b : model.buffers) fileBytes += b.data.size();
  if (!CheckCost(model, instances, fileBytes, error)) {
    error = name + ": " + error;
    return false;
  }
  // Built apart from the caller's vector, so a failure in a later instance leaves meshes as it
  // was.
  std::vector<GltfMesh> read(instances.size());
  for (std::size_t i = 0; i < instances.size(); ++i)
    if (!MeshReader(model, instances[i], read[i], error).Read()) {
      error = name + ": " + error;
      return false;
    }
  meshes = std::move(read);
  // The animation list is optional: a null pointer skips it, and a failed read never reaches it.
  if (animations) *animations = ListAnimations(model);
  return true;
}

// The path also serves as the name, so its parent becomes the folder that buffers may be read
// from.
bool ReadGltfFile(const std::string& path, std::vector<GltfMesh>& meshes, std::string& error,
                  std::vector<GltfAnimation>* animations) {
  std::string bytes;
  if (!ReadFileWhole(path, bytes, error)) return false;
  return ReadGltfBytes(bytes, path, meshes, error, animations);
}
