// The command line through CLI11: parsing, loading the module, and running the
// chosen command with its errors turned into one line and an exit status.
#include "app/cli/Cli.h"

#include <CLI/CLI.hpp>

#include "app/cli/Commands.h"
#include "app/cli/ServeCommand.h"
#include "app/cli/Usage.h"
#include "app/scene/ThreadCount.h"
#include "app/jobs/Job.h"
#include "app/jobs/JobStep.h"
#include "app/jobs/LibraryError.h"
#include "app/render/FrameWorkers.h"
#include "host/ParallelFor.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
  std::string module;
  bool quiet = false;
  bool version = false;
  std::string demoOut = "out/demo";
  std::string job;
  std::string jobFolder;
  std::string scene;
  std::string frames;
  std::string node;
  std::string renderOut;
  std::string infoFile;
  bool normals = false;
  std::string up = "z";
  bool infoJson = false;
  std::string exportOut;
  std::string mode;
  std::string weights;
  int jobs = 1;
  int threads = 0;  // not given
};

std::string Counted(std::size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

int Fail(std::ostream& err, const std::string& message, int status) {
  err << "blendcraft: " << message << "\n";
  return status;
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  Options o;
  CLI::App cli{"blendcraft: a small 3D host that loads the Blendcraft morph modifier (blendc.dlm) as a plug-in,\n"
               "builds and animates scenes through the module's own panels, and writes meshes per frame.",
               "blendcraft"};
  cli.footer("Exit status: 0 when done, 1 when the work failed, 2 for wrong usage.");
  cli.add_option("--module", o.module,
                 "The module file to load (default: the BLENDCRAFT_MODULE setting, else blendc.dlm next to the program)");
  cli.add_flag("-q,--quiet", o.quiet, "No progress bar and no summary");
  cli.add_flag("--version", o.version, "Show the program's and the module's version information");
  cli.add_option("--threads", o.threads,
                 "Threads the evaluation uses, 1 to " + std::to_string(kMaxParallelThreads) +
                     " (default: the BLENDCRAFT_THREADS setting, else every core the program may run on; "
                     "render --jobs shares them out between its workers)")
      ->check(WholeNumberFrom(1, kMaxParallelThreads));
  // --module and --quiet may come after the command too; the commands made below
  // take this from the program.
  cli.fallthrough();
  CLI::App* demo = cli.add_subcommand("demo", "Build, key and render the built-in demo scene into DIR");
  demo->add_option("--out", o.demoOut, "The folder to write into")->capture_default_str();
  CLI::App* run = cli.add_subcommand("run", "Run a job file: a JSON list of steps (see docs/jobs.md)");
  run->add_option("job", o.job, "The job file")->required();
  run->add_option("--dir", o.jobFolder, "The folder relative paths of the job resolve against (default: the job file's)");
  CLI::App* render = cli.add_subcommand("render", "Evaluate a saved scene over frames and write one mesh file per frame");
  render->add_option("scene", o.scene, "The scene file")->required();
  render->add_option("--frames", o.frames, "The frames, A-B")->required();
  render->add_option("--node", o.node, "The node to render (default: every node carrying a modifier)");
  render->add_option("--out", o.renderOut, "The folder to write into")->required();
  render->add_flag("--normals", o.normals, "Write vertex normals (vn lines)");
  render->add_option("--jobs", o.jobs, "Split the frames over N worker processes")
      ->check(WholeNumberFrom(1, kMaxFrameWorkers))
      ->capture_default_str();
  render->add_option("--up", o.up, "The up axis of the files written: z (the host's) or y")
      ->check(OneOf({"z", "y"}))
      ->capture_default_str();
  CLI::App* exporter = cli.add_subcommand("export", "Export a saved scene's morphs over frames as one glTF 2.0 file (see docs/gltf.md)");
  exporter->add_option("scene", o.scene, "The scene file")->required();
  exporter->add_option("--out", o.exportOut, "The file to write: FILE.glb, or FILE.gltf with FILE.bin beside it")->required();
  exporter->add_option("--node", o.node, "The node to export (default: every node carrying a modifier)");
  exporter->add_option("--frames", o.frames, "The frames, A-B (default: the scene's animation range)");
  exporter->add_option("--mode", o.mode, "channels (morph targets per channel target, the default where exact) or baked (one per frame)")
      ->check(OneOf({"channels", "baked"}));
  exporter->add_option("--weights", o.weights, "unit (channels mode's weights in 0..1, as Blender needs; the default) or free (one target per channel target, weights as they are)")
      ->check(OneOf({"unit", "free"}));
  CLI::App* info = cli.add_subcommand("info", "Describe a scene file, an animation data file or a channel file");
  info->add_option("file", o.infoFile, "The file")->required();
  info->add_flag("--json", o.infoJson, "The same facts as JSON (see docs/info.md)");
  ServeOptions serveOptions;
  CLI::App* serve = AddServeCommand(cli, serveOptions);
  cli.require_subcommand(0, 1);
  // Words nothing takes are told in the program's words after the parse.
  cli.allow_extras();
  for (CLI::App* command : cli.get_subcommands([](CLI::App*) { return true; })) command->allow_extras();

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Fail(err, UsageError(cli, e, args) + " (see blendcraft --help)", kUsage);
  }
  if (std::string extra = ExtraWord(cli); !extra.empty()) return Fail(err, extra + " (see blendcraft --help)", kUsage);
  if (!o.version && cli.get_subcommands().empty()) return Fail(err, "a command is needed: demo, run, render, export, info or serve (see blendcraft --help)", kUsage);
  int first = 0, last = 0;
  if (render->parsed() || (exporter->parsed() && !o.frames.empty())) {
    try {
      ParseFrameRange(o.frames, first, last);
    } catch (const StepError& e) {
      return Fail(err, std::string("--frames: ") + e.what() + " (see blendcraft --help)", kUsage);
    }
  }

  std::string error;
  if (!SizeThreadPool(o.threads, error)) return Fail(err, error + " (see blendcraft --help)", kUsage);
  HostApp app;
  if (!app.LoadModule(o.module, error)) return Fail(err, error, kFailed);
  if (o.version) {
    out << "blendcraft " << BLENDCRAFT_VERSION << "\n" << ModuleVersionText(*app.Modules().front());
    if (cli.get_subcommands().empty()) return 0;
  }

  bool ok = true;
  if (demo->parsed()) {
    ok = RunDemo(app, o.demoOut, o.quiet, out, error);
  } else if (run->parsed()) {
    JobResult result = RunJobFile(app, o.job, o.jobFolder, o.quiet);
    ok = result.ok;
    error = result.error;
    for (const std::string& note : result.notes) err << "blendcraft: " << note << "\n";
    if (ok && !o.quiet)
      out << o.job << ": " << Counted(static_cast<std::size_t>(result.stepsDone), "step") << " done, " << Counted(result.written.size(), "file")
          << " written\n";
  } else if (render->parsed()) {
    ObjWriteOptions obj;
    obj.normals = o.normals;
    obj.yUp = o.up == "y";
    ok = RenderScene(app, o.scene, first, last, o.node, o.renderOut, obj, o.jobs, o.quiet, out, error);
  } else if (exporter->parsed()) {
    ok = ExportScene(app, o.scene, o.frames, first, last, o.node, o.mode, o.weights, o.exportOut, o.quiet, out, error);
  } else if (info->parsed()) {
    std::string text;
    ok = DescribeFile(app, o.infoFile, o.infoJson, text, error);
    if (ok) out << text;
  } else if (serve->parsed()) {
    ok = RunServe(app, serveOptions, out, error);
  }
  return ok ? 0 : Fail(err, error, kFailed);
}

}  // namespace

int RunBlendcraft(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // A library's exception the work did not expect ends the program with one
  // line, never an abort.
  try {
    return RunCommandLine(argc, argv, out, err);
  } catch (const std::exception& e) {
    return Fail(err, LibraryErrorText(e), kFailed);
  }
}
