// The built-in demo: meshes made here, then a job that does what a person at the
// host would do on the module's own panels and dialogs, then a summary. The job
// is written beside the results so it can be read and run again.
#include <algorithm>
#include <filesystem>

#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/DemoMeshes.h"
#include "app/io/WholeFile.h"
#include "app/jobs/IndexRanges.h"
#include "app/jobs/Job.h"
#include "app/meshio/ObjFile.h"
#include "app/render/Render.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kLastFrame = 100;

const char* const kParams = "Parameters";
const char* const kSaveDialog = "Save Blendcraft Animation Data";

json Channel(int channel, json args = json::object()) {
  args["node"] = "Base";
  args["channel"] = channel;
  return JobStepOf("set-channel", std::move(args));
}

json Key(int channel, int frame, const char* value, double v) {
  return JobStepOf("key-channel", {{"node", "Base"}, {"channel", channel}, {"frame", frame}, {value, v}});
}

// Where a target stands beside the base, as a person lays targets out in a host's
// world to see them apart: the bulges left and right of it, the fold's in-betweens
// in a row behind. The demo meshes are 100 units square.
json Place(const std::string& node, float x, float y) {
  return JobStepOf("set-position", {{"node", node}, {"position", {x, y, 0}}});
}
constexpr float kApart = 125.0f;

json DemoJob() {
  json steps = json::array();
  steps.push_back(JobStepOf("set-frame-rate", {{"fps", 30}}));
  steps.push_back(JobStepOf("set-animation-range", {{"frames", "0-" + std::to_string(kLastFrame)}}));
  steps.push_back(JobStepOf("import-mesh", {{"file", "meshes/Base.obj"}, {"node", "Base"}}));
  // One symmetric target twice, each copy with one half of its vertices
  // selected: with Morph Selected Vertices Only, a channel for each side.
  for (bool left : {true, false}) {
    const char* node = left ? "Bulge Left" : "Bulge Right";
    steps.push_back(JobStepOf("import-mesh", {{"file", "meshes/Bulge.obj"}, {"node", node}}));
    steps.push_back(Place(node, left ? -kApart : kApart, 0));
    steps.push_back(JobStepOf("select-vertices", {{"node", node}, {"vertices", RangesOf(DemoSideVertices(left))}}));
  }
  json folds = json::array();
  for (int k = 1; k <= kDemoFolds; ++k) {
    std::string name = "Fold " + std::to_string(k);
    steps.push_back(JobStepOf("import-mesh", {{"file", "meshes/" + name + ".obj"}, {"node", name}}));
    steps.push_back(Place(name, kApart * static_cast<float>(k - 2), kApart));
    folds.push_back(name);
  }
  steps.push_back(JobStepOf("add-modifier", {{"node", "Base"}}));
  steps.push_back(JobStepOf("set-channels-in-use", {{"node", "Base"}, {"count", 4}}));

  steps.push_back(Channel(1, {{"targets", {"Bulge Left"}}, {"name", "Left Bulge"}, {"selected-only", true}}));
  steps.push_back(Channel(2, {{"targets", {"Bulge Right"}}, {"name", "Right Bulge"}, {"selected-only", true}}));
  // The fold's in-betweens in order; Progression 0 is the base, 300 the last.
  steps.push_back(Channel(3, {{"targets", folds}, {"name", "Fold"}, {"smoothing", 0.15}, {"percent", 100}, {"progression", 0}}));

  // Channel 4's target is a snapshot of the other three at work together.
  steps.push_back(Channel(1, {{"percent", 100}}));
  steps.push_back(Channel(2, {{"percent", 100}}));
  steps.push_back(Channel(3, {{"progression", 150}}));
  steps.push_back(Channel(4));
  steps.push_back(JobStepOf("click", {{"window", "Channel Settings"}, {"control", "compound-target"}}));
  steps.push_back(Channel(4, {{"name", "Combined"}}));
  steps.push_back(Channel(1, {{"percent", 0}}));
  steps.push_back(Channel(2, {{"percent", 0}}));
  steps.push_back(Channel(3, {{"progression", 0}}));

  // Keys: the left side swells and the right follows, the flap folds up through
  // its in-betweens and back, and the combined shape comes in at the end.
  for (const json& key : {Key(1, 20, "percent", 100), Key(1, 50, "percent", 0), Key(2, 10, "percent", 0),
                          Key(2, 30, "percent", 100), Key(2, 60, "percent", 0), Key(3, 40, "progression", 0),
                          Key(3, 70, "progression", 300), Key(3, 90, "progression", 0), Key(4, 80, "percent", 0),
                          Key(4, kLastFrame, "percent", 100)})
    steps.push_back(key);
  steps.push_back(JobStepOf("set-time", {{"frame", 0}}));

  // Results: the scene, the animation data of every channel with data (chosen in
  // the Save dialog) and every frame's mesh.
  steps.push_back(JobStepOf("save-scene", {{"file", "demo.bcs"}}));
  steps.push_back(JobStepOf("context-menu", {{"window", kParams}, {"control", "save"}}));
  steps.push_back(JobStepOf("check", {{"window", kSaveDialog}, {"control", "scope-all"}, {"checked", true}}));
  steps.push_back(JobStepOf("click", {{"window", kSaveDialog}, {"control", "OK"}}));
  steps.push_back(JobStepOf("answer-file", {{"path", "demo.bc"}}));
  steps.push_back(JobStepOf("command", {{"window", kParams}, {"control", "save"}}));
  steps.push_back(
      JobStepOf("render", {{"node", "Base"}, {"frames", "0-" + std::to_string(kLastFrame)}, {"out", "frames"}}));
  steps.push_back(JobStepOf("dump-state", {{"file", "state.json"}, {"frame", 0}}));
  return {{"steps", steps}};
}

