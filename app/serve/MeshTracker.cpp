// Node meshes through the same evaluation export-mesh writes, kept as bytes to
// compare and as ready frames to send.
#include "app/serve/MeshTracker.h"

#include <cstring>

#include "app/render/Render.h"

namespace {

// Shifts put the low byte first whatever the machine's own order, so 258 goes out as 02 01 00 00.
void PutU32(std::string& out, std::uint32_t v) {
  char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                   static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  out.append(bytes, 4);
}

template <typename T>
std::vector<std::uint8_t> BytesOf(const std::vector<T>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// Bits past the shorter of the vertex count and the selection are ignored. With vertices 0, 1, 2
// and 5 selected the runs are [0, 2] and [5, 5], both ends inclusive.
nlohmann::json SelectedRuns(const BitArray& selection, int vertices) {
  nlohmann::json runs = nlohmann::json::array();
  int n = std::min(vertices, selection.GetSize());
  for (int i = 0; i < n; ++i) {
    if (!selection[i]) continue;
    int first = i;
    while (i + 1 < n && selection[i + 1]) ++i;
    runs.push_back({first, i});
  }
  return runs;
}

}  // namespace

void MeshTracker::Update(const std::string& name, std::uint32_t kind, std::vector<std::uint8_t> bytes,
                         std::uint32_t count, Part& part) {
  // The frame test lets a first call through even when the mesh is empty and both byte vectors are
  // equal. Unchanged bytes keep the old version, so FramesFor does not pick the part again.
  if (part.frame && part.bytes == bytes) return;
  std::string frame;
  PutU32(frame, kind);
  PutU32(frame, static_cast<std::uint32_t>(name.size()));
  frame += name;
  // A 5-byte name gets 3 zeros; the outer remainder turns 4 into 0 for an 8-byte name. The count
  // and the values thus start at a multiple of 4.
  frame.append((4 - name.size() % 4) % 4, '\0');
  PutU32(frame, count);
  frame.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  part.bytes = std::move(bytes);
  // One counter serves all parts, so a node that vanishes and returns gets a version above the one
  // a page remembers under its name.
  part.version = ++lastVersion;
  part.frame = std::make_shared<const std::string>(std::move(frame));
}

void MeshTracker::Refresh(HostApp& app, bool reread) {
  std::map<std::string, NodeMesh> now;
  TimeValue t = app.HostCurrentTime();
  for (SceneNode* node : app.GetScene().Nodes()) {
    std::string name = node->GetName();
    NodeMesh entry;
    if (auto old = meshes.find(name); old != meshes.end()) entry = std::move(old->second);
    // Evaluated before the count is compared, so that a recomputation made here shows in it.
    node->EvalWorldState(t);
    if (!reread && entry.positions.frame && entry.node == node && entry.evaluations == node->EvaluationCount() &&
        entry.time == t) {
      now.emplace(name, std::move(entry));
      continue;
    }
    Mesh mesh;
    std::string error;
    if (!NodeMeshAt(node, t, mesh, error)) continue;
    entry.node = node;
    entry.evaluations = node->EvaluationCount();
    entry.time = t;
    std::vector<float> positions;
    positions.reserve(static_cast<std::size_t>(mesh.getNumVerts()) * 3);
    for (int v = 0; v < mesh.getNumVerts(); ++v) {
      const Point3& p = mesh.getVert(v);
      positions.insert(positions.end(), {p.x, p.y, p.z});
    }
    std::vector<std::uint32_t> faces;
    faces.reserve(static_cast<std::size_t>(mesh.getNumFaces()) * 3);
    for (int f = 0; f < mesh.getNumFaces(); ++f)
      for (int k = 0; k < 3; ++k) faces.push_back(mesh.faces[f].v[k]);
    Update(name, kFaces, BytesOf(faces), static_cast<std::uint32_t>(faces.size()), entry.faces);
    Update(name, kPositions, BytesOf(positions), static_cast<std::uint32_t>(positions.size()), entry.positions);
    entry.vertices = mesh.getNumVerts();
    entry.selected = SelectedRuns(mesh.vertSel, mesh.getNumVerts());
    now.emplace(name, std::move(entry));
  }
  meshes = std::move(now);
}

nlohmann::json MeshTracker::NodeExtras() const {
  nlohmann::json extras = nlohmann::json::object();
  for (const auto& [name, m] : meshes)
    extras[name] = {{"vertices", m.vertices},
                    {"faces", m.faces.bytes.size() / (3 * sizeof(std::uint32_t))},
                    {"selectedVertices", m.selected}};
  return extras;
}

std::vector<MeshTracker::Frame> MeshTracker::FramesFor(Known& known) const {
  std::vector<Frame> frames;
  for (const auto& [name, m] : meshes)
    for (const Part* part : {&m.faces, &m.positions}) {
      std::string key = name + (part == &m.faces ? "#faces" : "#positions");
      // A key new to the page starts at 0, below the first version of 1, so a fresh page gets
      // every frame. The mark is set here, so the caller must deliver what it is given.
      auto& sent = known[key];
      if (sent >= part->version) continue;
      sent = part->version;
      frames.push_back(part->frame);
    }
  return frames;
}
