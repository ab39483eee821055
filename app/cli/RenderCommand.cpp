// The render command: a saved scene evaluated over a frame range.
#include <filesystem>

#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/FarmCommand.h"
#include "app/cli/FramesOption.h"
#include "app/cli/Usage.h"
#include "app/render/FrameWorkers.h"
#include "app/render/Progress.h"
#include "app/render/Render.h"

namespace {

// Registers the render command and carries it out. The command line is parsed into a shared
// RenderOptions, which the work closure reads once the host is there. With the farm's slurm option
// set the closure hands everything to RenderOnFarm; otherwise RenderScene opens the scene, has
// OpenSceneWork settle nodes and frames, and renders one node after another. Failures come back as
// false with error filled, while options that do not fit together throw WrongUsage.
struct RenderOptions {
  std::string scene;
  std::string frames;
  std::string node;
  std::string out;
  bool normals = false;
  std::string up = "z";
  int jobs = 1;
  FarmOptions farm;
};

}  // namespace

// Puts a bare "s" on every count but 1, so 0 gives "0 mesh files"; thing must be a noun with a
// regular plural.
std::string Counted(std::size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// The first node that fails ends the render. The written list is shared by all nodes, so the
// closing line counts the whole run's files.
bool RenderScene(HostApp& app, const std::string& scenePath, const std::string& frames, const std::string& node,
                 const std::string& folder, const ObjWriteOptions& obj, int jobs, bool quiet, std::ostream& out,
                 std::string& error, const FrameSubset& subset) {
  SceneWork work;
  if (!OpenSceneWork(app, scenePath, frames, node, work, error)) return false;
  std::vector<std::string> written;
  for (SceneNode* n : work.nodes)
    if (!RenderFrames(n, work.first, work.last, folder, Progress::StreamFor(quiet), written, error, obj, jobs, subset)) return false;
  if (!quiet) out << "rendered " << Counted(written.size(), "mesh file") << " (" << work.range << ") into " << folder << "\n";
  return true;
}

void AddRenderCommand(CommandLine& line) {
  // The parser binds to these members by reference and the closure runs after this function has
  // returned, so the closure's shared copy keeps them alive.
  auto o = std::make_shared<RenderOptions>();
  Command& c = line.Add("render", "Evaluate a saved scene over frames and write one mesh file (OBJ) per frame and node");
  c.app->add_option("scene", o->scene, "The scene file")->required();
  AddFramesOption(*c.app, o->frames);
  c.app->add_option("--node", o->node, "The node to render (default: every node carrying a modifier)")->type_name("NAME");
  c.app->add_option("--out", o->out, "The folder to write into")->type_name("DIR")->required();
  c.app->add_flag("--normals", o->normals, "Write vertex normals (vn lines)");
  c.app->add_option("--jobs", o->jobs, "Split the frames over N worker processes")
      ->check(WholeNumberFrom(1, kMaxFrameWorkers))
      ->capture_default_str();
  c.app->add_option("--up", o->up, "The up axis of the files written: z (the host's) or y")
      ->type_name("z|y")
      ->check(OneOf({"z", "y"}))
      ->capture_default_str();
  c.app->footer(
      "Files are named NODE_FFFF.obj, the frame zero-padded to four digits or more; a negative frame keeps its "
      "sign (NODE_-0003.obj for frame -3), so it sorts before frame 0.");
  AddFarmOptions(*c.app, o->farm);
  AddChunkOptions(*c.app, o->farm);
  const GlobalOptions& global = line.global;
  c.work = [o, &global](HostApp& app, std::ostream& out, std::ostream&, std::string& error) {
    ObjWriteOptions obj;
    obj.normals = o->normals;
    obj.yUp = o->up == "y";
    // This depends on two options together, so it is checked here, ahead of both the farm and the
    // local branch.
    if (o->farm.task >= 0 && o->farm.chunk == 0) throw WrongUsage("render: --task needs --chunk, the frames a task");
    if (o->farm.slurm) {
      // What each task passes on to its own render.
      std::vector<std::string> passed;
      if (o->normals) passed.push_back("--normals");
      // Only a choice other than the default is passed on, as two separate words: "--up", "y".
      if (o->up != "z") passed.insert(passed.end(), {"--up", o->up});
      return RenderOnFarm(app, o->farm, o->scene, o->frames, o->node, o->out, passed, out, error);
    }
    return RenderScene(app, o->scene, o->frames, o->node, o->out, obj, o->jobs, global.quiet, out, error,
                       FarmFrames(o->farm));
  };
}
