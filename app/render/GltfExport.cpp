// Building the glTF meshes of nodes, in channels or baked mode, and writing them.
#include "app/render/GltfExport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "app/io/LargeArray.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/MeshNormals.h"
#include "app/render/ChannelMorph.h"
#include "app/render/FrameTime.h"
#include "app/render/Render.h"
#include "host/AnimState.h"
#include "host/ParallelFor.h"

namespace {

constexpr double kTicksPerSecond = 4800.0;

// Frame f's time, f * ticks per frame / 4800 seconds, as the largest float not
// above it: a player asked for frame f's exact time then never falls short of
// frame f's key. A float times 4800 is exact in double, so the test is exact.
float FrameSeconds(int frame) {
  const double ticks = static_cast<double>(frame) * GetTicksPerFrame();
  float t = static_cast<float>(ticks / kTicksPerSecond);
  while (static_cast<double>(t) * kTicksPerSecond > ticks) t = std::nextafter(t, -INFINITY);
  return t;
}

std::vector<float> FrameTimes(int first, int last) {
  std::vector<float> times;
  for (int f = first; f <= last; ++f) times.push_back(FrameSeconds(f));
  return times;
}

// Runs f(i) for i in 0 .. count - 1 over the host's pool.
template <class F>
void ForEachItem(std::size_t count, F f) {
  ParallelFor(static_cast<int>(count), 16384, [&](int begin, int end) {
    for (auto i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end); ++i) f(i);
  });
}

// The base's normals from its smoothing groups (one per vertex where the mesh
// is one smooth surface, else one per corner), and how each of deltas changes
// them.
std::vector<LargeArray<Point3>> PutNormals(GltfMesh& out, const SmoothingNormals& smoothing,
                                           const std::vector<const Point3*>& deltas = {}) {
  std::vector<LargeArray<Point3>> changes;
  smoothing.Normals(std::as_const(out.base.verts).data(), out.base.verts.size(), deltas, out.normals, changes);
  out.cornerNormals.clear();
  if (smoothing.PerVertex()) return changes;
  out.cornerNormals.resize(3 * out.base.faces.size());
  std::uint32_t* corners = out.cornerNormals.data();
  ForEachItem(out.base.faces.size(), [&](std::size_t f) {
    for (int k = 0; k < 3; ++k) corners[3 * f + static_cast<std::size_t>(k)] = smoothing.Corner(f, k);
  });
  return changes;
}

// The power of two, 2^k with k >= 0 as small as it can be, that brings the
// largest of weights down to 1; 0 when none is above 1.
int ScaleFor(float largest) {
  int k = 0;
  while (k < 126 && static_cast<double>(largest) > std::ldexp(1.0, k)) ++k;
  return k;
}

// A node target as file targets whose weights stay in 0..1: its delta times 2^k
// with its weight divided by 2^k (exact in floating point either way, so every
// product weight x delta is the same number), and where its weight goes below 0
// a second, negated target for the negative part. A scaled delta too large for a
// float keeps the weight as it is.
void PutUnitTargets(GltfMesh& out, GltfMorphTarget&& target, int source, const std::vector<std::vector<float>>& weights,
                    std::size_t index, std::vector<std::vector<float>>& fileWeights) {
  float top = 0.0f, bottom = 0.0f;
  for (const std::vector<float>& w : weights) top = std::max(top, w[index]), bottom = std::min(bottom, w[index]);
  auto scaled = [](const LargeArray<Point3>& deltas, double by, LargeArray<Point3>& into) {
    into.resize(deltas.size());
    const auto f = static_cast<float>(by);
    std::atomic<bool> finite{true};
    ForEachItem(deltas.size(), [&](std::size_t v) {
      into[v] = Point3(deltas[v].x * f, deltas[v].y * f, deltas[v].z * f);
      if (!std::isfinite(into[v].x) || !std::isfinite(into[v].y) || !std::isfinite(into[v].z)) finite = false;
    });
    return finite.load();
  };
  struct Part {
    bool mirror;
    int scale;
  };
  std::vector<Part> parts;
  if (top > 0.0f || bottom == 0.0f) parts.push_back({false, ScaleFor(top)});
  if (bottom < 0.0f) parts.push_back({true, ScaleFor(-bottom)});
  for (const Part& part : parts) {
    GltfMorphTarget t;
    t.name = part.mirror ? target.name + " (negative)" : target.name;
    t.source = source;
    t.mirror = part.mirror;
    t.scale = part.scale;
    const double by = std::ldexp(part.mirror ? -1.0 : 1.0, part.scale);
    if (by == 1.0 && parts.size() == 1) {
      // Neither scaled nor mirrored: the file target is the node's own, no copy.
      t.positions = std::move(target.positions);
      t.normals = std::move(target.normals);
    } else if (!scaled(target.positions, by, t.positions) || (!target.normals.empty() && !scaled(target.normals, by, t.normals))) {
      t.scale = 0;
      scaled(target.positions, part.mirror ? -1.0 : 1.0, t.positions);
      if (!target.normals.empty()) scaled(target.normals, part.mirror ? -1.0 : 1.0, t.normals);
    }
    const double divide = std::ldexp(1.0, t.scale);
    for (std::size_t f = 0; f < weights.size(); ++f) {
      const float w = weights[f][index];
      const float share = part.mirror ? (w < 0.0f ? -w : 0.0f) : (w > 0.0f || parts.size() == 1 ? w : 0.0f);
      fileWeights[f].push_back(static_cast<float>(share / divide));
    }
    out.targets.push_back(std::move(t));
  }
}

