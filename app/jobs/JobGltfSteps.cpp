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
#include "app/jobs/WeightKeys.h"
#include "app/scene/BlendcraftLayout.h"
#include "app/scene/UniqueName.h"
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

// One mesh of the file as nodes: its base and its targets.
struct ImportedMesh {
  const GltfMesh* mesh = nullptr;
  std::string base;
  std::vector<ImportedTarget> targets;
};

// Names for an import's new nodes: the file's names, numbered on where the scene
// or the import itself has them already, with a note saying so.
class NewNames {
 public:
  NewNames(const Scene& s, JobContext& c) : scene(s), context(c) {}
  std::string For(const std::string& wanted) {
    std::string got = UniqueName(wanted, [&](const std::string& n) { return given.count(n) || scene.FindNode(n); });
    if (got != wanted)
      context.notes.push_back("\"" + wanted + "\" is named \"" + got + "\": a node of that name is in the scene");
    given.insert(got);
    return got;
  }
  // A name the step was given: it must be free.
  std::string Given(const std::string& wanted) {
    if (given.count(wanted) || scene.FindNode(wanted)) throw StepError("a node named \"" + wanted + "\" is already in the scene");
    given.insert(wanted);
    return wanted;
  }

 private:
  const Scene& scene;
  JobContext& context;
  std::set<std::string> given;
};

// "CHANNEL/TARGET" names (as the export writes them) give the target's node the
// part after the slash and its channel the part before.
std::vector<ImportedTarget> TargetNames(const GltfMesh& mesh, NewNames& names) {
  std::vector<ImportedTarget> out;
  for (const GltfMorphTarget& t : mesh.targets) {
    ImportedTarget named{t.name, t.name};
    std::size_t slash = t.name.rfind('/');
    if (slash != std::string::npos && slash > 0 && slash + 1 < t.name.size()) {
      named.node = t.name.substr(slash + 1);
      named.channel = t.name.substr(0, slash);
    }
    named.node = names.For(named.node);
    out.push_back(named);
  }
  return out;
}

// Puts the modifier on the base and picks each target into its own channel as a
// person would on the panels; then keys each channel's Percent from the file's
// weights (WeightKeys.h). keyed widens to the keys' times.
void PickAndKeyChannels(JobContext& c, const ImportedMesh& in, const WeightTiming& timing, Interval& keyed) {
  const GltfMesh& mesh = *in.mesh;
  const std::size_t n = in.targets.size();
  DoStep(c, JobStepOf("add-modifier", {{"node", in.base}}));
  if (n == 0) return;
  DoStep(c, JobStepOf("set-channels-in-use", {{"node", in.base}, {"count", n}}));
  for (std::size_t i = 0; i < n; ++i) {
    double lo = 0.0, hi = 100.0;
    PercentReach(mesh, i, lo, hi);
    // A single target at Progression 100 is the target itself. The values go in
    // a step of their own, once the panel shows the picked target's range.
    DoStep(c, JobStepOf("set-channel", {{"node", in.base}, {"channel", i + 1}, {"targets", {in.targets[i].node}},
                                        {"name", in.targets[i].channel}}));
    DoStep(c, JobStepOf("set-channel",
                        {{"node", in.base}, {"channel", i + 1}, {"progression", 100}, {"min", lo}, {"max", hi}}));
  }
  Modifier* mod = c.app.GetScene().FindNode(in.base)->TopModifier();
  std::string error;
  for (std::size_t i = 0; i < n; ++i) {
    auto* block = dynamic_cast<IParamBlock*>(mod->GetReference(BlendcraftLayout::kFirstChannelRef + static_cast<int>(i)));
    Interval range = NEVER;
    if (!block || !KeyWeights(block, BlendcraftLayout::kPercent, mesh, i, timing, range, c.notes, error))
      throw StepError(block ? error : "the modifier on \"" + in.base + "\" has no channel block " + std::to_string(i + 1));
    if (!range.Empty()) keyed = keyed.Empty() ? range : Interval(std::min(keyed.Start(), range.Start()), std::max(keyed.End(), range.End()));
  }
  c.app.ActionDone();
}

