// The built-in demo: meshes made here, then a job that does what a person at the
// host would do on the module's own panels and dialogs, then a summary. The job
// is written beside the results so it can be read and run again.
#include <cmath>
#include <filesystem>

#include "app/cli/Commands.h"
#include "app/cli/DemoMeshes.h"
#include "app/io/WholeFile.h"
#include "app/jobs/Job.h"
#include "app/meshio/ObjFile.h"
#include "app/render/Render.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kLastFrame = 100;
// The restricted channel moves this disc of the grid.
constexpr float kDiscX = 22.0f, kDiscY = 18.0f, kDiscRadius = 16.0f;

const char* const kParams = "Parameters";
const char* const kChannel = "Channel Settings";
const char* const kSaveDialog = "Save Blendcraft Animation Data";

// Makes channel row current, names it and picks its targets in the views.
void SetUpChannel(json& steps, int row, const char* name, const std::vector<const char*>& targets) {
  steps.push_back(JobControlStepOf("click", kParams, RowButtonId(row)));
  for (const char* target : targets) {
    steps.push_back(JobControlStepOf("click", kChannel, IDC_PICK_TARGET));
    steps.push_back(JobStepOf("pick-node", {{"node", target}}));
  }
  steps.push_back(JobControlStepOf("type", kParams, RowNameId(row), {{"text", name}}));
}

void DragTo(json& steps, const char* window, int spinner, double value) {
  steps.push_back(JobControlStepOf("drag-spinner", window, spinner, {{"value", value}}));
  steps.push_back(JobControlStepOf("release-spinner", window, spinner));
}

json DemoJob(const std::vector<DemoMesh>& meshes) {
  json steps = json::array();
  steps.push_back(JobStepOf("set-frame-rate", {{"fps", 30}}));
  steps.push_back(JobStepOf("set-animation-range", {{"frames", "0-" + std::to_string(kLastFrame)}}));
  for (const DemoMesh& m : meshes)
    steps.push_back(JobStepOf("import-mesh", {{"file", "meshes/" + m.name + ".obj"}, {"node", m.name}}));
  // The disc the restricted channel moves, selected on the base and on its target.
  json disc = DemoDiscVertices(kDiscX, kDiscY, kDiscRadius);
  steps.push_back(JobStepOf("select-vertices", {{"node", "Base"}, {"vertices", disc}}));
  steps.push_back(JobStepOf("select-vertices", {{"node", "Lift"}, {"vertices", disc}}));
  steps.push_back(JobStepOf("add-modifier", {{"node", "Base"}}));
  steps.push_back(JobStepOf("select", {{"node", "Base"}}));

  // Channel 1 runs through three waves; channel 2 lifts the selected disc only.
  SetUpChannel(steps, 0, "Waves", {"Wave 1", "Wave 2", "Wave 3"});
  SetUpChannel(steps, 1, "Disc", {"Lift"});
  steps.push_back(JobControlStepOf("check", kChannel, IDC_SELECTED_ONLY, {{"checked", true}}));

  // Channel 3's target is a snapshot of the first two at work together.
  steps.push_back(JobControlStepOf("click", kParams, RowButtonId(0)));
  DragTo(steps, kChannel, IDC_PROGRESSION_SPIN, 150);
  DragTo(steps, kParams, RowPercentSpinId(0), 100);
  DragTo(steps, kParams, RowPercentSpinId(1), 100);
  steps.push_back(JobControlStepOf("click", kParams, RowButtonId(2)));
  steps.push_back(JobControlStepOf("click", kChannel, IDC_COMPOUND_TARGET));
  steps.push_back(JobControlStepOf("type", kParams, RowNameId(2), {{"text", "Combined"}}));
  DragTo(steps, kParams, RowPercentSpinId(0), 0);
  DragTo(steps, kParams, RowPercentSpinId(1), 0);
  steps.push_back(JobControlStepOf("click", kParams, RowButtonId(0)));
  DragTo(steps, kChannel, IDC_PROGRESSION_SPIN, 0);

  // Keys: the waves come in and run their course over the whole range, the disc
  // rises and falls, the combined shape swells at the end.
  steps.push_back(JobStepOf("animate", {{"on", true}}));
  struct Key {
    int frame;
    int row;  // -1 for the Progression of channel 1
    double value;
  };
  const Key keys[] = {{10, 0, 100}, {kLastFrame, -1, 300}, {30, 1, 0},  {55, 1, 100},
                      {80, 1, 0},   {70, 2, 0},            {95, 2, 80}, {kLastFrame, 2, 40}};
  for (const Key& k : keys) {
    steps.push_back(JobStepOf("set-time", {{"frame", k.frame}}));
    if (k.row < 0) DragTo(steps, kChannel, IDC_PROGRESSION_SPIN, k.value);
    else DragTo(steps, kParams, RowPercentSpinId(k.row), k.value);
  }
  steps.push_back(JobStepOf("animate", {{"on", false}}));
  steps.push_back(JobStepOf("set-time", {{"frame", 0}}));

  // Results: the scene, the animation data of every channel with data (chosen in
  // the Save dialog) and every frame's mesh.
  steps.push_back(JobStepOf("save-scene", {{"file", "demo.bcs"}}));
  steps.push_back(JobControlStepOf("context-menu", kParams, IDC_SAVE));
  steps.push_back(JobControlStepOf("check", kSaveDialog, IDC_SCOPE_ALL, {{"checked", true}}));
  steps.push_back(JobControlStepOf("click", kSaveDialog, IDOK));
  steps.push_back(JobStepOf("answer-file", {{"path", "demo.bc"}}));
  steps.push_back(JobControlStepOf("command", kParams, IDC_SAVE));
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
  json job = DemoJob(meshes);
  std::string jobPath = (fs::path(folder) / "demo-job.json").string();
  if (!WriteFileWhole(jobPath, job.dump(2) + "\n", error)) return false;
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
    int moved = MovedVertices(base, (fs::path(folder) / "frames" / FrameFileName("Base", frame)).string());
    if (moved > 0) ++changed;
    most = std::max(most, moved);
  }
  out << "Blendcraft demo in " << folder << ":\n"
      << "  base mesh " << base.getNumVerts() << " vertices, " << base.getNumFaces() << " faces; targets of the same vertices in meshes/\n"
      << "  channel 1 \"Waves\": Wave 1 -> Wave 2 -> Wave 3 in progression, keyed over frames 0 to " << kLastFrame << "\n"
      << "  channel 2 \"Disc\": Lift, on the " << DemoDiscVertices(kDiscX, kDiscY, kDiscRadius).size()
      << " selected vertices only\n"
      << "  channel 3 \"Combined\": a compound target of channels 1 and 2\n"
      << "  frames/" << FrameFileName("Base", 0) << " .. " << FrameFileName("Base", kLastFrame) << ": " << kLastFrame + 1 << " meshes, " << changed
      << " differ from the base (up to " << most << " vertices moved)\n"
      << "  demo.bcs (scene), demo.bc (animation data), state.json (state dump), demo-job.json (the steps taken)\n";
  return true;
}
