// The farm's options on render, export and run, and farm-status.
#include "app/cli/FarmCommand.h"

#include <filesystem>
#include <map>

#include "app/cli/Commands.h"
#include "app/cli/FarmScript.h"
#include "host/AnimState.h"

namespace fs = std::filesystem;

namespace {

// Turns render, export and run requests into a FarmPlan of command lines instead of doing the
// work. RenderOnFarm, ExportOnFarm and RunOnFarm start from PlanFor, add one FarmTask per chunk,
// scene or job, and hand the plan to Finish, which writes it and submits it if asked. A render
// task calls this program again with --chunk and --task, which FarmFrames turns into the subset to
// render, so both sides must number chunks alike. Scene, job and output paths are made absolute
// because a task need not start in the folder the command was typed in.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

// The link names the running binary, so tasks use the same build that planned them. If it cannot
// be read, the bare name is left for the task's shell to find on its PATH.
std::string ThisProgram() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("blendcraft") : self.string();
}

// Submits the plan when asked, and says what comes next.
bool Finish(const FarmPlan& plan, const FarmOptions& o, std::ostream& out, std::string& error) {
  std::string script;
  if (!WriteFarmPlan(plan, script, error)) return false;
  out << "wrote " << script << ": " << plan.tasks.size() << (plan.tasks.size() == 1 ? " task" : " tasks")
      << ", each retried up to " << plan.retries << (plan.retries == 1 ? " time" : " times") << "\n";
  if (o.submit) {
    std::string id;
    // A refused submission fails the command, but the script and record are already on disk and
    // can still be submitted by hand.
    if (!SubmitSlurmScript(script, id, error)) return false;
    out << "submitted job " << id << "\n";
  } else {
    out << "submit it with: sbatch " << script << "\n";
  }
  out << "see how far it got with: blendcraft farm-status " << plan.folder << "\n";
  return true;
}

// Fills in all but the tasks. kind names the script and the record, so it has to be one of the
// kinds FarmStatus looks for.
FarmPlan PlanFor(const FarmOptions& o, const char* kind, const std::string& folder) {
  FarmPlan plan;
  plan.kind = kind;
  plan.folder = Absolute(folder);
  plan.retries = o.retries;
  plan.partition = o.partition;
  return plan;
}

}  // namespace

// The options write straight into o when the command line is parsed, so o has to live at least
// that long.
void AddFarmOptions(CLI::App& command, FarmOptions& o) {
  command.add_flag("--slurm", o.slurm,
                   "Write a Slurm job-array script into the output folder's farm/ instead of doing the work here "
                   "(see docs/farm.md)");
  command.add_flag("--submit", o.submit, "With --slurm: submit the script with sbatch and print the job id");
  command.add_option("--retries", o.retries, "With --slurm: attempts after the first for a task that fails")
      ->type_name("N")
      ->check(CLI::Range(0, 100))
      ->capture_default_str();
  command.add_option("--partition", o.partition, "With --slurm: the Slurm partition to run in")->type_name("NAME");
}

// The lower bounds, 1 for --chunk and 0 for --task, keep the defaults 0 and -1 out of a user's
// reach, so those two values can only mean "not given".
void AddChunkOptions(CLI::App& command, FarmOptions& o) {
  command.add_option("--chunk", o.chunk, "Frames a task: with --slurm the size of each task, with --task the task's")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000));
  command.add_option("--task", o.task, "With --chunk: render only task K's frames (0 the first chunk)")
      ->type_name("K")
      ->check(CLI::Range(0, 100000000));
  command.add_flag("--missing", o.missing,
                   "Render only the frames whose files are not whole yet, first removing what killed attempts left "
                   "of them");
}

FrameSubset FarmFrames(const FarmOptions& o) {
  FrameSubset subset;
  subset.missingOnly = o.missing;
  // Both options are needed to pick a chunk; one alone leaves the subset's own defaults. Task 0 is
  // the first chunk, hence >= for the task and > for the size.
  if (o.task >= 0 && o.chunk > 0) {
    subset.chunk = o.chunk;
    subset.task = o.task;
  }
  return subset;
}

