// Job steps on glTF files: export-gltf writes nodes' morphs; import-gltf reads a
// mesh and its morph targets as nodes and, with "channels", puts the modifier on
// the base and picks and keys one channel per target on the panels, as a person
// would.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "app/jobs/Job.h"
#include "app/jobs/JobStepActions.h"
#include "app/meshio/GltfFile.h"
#include "app/render/GltfExport.h"
#include "app/render/Progress.h"
#include "app/scene/BlendcraftLayout.h"
#include "host/AnimState.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The nodes a step or command exports: the one named, else every node carrying
// a modifier.
std::vector<SceneNode*> ExportedNodes(const Step& s, JobContext& c) {
  if (s.Has("node")) return {NodeNamed(c, s.String("node"))};
  std::vector<SceneNode*> nodes;
  for (SceneNode* n : c.app.GetScene().Nodes())
    if (n->NumModifiers() > 0) nodes.push_back(n);
  if (nodes.empty()) throw StepError("no node carries a modifier; name one with \"node\"");
  return nodes;
}

struct ImportedTarget {
  std::string node;     // the node holding it
  std::string channel;  // the channel it goes into, named
};

// Names for the target nodes: "CHANNEL/TARGET" names (as the export writes
// them) give the target's node the part after the slash and its channel the
// part before, unless that node name is taken; then the whole name serves.
std::vector<ImportedTarget> TargetNames(const GltfMesh& mesh, const std::string& base, const Scene& scene) {
  std::set<std::string> taken = {base};
  std::vector<ImportedTarget> out;
  for (const GltfMorphTarget& t : mesh.targets) {
    ImportedTarget named{t.name, t.name};
    std::size_t slash = t.name.rfind('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < t.name.size()) {
      std::string tail = t.name.substr(slash + 1);
      named.channel = t.name.substr(0, slash);
      if (!taken.count(tail) && !scene.FindNode(tail)) named.node = tail;
    }
    if (taken.count(named.node)) throw StepError("two morph targets of " + mesh.name + " would both be named \"" + named.node + "\"");
    if (scene.FindNode(named.node)) throw StepError("a node named \"" + named.node + "\" is already in the scene");
    taken.insert(named.node);
    out.push_back(named);
  }
  return out;
}

// Keys each target's channel Percent at every sampled time (100 x weight), at
// the frame nearest the time; limits widen where the weights leave 0 to 100.
void PickAndKeyChannels(JobContext& c, const GltfMesh& mesh, const std::string& base,
                        const std::vector<ImportedTarget>& targets) {
  const std::size_t n = targets.size();
  if (n > static_cast<std::size_t>(BlendcraftLayout::kChannels))
    throw StepError(mesh.name + " has " + std::to_string(n) + " morph targets; a modifier holds " +
                    std::to_string(BlendcraftLayout::kChannels) + " channels");
  DoStep(c, JobStepOf("add-modifier", {{"node", base}}));
  if (n == 0) return;
  DoStep(c, JobStepOf("set-channels-in-use", {{"node", base}, {"count", n}}));
  for (std::size_t i = 0; i < n; ++i) {
    double lo = 0.0, hi = 100.0;
    for (std::size_t k = i; k < mesh.weights.size(); k += n) {
      lo = std::min(lo, 100.0 * mesh.weights[k]);
      hi = std::max(hi, 100.0 * mesh.weights[k]);
    }
    // A single target at Progression 100 is the target itself. The values go in
    // a step of their own, once the panel shows the picked target's range.
    DoStep(c, JobStepOf("set-channel", {{"node", base}, {"channel", i + 1}, {"targets", {targets[i].node}},
                                        {"name", targets[i].channel}}));
    DoStep(c, JobStepOf("set-channel",
                        {{"node", base}, {"channel", i + 1}, {"progression", 100}, {"min", lo}, {"max", hi}}));
  }
  const double fps = GetFrameRate();
  std::set<long long> keyed;
  for (std::size_t s = 0; s < mesh.times.size(); ++s) {
    double frame = std::round(static_cast<double>(mesh.times[s]) * fps);
    if (std::fabs(frame) > 1e6) throw StepError(mesh.name + "'s weights animation reaches past frame 1000000");
    if (!keyed.insert(static_cast<long long>(frame)).second) continue;
    for (std::size_t i = 0; i < n; ++i)
      DoStep(c, JobStepOf("key-channel", {{"node", base},
                                          {"channel", i + 1},
                                          {"frame", static_cast<int>(frame)},
                                          {"percent", 100.0 * mesh.weights[s * n + i]}}));
  }
}

}  // namespace

void ExportGltfStep(const Step& s, JobContext& c) {
  std::vector<SceneNode*> nodes = ExportedNodes(s, c);
  int first = GetAnimStart() / GetTicksPerFrame(), last = GetAnimEnd() / GetTicksPerFrame();
  if (s.Has("frames")) ParseFrameRange(s.String("frames"), first, last);
  c.TakeFrames(std::int64_t{last} - first + 1);
  GltfMode mode = GltfMode::kAutomatic;
  std::string word = s.String("mode", "");
  if (!ParseGltfMode(word, mode)) throw StepError("\"mode\" must be \"channels\" or \"baked\", not \"" + word + "\"");
  std::string path = c.Path(s.String("file")), error;
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  std::vector<std::string> notes;
  if (!ExportGltf(c.app.GetScene(), nodes, first, last, mode, path, notes, error)) throw StepError(error);
  if (std::FILE* out = Progress::StreamFor(c.quiet))
    for (const std::string& note : notes) std::fprintf(out, "%s: %s\n", path.c_str(), note.c_str());
  c.written.push_back(path);
}

void ImportGltfStep(const Step& s, JobContext& c) {
  std::vector<GltfMesh> meshes;
  std::string error;
  const std::string path = c.Path(s.String("file"));
  if (!ReadGltfFile(path, meshes, error)) throw StepError(error);
  const GltfMesh* mesh = &meshes.front();
  if (s.Has("mesh")) {
    std::string wanted = s.String("mesh");
    auto it = std::find_if(meshes.begin(), meshes.end(), [&](const GltfMesh& m) { return m.name == wanted; });
    if (it == meshes.end()) throw StepError(path + " holds no mesh named \"" + wanted + "\"");
    mesh = &*it;
  }
  const bool channels = s.Bool("channels", false);
  const std::string base = s.String("node", mesh->name);
  Scene& scene = c.app.GetScene();
  if (scene.FindNode(base)) throw StepError("a node named \"" + base + "\" is already in the scene");
  std::vector<ImportedTarget> targets = TargetNames(*mesh, base, scene);
  if (channels && targets.size() > static_cast<std::size_t>(BlendcraftLayout::kChannels))
    throw StepError(mesh->name + " has " + std::to_string(targets.size()) + " morph targets; a modifier holds " +
                    std::to_string(BlendcraftLayout::kChannels) + " channels");
  TriObject* obj = CreateNewTriObject();
  obj->GetMesh() = mesh->base;
  scene.CreateNode(base, obj);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    TriObject* t = CreateNewTriObject();
    Mesh& m = t->GetMesh();
    m = mesh->base;
    const std::vector<Point3>& d = mesh->targets[i].positions;
    for (std::size_t v = 0; v < d.size(); ++v) m.verts[v] += d[v];
    scene.CreateNode(targets[i].node, t);
  }
  c.app.ActionDone();
  if (channels) PickAndKeyChannels(c, *mesh, base, targets);
}
