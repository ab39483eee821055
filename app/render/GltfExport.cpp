// Building the glTF meshes of nodes, in channels or baked mode, and writing them.
#include "app/render/GltfExport.h"

#include <cmath>

#include "app/meshio/GltfFile.h"
#include "app/meshio/MeshPolygons.h"
#include "app/render/ChannelMorph.h"
#include "app/render/FrameTime.h"
#include "app/render/Render.h"
#include "host/AnimState.h"

namespace {

constexpr double kTicksPerSecond = 4800.0;

// Times are absolute, not counted from the start of the range: at 160 ticks per frame, frame 30 is
// 4800 ticks or 1.0 second, even when it is the first one exported.
std::vector<float> FrameTimes(int first, int last) {
  std::vector<float> times;
  for (int f = first; f <= last; ++f)
    times.push_back(static_cast<float>(static_cast<double>(f) * GetTicksPerFrame() / kTicksPerSecond));
  return times;
}

std::vector<Point3> NormalDeltas(const Mesh& base, const std::vector<Point3>& baseNormals,
                                 const std::vector<Point3>& deltas) {
  // Normals do not follow linearly from positions, so they are computed anew on the mesh with the
  // target fully applied. The difference is therefore exact at weight 1 of this target alone and
  // approximate for blends.
  Mesh moved = base;
  for (std::size_t v = 0; v < deltas.size(); ++v) moved.verts[v] += deltas[v];
  std::vector<Point3> normals = VertexNormals(moved);
  for (std::size_t v = 0; v < normals.size(); ++v) normals[v] -= baseNormals[v];
  return normals;
}

// Consumes morph. The order matters: normal deltas are computed before the position deltas are
// moved out, and the base is moved last because each target needs it.
GltfMesh ChannelsMesh(const std::string& name, ChannelMorph& morph, int first, int last) {
  GltfMesh out;
  out.name = name;
  out.normals = VertexNormals(morph.base);
  for (ChannelMorphTarget& t : morph.targets) {
    GltfMorphTarget target;
    target.name = t.name;
    target.normals = NormalDeltas(morph.base, out.normals, t.deltas);
    target.positions = std::move(t.deltas);
    out.targets.push_back(std::move(target));
  }
  // A mesh without targets gets no times or weights. Otherwise the weights are laid out frame by
  // frame: with 3 targets, frame 1 of the range occupies entries 3 to 5.
  if (!out.targets.empty()) {
    out.times = FrameTimes(first, last);
    for (const std::vector<float>& w : morph.weights) out.weights.insert(out.weights.end(), w.begin(), w.end());
  }
  out.base = std::move(morph.base);
  return out;
}

// The delta that, added to b, gives r exactly where a float delta can: the
// rounded difference, nudged by a few units in the last place when the sum
// misses.
float ExactDelta(float b, float r) {
  // The sum is formed in double and rounded once to float. Some results cannot be reached: for b 1
  // and r 1e-9 the difference rounds to -1, no nudge hits r, and -1 is returned as the nearest
  // plain difference.
  float d = r - b;
  if (static_cast<float>(static_cast<double>(b) + d) == r) return d;
  float up = d, down = d;
  for (int i = 0; i < 4; ++i) {
    up = std::nextafter(up, INFINITY);
    down = std::nextafter(down, -INFINITY);
    if (static_cast<float>(static_cast<double>(b) + up) == r) return up;
    if (static_cast<float>(static_cast<double>(b) + down) == r) return down;
  }
  return d;
}

bool BakedMesh(SceneNode* node, int first, int last, GltfMesh& out, std::string& error) {
  const std::string name = node->GetName();
  const int tpf = GetTicksPerFrame();
  out.name = name;
  if (!ObjectMeshAt(node->GetObjectRef(), first * tpf, "node " + name, out.base, error)) return false;
  const std::size_t n = out.base.verts.size();
  // A target per frame and a weight per frame and target: the file grows with
  // the square of the frames and with frames times vertices.
  const double count = static_cast<double>(last) - first + 1;
  // Twelve bytes are three floats per vertex: 100 frames of 10,000 vertices come to 12,000,000
  // bytes. The arithmetic is in double so that large counts cannot overflow before the test.
  if (count > kMaxBakedFrames || count * static_cast<double>(n) * 12.0 > kMaxBakedBytes) {
    error = name + " baked over " + std::to_string(static_cast<long long>(count)) + " frames of " + std::to_string(n) +
            " vertices is more than a baked export holds (" + std::to_string(kMaxBakedFrames) + " frames, " +
            std::to_string(static_cast<long long>(kMaxBakedBytes / (1 << 20))) + " MiB of targets)";
    return false;
  }
  out.normals = VertexNormals(out.base);
  // This pointer stays valid through the loop because out.base is not changed there.
  const Point3* b = out.base.verts.data();
  for (int frame = first; frame <= last; ++frame) {
    Mesh mesh;
    if (!NodeMeshAt(node, frame * tpf, mesh, error)) {
      error = "frame " + std::to_string(frame) + ": " + error;
      return false;
    }
    // The delta loop reads both meshes by the same index, so unequal counts must end here.
    if (mesh.verts.size() != n) {
      error = "frame " + std::to_string(frame) + " of " + name + " has " + std::to_string(mesh.verts.size()) +
              " vertices, the base " + std::to_string(n) + "; morph targets keep the base's vertex count";
      return false;
    }
    GltfMorphTarget target;
    target.name = "frame " + std::to_string(frame);
    target.positions.resize(n);
    const Point3* r = mesh.verts.data();
    for (std::size_t v = 0; v < n; ++v)
      target.positions[v] = Point3(ExactDelta(b[v].x, r[v].x), ExactDelta(b[v].y, r[v].y), ExactDelta(b[v].z, r[v].z));
    out.targets.push_back(std::move(target));
  }
  out.times = FrameTimes(first, last);
  const std::size_t frames = out.targets.size();
  // The weights form an identity matrix, so each frame shows its own target alone: three frames
  // give 1 0 0, 0 1 0, 0 0 1.
  out.weights.assign(frames * frames, 0.0f);
  for (std::size_t f = 0; f < frames; ++f) out.weights[f * frames + f] = 1.0f;
  // Stepped keys hold one frame until the next; interpolated ones would mix two frames' targets in
  // between.
  out.step = true;
  return true;
}

}  // namespace

