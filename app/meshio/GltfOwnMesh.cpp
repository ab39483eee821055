// Folding a written mesh's vertex copies and scaled or negated targets back.
#include "app/meshio/GltfOwnMesh.h"

#include <cmath>

// Undoes what a mesh's own record says was done to it: vertices past the host's count are folded
// into those they copy, faces get back smoothing groups, edge bits and material ids, and file
// targets merge into one per source. The steps share hostOf, which maps each file vertex to its
// host vertex, and primitiveFaces, which tells whose faces are whose. A mesh without a record
// passes through untouched. A refusal returns false through r.Fail and can leave out partly
// changed, so the caller must then discard it.
bool GiveOwnMeshBack(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const std::vector<std::size_t>& primitiveFaces,
                     GltfAccessors& r, GltfMesh& out) {
  if (!mesh.extras.IsObject() || !mesh.extras.Has("blendcraft")) return true;
  const tinygltf::Value& own = mesh.extras.Get("blendcraft");
  const std::string what = out.name + "'s vertex record";
  // Checks the kind before Get, since the library asserts on a wrong one. A missing key and a
  // value that is not an integer both give false and leave v alone, so an optional entry of the
  // wrong kind counts as absent.
  auto integer = [&](const tinygltf::Value& o, const char* key, int& v) {
    if (!o.IsObject() || !o.Has(key)) return false;
    const tinygltf::Value& x = o.Get(key);
    if (!x.IsInt()) return false;
    v = x.Get<int>();
    return true;
  };
  int count = 0;
  const std::size_t read = out.base.verts.size();
  if (!integer(own, "vertexCount", count) || count <= 0 || static_cast<std::size_t>(count) > read)
    return r.Fail(what + " has no vertex count within the mesh's " + std::to_string(read) + " vertices");
  const auto n = static_cast<std::size_t>(count);
  // With 5 vertices read, a count of 3 and copies {0, 2}, hostOf becomes {0, 1, 2, 0, 2}: a corner
  // naming vertex 4 will name vertex 2.
  std::vector<std::uint32_t> hostOf(read);
  for (std::size_t v = 0; v < n; ++v) hostOf[v] = static_cast<std::uint32_t>(v);
  int accessor = -1;
  if (integer(own, "copies", accessor)) {
    std::vector<std::uint32_t> copies;
    if (!r.Indices(accessor, copies, what + " copies")) return false;
    if (copies.size() != read - n) return r.Fail(what + " lists " + std::to_string(copies.size()) + " copies of " + std::to_string(read - n));
    for (std::size_t i = 0; i < copies.size(); ++i) {
      // Keeps every hostOf value below n, which the cut to n vertices further down depends on.
      if (copies[i] >= n) return r.Fail(what + " has a copy of vertex " + std::to_string(copies[i]) + " of " + std::to_string(n));
      hostOf[n + i] = copies[i];
    }
  } else if (read != n) {
    return r.Fail(what + " lists no copies for " + std::to_string(read - n) + " vertices past its count");
  }
  Mesh& base = out.base;
  std::vector<Face>& faces = base.faces.Edit();
  if (integer(own, "smoothing", accessor)) {
    std::vector<std::uint32_t> groups;
    if (!r.Indices(accessor, groups, what + " smoothing groups")) return false;
    if (groups.size() != faces.size()) return r.Fail(what + " has " + std::to_string(groups.size()) + " smoothing groups for " + std::to_string(faces.size()) + " faces");
    for (std::size_t f = 0; f < faces.size(); ++f) faces[f].smGroup = groups[f];
  }
  if (integer(own, "edges", accessor)) {
    std::vector<std::uint32_t> edges;
    if (!r.Indices(accessor, edges, what + " edges")) return false;
    if (edges.size() != faces.size()) return r.Fail(what + " has " + std::to_string(edges.size()) + " edge sets for " + std::to_string(faces.size()) + " faces");
    // The low 16 bits come from the record and the high 16 stay: flags 0x00050007 with edge set
    // 0x0003 give 0x00050003.
    for (std::size_t f = 0; f < faces.size(); ++f) faces[f].flags = (faces[f].flags & 0xFFFF0000u) | (edges[f] & 0xFFFFu);
  }
  for (std::size_t p = 0; p < primitiveFaces.size(); ++p) {
    int id = 0;
    if (!integer(mesh.primitives[p].extras, "materialId", id)) continue;
    // The upper bound also limits how far materialNames can grow below, to 65536 entries.
    if (id < 0 || id > 0xFFFF) return r.Fail(what + " gives primitive " + std::to_string(p) + " material id " + std::to_string(id));
    // A primitive's faces end where the next one's begin. With first faces {0, 12} and 20 faces in
    // all, primitive 0 has 0 to 11 and primitive 1 has 12 to 19.
    const std::size_t end = p + 1 < primitiveFaces.size() ? primitiveFaces[p + 1] : faces.size();
    for (std::size_t f = primitiveFaces[p]; f < end; ++f) faces[f].setMatID(static_cast<MtlID>(id));
    if (p < mesh.primitives.size() && mesh.primitives[p].material >= 0 &&
        static_cast<std::size_t>(mesh.primitives[p].material) < model.materials.size()) {
      // Ids that are skipped over get empty names; when two primitives share an id, the later
      // one's material name stands.
      if (out.materialNames.size() <= static_cast<std::size_t>(id)) out.materialNames.resize(static_cast<std::size_t>(id) + 1);
      out.materialNames[static_cast<std::size_t>(id)] = model.materials[static_cast<std::size_t>(mesh.primitives[p].material)].name;
    }
  }
  // The faces name host vertices again; texture vertices stay one per file
  // vertex, and the texture faces name them as they were.
  for (Face& f : faces)
    for (DWORD& v : f.v) v = hostOf[v];
  // This comes after the corners are renamed, so no face still names a vertex that is cut off
  // here.
  base.setNumVerts(count, 1);
  for (GltfMorphTarget& t : out.targets) t.positions.resize(n);
  // The normals follow from the smoothing groups again.
  out.normals.clear();
  // The targets back as the node's own, one per source.
  static const tinygltf::Value none;
  const tinygltf::Value& sources = own.IsObject() && own.Has("targets") ? own.Get("targets") : none;
  // Without a list of sources the targets and weights stay as the file gives them, apart from the
  // copies' deltas cut above.
  if (!sources.IsArray()) return true;
  if (out.cubic) return r.Fail(what + " names target sources for cubic weights, which it never writes");
  if (sources.ArrayLen() != out.targets.size())
    return r.Fail(what + " gives " + std::to_string(sources.ArrayLen()) + " target sources for " + std::to_string(out.targets.size()) + " targets");
  std::vector<GltfMorphTarget> merged;
  std::vector<float> weights;
  const std::size_t times = out.times.size(), numFile = out.targets.size();
  std::vector<std::vector<float>> perSource;
  for (std::size_t i = 0; i < numFile; ++i) {
    const tinygltf::Value& s = sources.Get(static_cast<int>(i));
    int source = 0, scale = 0;
    // A source is either one already met or the next new one, so its number can index merged
    // directly. The limit of 126 keeps both 2^scale and 2^-scale in float's normal range.
    if (!integer(s, "source", source) || !integer(s, "scale", scale) || source < 0 || static_cast<std::size_t>(source) > merged.size() ||
        scale < 0 || scale > 126 || !s.Has("mirror") || !s.Get("mirror").IsBool())
      return r.Fail(what + " has a target source that is not in order, or no scale or mirror");
    const bool mirror = s.Get("mirror").Get<bool>();
    // Deltas are multiplied by this and weights by its inverse, so their product is unchanged.
    // With scale 3 and mirror, a delta of 8 becomes -1 and a weight of 0.5 becomes -4; both pairs
    // give 4.
    const double by = std::ldexp(mirror ? -1.0 : 1.0, -scale);
    const auto k = static_cast<std::size_t>(source);
    const bool firstPart = k == merged.size();
    if (firstPart) {
      GltfMorphTarget t;
      t.name = out.targets[i].name;
      const std::string suffix = " (negative)";
      // The suffix is dropped only from a mirrored first part; later parts of the source never
      // affect the name.
      if (mirror && t.name.size() >= suffix.size() && t.name.compare(t.name.size() - suffix.size(), suffix.size(), suffix) == 0)
        t.name.resize(t.name.size() - suffix.size());
      t.positions.resize(n);
      for (std::size_t v = 0; v < n; ++v) {
        const Point3& d = out.targets[i].positions[v];
        t.positions[v] = Point3(static_cast<float>(d.x * by), static_cast<float>(d.y * by), static_cast<float>(d.z * by));
      }
      merged.push_back(std::move(t));
      perSource.emplace_back(times, 0.0f);
    }
    // At most one part of a source is not zero at a time: the first part's
    // weight stands (with its sign of zero) unless a later part's is not zero.
    for (std::size_t f = 0; f < times; ++f) {
      // File weights lie time by time, numFile to a time. If a plain part has weight 0 and its
      // mirrored partner 0.5 at scale 0, the source's weight is -0.5.
      const double w = out.weights[f * numFile + i] * std::ldexp(mirror ? -1.0 : 1.0, scale);
      if (firstPart || w != 0.0) perSource[k][f] = static_cast<float>(w);
    }
  }
  // The same time-by-time layout, now with one weight per source instead of one per file target.
  for (std::size_t f = 0; f < times; ++f)
    for (const std::vector<float>& w : perSource) weights.push_back(w[f]);
  out.targets = std::move(merged);
  out.weights = std::move(weights);
  return true;
}