// How many vertices of the frame's mesh lie away from the base's.
int MovedVertices(const Mesh& base, const std::string& path) {
  Mesh frame;
  std::string error;
  if (!ReadObjFile(path, frame, error) || frame.getNumVerts() != base.getNumVerts()) return -1;
  int moved = 0;
  for (int i = 0; i < base.getNumVerts(); ++i)
    if (!(frame.getVert(i) == base.getVert(i))) ++moved;
  return moved;
}

}  // namespace

bool RunDemo(HostApp& app, const std::string& folder, bool quiet, std::ostream& out, std::string& error) {
  std::error_code ec;
  fs::create_directories(fs::path(folder) / "meshes", ec);
  if (ec) {
    error = "cannot make the folder " + folder + ": " + ec.message();
    return false;
  }
  std::vector<DemoMesh> meshes = MakeDemoMeshes();
  for (const DemoMesh& m : meshes)
    if (!WriteObjFile((fs::path(folder) / "meshes" / (m.name + ".obj")).string(), m.mesh, error)) return false;
  // The file dialog would ask before replacing the data file of an earlier run.
  fs::remove(fs::path(folder) / "demo.bc", ec);
  json job = DemoJob();
  std::string jobPath = (fs::path(folder) / "demo-job.json").string();
  if (!WriteFileWhole(jobPath, JobFileText(job), error)) return false;
  JobResult result = RunJob(app, job, jobPath, folder, quiet);
  if (!result.ok) {
    error = result.error;
    return false;
  }
  if (!fs::exists(fs::path(folder) / "demo.bc", ec)) {
    error = jobPath + ": the module wrote no animation data file demo.bc";
    return false;
  }
  if (quiet) return true;
  const Mesh& base = meshes.front().mesh;
  int changed = 0, most = 0;
  for (int frame = 0; frame <= kLastFrame; ++frame) {
    int moved = MovedVertices(base, (fs::path(folder) / "frames" / FrameFileName("Base", frame, 0, kLastFrame)).string());
    if (moved > 0) ++changed;
    most = std::max(most, moved);
  }
  out << "Blendcraft demo in " << folder << ":\n"
      << "  base mesh " << base.getNumVerts() << " vertices, " << base.getNumFaces() << " faces, Z up; targets of the same vertices in meshes/\n"
      << "  channels 1 \"Left Bulge\" and 2 \"Right Bulge\": one symmetric target, each channel on the selected vertices of one side\n"
      << "  channel 3 \"Fold\": Fold 1 -> Fold 2 -> Fold 3, in-betweens of one fold, in progression\n"
      << "  channel 4 \"Combined\": a compound target of the other three\n"
      << "  frames/" << FrameFileName("Base", 0, 0, kLastFrame) << " .. " << FrameFileName("Base", kLastFrame, 0, kLastFrame) << ": " << kLastFrame + 1 << " meshes, " << changed
      << " differ from the base (up to " << most << " vertices moved)\n"
      << "  demo.bcs (scene), demo.bc (animation data), state.json (state dump), demo-job.json (the steps taken)\n";
  return true;
}

void AddDemoCommand(CommandLine& line) {
  auto folder = std::make_shared<std::string>("out/demo");
  Command& c = line.Add("demo", "Build, key and render the built-in demo scene into a folder");
  c.app->add_option("--out", *folder, "The folder to write into")->type_name("DIR")->capture_default_str();
  const GlobalOptions& global = line.global;
  c.work = [folder, &global](HostApp& app, std::ostream& out, std::ostream&, std::string& error) {
    return RunDemo(app, *folder, global.quiet, out, error);
  };
}