bool ParseGltfMode(const std::string& word, GltfMode& mode) {
  if (word.empty() || word == "automatic") mode = GltfMode::kAutomatic;
  else if (word == "channels") mode = GltfMode::kChannels;
  else if (word == "baked") mode = GltfMode::kBaked;
  else return false;
  // An unknown word has returned false by now, with mode left as it was.
  return true;
}

bool ExportGltf(const Scene& scene, const std::vector<SceneNode*>& nodes, int first, int last, GltfMode mode,
                const std::string& path, std::vector<std::string>& notes, std::string& error) {
  // Every frame between two times is a time, so checking the ends checks the range.
  TimeValue start = 0, end = 0;
  if (!FrameTime(first, start, error) || !FrameTime(last, end, error)) return false;
  if (first > last) {
    error = "the frames run backwards, from " + std::to_string(first) + " to " + std::to_string(last);
    return false;
  }
  // The file holds a weight per frame and target (baked: a target per frame),
  // all in memory at once.
  if (static_cast<std::int64_t>(last) - first >= kMaxGltfFrames) {
    // The difference is one less than the frame count, hence the test with >=: a limit of 1000
    // would admit 0 to 999 and refuse 0 to 1000.
    error = "frames " + std::to_string(first) + " to " + std::to_string(last) + " are more than the " +
            std::to_string(kMaxGltfFrames) + " frames a glTF export takes";
    return false;
  }
  std::vector<GltfMesh> meshes;
  std::vector<std::string> said;
  for (SceneNode* node : nodes) {
    const std::string name = node->GetName();
    if (mode != GltfMode::kBaked) {
      ChannelMorph morph;
      // Both strings are fresh for each node, since an empty failed is what tells a morph that
      // does not fit channels from a node that cannot be read.
      std::string why, failed;
      if (ReadChannelMorph(scene, node, first, last, morph, why, failed)) {
        meshes.push_back(ChannelsMesh(name, morph, first, last));
        said.push_back(name + ": channels, " + std::to_string(meshes.back().targets.size()) + " morph targets");
        continue;
      }
      // A read failure ends the export in either mode. A mere reason in why ends it only in
      // channels mode; in automatic mode the node falls through to baking and the reason goes into
      // its note.
      if (!failed.empty()) {
        error = failed;
        return false;
      }
      if (mode == GltfMode::kChannels) {
        error = name + " cannot be exported in channels mode: " + why;
        return false;
      }
      said.push_back(name + ": baked, one morph target per frame, because " + why);
    } else {
      said.push_back(name + ": baked, one morph target per frame");
    }
    meshes.emplace_back();
    if (!BakedMesh(node, first, last, meshes.back(), error)) return false;
  }
  if (!WriteGltfFile(path, meshes, error)) return false;
  // Notes reach the caller only once the file is written, so a failed export adds none.
  notes.insert(notes.end(), said.begin(), said.end());
  return true;
}