GltfMesh ChannelsMesh(const std::string& name, ChannelMorph& morph, int first, int last, GltfWeights weights) {
  GltfMesh out;
  out.name = name;
  out.base = std::move(morph.base);
  std::vector<const Point3*> deltas;
  for (const ChannelMorphTarget& t : morph.targets) deltas.push_back(t.deltas.data());
  std::vector<LargeArray<Point3>> normalDeltas = PutNormals(out, SmoothingNormals(out.base), deltas);
  std::vector<std::vector<float>> fileWeights(morph.weights.size());
  for (std::size_t i = 0; i < morph.targets.size(); ++i) {
    ChannelMorphTarget& t = morph.targets[i];
    GltfMorphTarget target;
    target.name = t.name;
    target.normals = std::move(normalDeltas[i]);
    target.positions = std::move(t.deltas);
    if (weights == GltfWeights::kFree) {
      for (std::size_t f = 0; f < morph.weights.size(); ++f) fileWeights[f].push_back(morph.weights[f][i]);
      out.targets.push_back(std::move(target));
    } else {
      PutUnitTargets(out, std::move(target), static_cast<int>(i), morph.weights, i, fileWeights);
    }
  }
  if (!out.targets.empty()) {
    out.times = FrameTimes(first, last);
    for (const std::vector<float>& w : fileWeights) out.weights.insert(out.weights.end(), w.begin(), w.end());
  }
  return out;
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
  if (count > kMaxBakedFrames || count * static_cast<double>(n) * 12.0 > kMaxBakedBytes) {
    error = name + " baked over " + std::to_string(static_cast<long long>(count)) + " frames of " + std::to_string(n) +
            " vertices is more than a baked export holds (" + std::to_string(kMaxBakedFrames) + " frames, " +
            std::to_string(static_cast<long long>(kMaxBakedBytes / (1 << 20))) + " MiB of targets)";
    return false;
  }
  PutNormals(out, SmoothingNormals(out.base));
  // Each frame's target is its evaluation, made as the file is laid out, so
  // that only one frame is held at a time.
  for (int frame = first; frame <= last; ++frame) {
    GltfMorphTarget target;
    target.name = "frame " + std::to_string(frame);
    target.shape = [node, name, frame, tpf, n](Mesh& mesh, std::string& why) {
      if (!NodeMeshAt(node, frame * tpf, mesh, why)) {
        why = "frame " + std::to_string(frame) + ": " + why;
        return false;
      }
      if (mesh.verts.size() != n) {
        why = "frame " + std::to_string(frame) + " of " + name + " has " + std::to_string(mesh.verts.size()) +
              " vertices, the base " + std::to_string(n) + "; morph targets keep the base's vertex count";
        return false;
      }
      return true;
    };
    out.targets.push_back(std::move(target));
  }
  out.times = FrameTimes(first, last);
  const std::size_t frames = out.targets.size();
  out.weights.assign(frames * frames, 0.0f);
  for (std::size_t f = 0; f < frames; ++f) out.weights[f * frames + f] = 1.0f;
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

bool ParseGltfWeights(const std::string& word, GltfWeights& weights) {
  if (word.empty() || word == "unit") weights = GltfWeights::kUnit;
  else if (word == "free") weights = GltfWeights::kFree;
  else return false;
  return true;
}

bool ExportGltf(const Scene& scene, const std::vector<SceneNode*>& nodes, int first, int last, GltfMode mode,
                const std::string& path, std::vector<std::string>& notes, std::string& error, GltfWeights weights) {
  TimeValue start = 0, end = 0;
  if (!FrameRangeTimes(first, last, start, end, error)) return false;
  // The file holds a weight per frame and target (baked: a target per frame),
  // all in memory at once.
  if (static_cast<std::int64_t>(last) - first >= kMaxGltfFrames) {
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
      std::string why, failed;
      if (ReadChannelMorph(scene, node, first, last, morph, why, failed)) {
        meshes.push_back(ChannelsMesh(name, morph, first, last, weights));
        meshes.back().materialNames = node->MaterialNames();
        const std::size_t targets = meshes.back().targets.size();
        said.push_back(name + ": channels, " + std::to_string(targets) + (targets == 1 ? " morph target" : " morph targets"));
        continue;
      }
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
    meshes.back().materialNames = node->MaterialNames();
  }
  if (!WriteGltfFile(path, meshes, error)) return false;
  notes.insert(notes.end(), said.begin(), said.end());
  return true;
}