void AddFarmStatusCommand(CommandLine& line) {
  // The work runs after this function has returned, so the text is shared: the option writes into
  // it at the parse, and the copy of the pointer in the lambda keeps it alive.
  auto folder = std::make_shared<std::string>();
  Command& c = line.Add("farm-status", "Say which files of a farm's work in DIR are done, missing or failed (see docs/farm.md)");
  c.app->add_option("folder", *folder, "The output folder the work was written for")->type_name("DIR")->required();
  c.loadsModule = false;
  c.work = [folder](HostApp&, std::ostream& out, std::ostream&, std::string& error) {
    bool done = false;
    if (!FarmStatus(*folder, out, done, error)) return false;
    // Unfinished work counts as a failure of the command, after the full report has gone to out.
    if (!done) error = "not every file of the farm's work is whole yet";
    return done;
  };
}

bool RenderOnFarm(HostApp& app, const FarmOptions& o, const std::string& scene, const std::string& frames,
                  const std::string& node, const std::string& folder, const std::vector<std::string>& extra,
                  std::ostream& out, std::string& error) {
  SceneWork work;
  // The scene is opened while planning because the frame range and the node names decide the tasks
  // and their output files.
  if (!OpenSceneWork(app, scene, frames, node, work, error)) return false;
  const int first = work.first, last = work.last;
  FarmPlan plan = PlanFor(o, "render", folder);
  const int chunk = o.chunk > 0 ? o.chunk : 10;
  // Each task gets the whole range, not its own frames: file names depend on first and last, and
  // task numbers count chunks from the start of the range.
  const std::string whole = std::to_string(first) + "-" + std::to_string(last);
  int task = 0;
  // Frames 0-24 in chunks of 10 give task 0 for 0-9, task 1 for 10-19 and task 2 for 20-24, the
  // last one cut short by the min. The 64-bit counter keeps from + chunk from overflowing when
  // last is near the largest int.
  for (std::int64_t from = first; from <= last; from += chunk, ++task) {
    std::int64_t to = std::min<std::int64_t>(from + chunk - 1, last);
    FarmTask t;
    t.argv = {ThisProgram(), "-q", "render", Absolute(scene), "--out", plan.folder, "--frames", whole,
              "--chunk", std::to_string(chunk), "--task", std::to_string(task), "--missing"};
    if (!node.empty()) t.argv.insert(t.argv.end(), {"--node", node});
    t.argv.insert(t.argv.end(), extra.begin(), extra.end());
    t.what = "frames " + std::to_string(from) + "-" + std::to_string(to);
    // One file per node and frame: two nodes over frames 10-19 make 20 outputs. The names must
    // match what the render writes, or farm-status would report finished frames as missing.
    for (SceneNode* n : work.nodes)
      for (std::int64_t f = from; f <= to; ++f)
        t.outputs.push_back((fs::path(plan.folder) / FrameFileName(n->GetName(), static_cast<int>(f), first, last)).string());
    plan.tasks.push_back(std::move(t));
  }
  return Finish(plan, o, out, error);
}

bool ExportOnFarm(const FarmOptions& o, const std::vector<std::string>& scenes, const std::string& folder,
                  const std::vector<std::string>& extra, std::ostream& out, std::string& error) {
  FarmPlan plan = PlanFor(o, "export", folder);
  std::map<std::string, std::string> made;
  for (const std::string& scene : scenes) {
    FarmTask t;
    std::string glb = (fs::path(plan.folder) / (fs::path(scene).stem().string() + ".glb")).string();
    // The file name comes from the scene's stem alone, so a/x.bcs and b/x.bcs would both write
    // x.glb, and so would one scene listed twice. This is refused before any file is written.
    if (auto [at, added] = made.emplace(glb, scene); !added) {
      error = "the scenes " + at->second + " and " + scene + " would both export to " + glb;
      return false;
    }
    t.argv = {ThisProgram(), "-q", "export", Absolute(scene), "--out", glb};
    t.argv.insert(t.argv.end(), extra.begin(), extra.end());
    t.what = "scene " + scene;
    t.outputs = {glb};
    plan.tasks.push_back(std::move(t));
  }
  return Finish(plan, o, out, error);
}

// Leaves each task's outputs empty, which makes FarmStatus judge a job by its .done marker instead
// of by files.
bool RunOnFarm(const FarmOptions& o, const std::vector<std::string>& jobs, const std::string& folder,
               std::ostream& out, std::string& error) {
  FarmPlan plan = PlanFor(o, "run", folder);
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    FarmTask t;
    t.argv = {ThisProgram(), "-q", "run", Absolute(jobs[k])};
    t.what = "job " + jobs[k];
    plan.tasks.push_back(std::move(t));
  }
  return Finish(plan, o, out, error);
}
