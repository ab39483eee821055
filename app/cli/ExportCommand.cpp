// The export command: a saved scene's morphs over a frame range as one glTF file.
#include <filesystem>

#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/FarmCommand.h"
#include "app/cli/FramesOption.h"
#include "app/cli/Usage.h"
#include "app/render/GltfExport.h"

namespace {

// Declares the export command and runs it. AddExportCommand binds the command line to one
// ExportOptions, which the command's work reads after the parse. With --slurm the work hands the
// scenes and the options given to ExportOnFarm; otherwise it takes exactly one scene through
// ExportScene, which checks the words, opens the scene, writes the file and reports.
struct ExportOptions {
  std::vector<std::string> scenes;
  std::string out;
  std::string node;
  std::string frames;
  std::string mode;
  std::string weights;
  FarmOptions farm;
};

}  // namespace

bool ExportScene(HostApp& app, const std::string& scenePath, const std::string& frames, const std::string& node,
                 const std::string& mode, const std::string& weights, const std::string& path, bool quiet, std::ostream& out,
                 std::string& error) {
  GltfMode m = GltfMode::kAutomatic;
  // Both words are checked before the scene opens, so a wrong one costs no loading and leaves no
  // folder behind.
  if (!ParseGltfMode(mode, m)) {
    error = "--mode " + mode + ": the modes are channels and baked";
    return false;
  }
  GltfWeights w = GltfWeights::kUnit;
  if (!ParseGltfWeights(weights, w)) {
    error = "--weights " + weights + ": the weights are unit and free";
    return false;
  }
  SceneWork work;
  if (!OpenSceneWork(app, scenePath, frames, node, work, error)) return false;
  // The file may go into a folder not made yet, as a render's frames may.
  std::error_code ec;
  // A bare name such as a.glb has no parent path and needs no folder; for out/x/a.glb, both out
  // and out/x are made if absent.
  if (std::filesystem::path(path).has_parent_path()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::vector<std::string> notes;
  if (!ExportGltf(app.GetScene(), work.nodes, work.first, work.last, m, path, notes, error, w)) return false;
  // The notes come from ExportGltf and go out before the summary; --quiet drops both.
  if (!quiet) {
    for (const std::string& note : notes) out << note << "\n";
    out << "exported " << Counted(work.nodes.size(), "node") << " (" << work.range << ") into " << path << "\n";
  }
  return true;
}

void AddExportCommand(CommandLine& line) {
  // CLI11 writes into these fields during the parse, after this function has returned. The work's
  // copy of the pointer keeps them alive until then.
  auto o = std::make_shared<ExportOptions>();
  Command& c = line.Add("export", "Export a saved scene's morphs over frames as one glTF 2.0 file (see docs/gltf.md)");
  // A list, since --slurm takes several scenes; the work itself turns down a second one without
  // it.
  c.app->add_option("scene", o->scenes, "The scene file (several with --slurm)")->required();
  c.app->add_option("--out", o->out,
                    "The file to write: FILE.glb, or FILE.gltf with FILE.bin beside it (with --slurm, the folder for "
                    "each scene's NAME.glb)")
      ->type_name("FILE")
      ->required();
  c.app->add_option("--node", o->node, "The node to export (default: every node carrying a modifier)")->type_name("NAME");
  AddFramesOption(*c.app, o->frames);
  // Left out, the mode stays empty and the check does not run; ExportScene then gets the empty
  // word.
  c.app->add_option("--mode", o->mode,
                    "channels (morph targets per channel target, the default where exact) or baked (one per frame)")
      ->type_name("channels|baked")
      ->check(OneOf({"channels", "baked"}));
  c.app->add_option("--weights", o->weights,
                    "unit (channels mode's weights in 0..1, as Blender needs; the default) or free (one target per "
                    "channel target, weights as they are)")
      ->type_name("unit|free")
      ->check(OneOf({"unit", "free"}));
  AddFarmOptions(*c.app, o->farm);
  // Held by reference, so the work sees the values parsed later. It lives in line's own table, so
  // line outlasts it.
  const GlobalOptions& global = line.global;
  c.work = [o, &global](HostApp& app, std::ostream& out, std::ostream&, std::string& error) {
    if (o->farm.slurm) {
      std::vector<std::string> passed;
      // Only options with a value are passed on, each as a name and value pair: --node Base alone
      // gives "--node", "Base".
      for (auto [name, value] : {std::pair{"--frames", &o->frames}, {"--node", &o->node}, {"--mode", &o->mode},
                                 {"--weights", &o->weights}})
        if (!value->empty()) passed.insert(passed.end(), {name, *value});
      return ExportOnFarm(o->farm, o->scenes, o->out, passed, out, error);
    }
    // The argument is required, so there is at least one scene and front() below is valid. With
    // two, the error names the second.
    if (o->scenes.size() > 1)
      throw WrongUsage(o->scenes[1] + ": export takes no more arguments; several files only with --slurm");
    return ExportScene(app, o->scenes.front(), o->frames, o->node, o->mode, o->weights, o->out, global.quiet, out,
                       error);
  };
}