// The frames that take in ticks, whole frames outward.
Interval WholeFrames(Interval ticks) {
  const TimeValue tpf = GetTicksPerFrame();
  auto down = [tpf](TimeValue t) { return static_cast<TimeValue>(std::floor(static_cast<double>(t) / tpf) * tpf); };
  auto up = [tpf](TimeValue t) { return static_cast<TimeValue>(std::ceil(static_cast<double>(t) / tpf) * tpf); };
  return Interval(down(ticks.Start()), up(ticks.End()));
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
  GltfWeights weights = GltfWeights::kUnit;
  word = s.String("weights", "");
  if (!ParseGltfWeights(word, weights)) throw StepError("\"weights\" must be \"unit\" or \"free\", not \"" + word + "\"");
  std::string path = c.Path(s.String("file")), error;
  std::error_code ec;
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  std::vector<std::string> notes;
  if (!ExportGltf(c.app.GetScene(), nodes, first, last, mode, path, notes, error, weights)) throw StepError(error);
  if (std::FILE* out = Progress::StreamFor(c.quiet))
    for (const std::string& note : notes) std::fprintf(out, "%s: %s\n", path.c_str(), note.c_str());
  c.written.push_back(path);
}

void ImportGltfStep(const Step& s, JobContext& c) {
  std::vector<GltfMesh> meshes;
  std::string error;
  const std::string path = c.Path(s.String("file"));
  if (!ReadGltfFile(path, meshes, error)) throw StepError(error);
  std::vector<const GltfMesh*> chosen;
  if (s.Has("mesh")) {
    std::string wanted = s.String("mesh");
    for (const GltfMesh& m : meshes)
      if (m.meshName == wanted || m.name == wanted) chosen.push_back(&m);
    if (chosen.empty()) throw StepError(path + " holds no mesh or node named \"" + wanted + "\"");
  } else {
    for (const GltfMesh& m : meshes) chosen.push_back(&m);
  }
  if (s.Has("node") && chosen.size() != 1)
    throw StepError("\"node\" names one node, and " + path + " has " + std::to_string(chosen.size()) +
                    " meshes; choose one with \"mesh\"");
  const bool channels = s.Bool("channels", false);
  WeightTiming timing;
  if (s.Has("file-fps")) {
    double fps = s.Number("file-fps");
    if (!(fps > 0 && fps <= TIME_TICKSPERSEC)) throw StepError("\"file-fps\" must be above 0 and at most 4800");
    timing.ticksPerSecond = fps * GetTicksPerFrame();
  }
  Scene& scene = c.app.GetScene();
  NewNames names(scene, c);
  std::vector<ImportedMesh> imported;
  for (const GltfMesh* mesh : chosen) {
    if (channels && mesh->targets.size() > static_cast<std::size_t>(BlendcraftLayout::kChannels))
      throw StepError(mesh->name + " has " + std::to_string(mesh->targets.size()) + " morph targets; a modifier holds " +
                      std::to_string(BlendcraftLayout::kChannels) + " channels");
    ImportedMesh in;
    in.mesh = mesh;
    in.base = s.Has("node") ? names.Given(s.String("node")) : names.For(mesh->name);
    in.targets = TargetNames(*mesh, names);
    imported.push_back(std::move(in));
  }
  for (const ImportedMesh& in : imported) {
    for (const std::string& note : in.mesh->notes) c.notes.push_back(note);
    TriObject* obj = CreateNewTriObject();
    obj->GetMesh() = in.mesh->base;
    scene.CreateNode(in.base, obj)->SetMaterialNames(in.mesh->materialNames);
    for (std::size_t i = 0; i < in.targets.size(); ++i) {
      TriObject* t = CreateNewTriObject();
      Mesh& m = t->GetMesh();
      m = in.mesh->base;
      const LargeArray<Point3>& d = in.mesh->targets[i].positions;
      for (std::size_t v = 0; v < d.size(); ++v) m.verts[v] += d[v];
      scene.CreateNode(in.targets[i].node, t);
    }
  }
  c.app.ActionDone();
  if (!channels) return;
  Interval keyed = NEVER;
  for (const ImportedMesh& in : imported) PickAndKeyChannels(c, in, timing, keyed);
  if (!keyed.Empty()) c.app.CoverAnimationRange(WholeFrames(keyed));
}
