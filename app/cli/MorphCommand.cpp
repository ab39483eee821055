// The morph command: one line for the common case, run as a job whose steps are
// those a person takes on the module's panels, and saved on request.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/MorphJob.h"
#include "app/cli/Usage.h"
#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"
#include "app/jobs/Job.h"

namespace fs = std::filesystem;

namespace {

// What the command line fills in: the request that MorphJobOf turns into a job, and where to save
// that job, empty for nowhere and "-" for standard output.
struct MorphOptions {
  MorphRequest request;
  std::string saveJob;
};

// The glTF written for "--glb -" goes to a temporary folder, then to out.
bool CopyToStream(const std::string& path, std::ostream& out, std::string& error) {
  // The file is read whole before anything is written, so a failed read leaves the stream
  // untouched.
  std::string bytes;
  if (!ReadFileWhole(path, bytes, error)) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings a failed write, such as to a full disk, into the stream's state before
  // it is tested below.
  out.flush();
  return static_cast<bool>(out) || (error = "cannot write the glTF file to standard output", false);
}

// Builds the job, saves it if asked, runs it, then copies and sums up the result. The options come
// by value because the glTF path may be replaced below, and the caller's shared options must keep
// what was typed.
bool RunMorph(HostApp& app, MorphOptions o, bool quiet, std::ostream& out, std::ostream& err, std::string& error) {
  // Noted now, because the request's "-" is overwritten with a real path below.
  const bool glbToOut = o.request.glb == "-";
  const bool jobToOut = o.saveJob == "-";
  if (glbToOut && jobToOut) throw WrongUsage("morph: --glb - and --save-job - cannot both go to standard output");
  fs::path temporary;
  std::error_code ec;
  if (glbToOut) {
    // The process number keeps the folders of two morphs running at once apart.
    temporary = fs::temp_directory_path(ec) / ("blendcraft-morph-" + std::to_string(::getpid()));
    fs::create_directories(temporary, ec);
    o.request.glb = (temporary / "morph.glb").string();
  }
  // A saved job's paths resolve against its own folder, so it runs from anywhere.
  const std::string folder = o.saveJob.empty() || jobToOut ? "." : fs::path(o.saveJob).parent_path().string();
  // The parent of a bare name like job.json is empty and stands for the current folder. With
  // --save-job jobs/a.json the folder is jobs, and face.obj is written in the job as ../face.obj.
  nlohmann::json job = MorphJobOf(o.request, folder.empty() ? "." : folder);
  if (!o.saveJob.empty() && !jobToOut && fs::path(o.saveJob).has_parent_path())
    fs::create_directories(fs::path(o.saveJob).parent_path(), ec);
  // The job is written before it runs, so it is there to look at or mend even when the run fails.
  if (jobToOut) out << JobFileText(job);
  else if (!o.saveJob.empty() && !WriteFileWhole(o.saveJob, JobFileText(job), error)) return false;
  // The folder must be the one given to MorphJobOf, since the paths in the job are relative to it.
  JobResult result = RunJob(app, job, o.saveJob.empty() || jobToOut ? "morph" : o.saveJob, folder.empty() ? "." : folder, quiet);
  // Notes are printed even when the job failed or --quiet is set, and go to err so that they
  // cannot mix with a file on standard output.
  for (const std::string& note : result.notes) err << "blendcraft: " << note << "\n";
  // The copy is tried only after a job that succeeded. If the copy fails it sets error itself,
  // which is why the next line replaces error only when the job was at fault.
  bool ok = result.ok && (!glbToOut || CopyToStream(o.request.glb, out, error));
  if (!result.ok) error = result.error;
  if (!temporary.empty()) {
    // Must come after the copy, which reads the glTF file from this folder.
    fs::remove_all(temporary, ec);
  }
  if (ok && !quiet) {
    // The summary goes where it does not mix with a file sent to standard output.
    std::ostream& summary = glbToOut || jobToOut ? err : out;
    summary << "morph: " << Counted(result.written.size(), "file") << " written";
    if (!o.request.out.empty()) summary << " into " << o.request.out;
    if (!o.request.glb.empty() && !glbToOut) summary << (o.request.out.empty() ? " into " : " and ") << o.request.glb;
    if (!o.saveJob.empty() && !jobToOut) summary << "; the job is in " << o.saveJob << " (blendcraft run " << o.saveJob << ")";
    summary << "\n";
  }
  return ok;
}

}  // namespace

void AddMorphCommand(CommandLine& line) {
  // Shared because CLI11 writes into these fields when it parses, after this function has
  // returned; the copy held by c.work keeps them alive until then and through the run.
  auto o = std::make_shared<MorphOptions>();
  MorphRequest& r = o->request;
  Command& c = line.Add("morph", "Morph a base mesh towards targets over keyed frames; write OBJ frames or a glTF file");
  c.app->add_option("base", r.base, "The base mesh: an OBJ file, or a glTF file (.glb, .gltf)")->required();
  // The NAME=FILE texts are stored as typed. MorphJobOf splits and checks them, so a malformed one
  // is reported when the command runs, not while parsing.
  c.app->add_option("-t,--target", r.targets, "A target mesh of the base's vertices, named NAME (repeat for more)")
      ->type_name("NAME=FILE")
      ->required();
  c.app->add_option("-c,--channel", r.channels,
                    "A channel named NAME morphing through the targets in order, one after another "
                    "(default: one channel per target, named after it)")
      ->type_name("NAME=T1,T2,...");
  c.app->add_option("-k,--key", r.keys, "A key of the channel's Percent at the frame (repeat for more)")
      ->type_name("CHANNEL@FRAME=PERCENT");
  c.app->add_option("--progression", r.progressions,
                    "A key of the channel's Progression at the frame: 0 is the base, 100 the first target, 200 the second, ...")
      ->type_name("CHANNEL@FRAME=VALUE");
  c.app->add_option("--frames", r.frames, "The frames written (default: frame 0 to the last key)")->type_name("A-B");
  c.app->add_option("--up", r.up, "The up axis of the meshes read and written: z (the host's) or y")
      ->type_name("z|y")
      ->check(OneOf({"z", "y"}))
      ->capture_default_str();
  c.app->add_option("-o,--out", r.out, "The folder to write one OBJ file per frame into")->type_name("DIR");
  c.app->add_option("--glb", r.glb, "The glTF file to write (FILE.glb, or FILE.gltf beside FILE.bin); - for standard output")
      ->type_name("FILE");
  c.app->add_option("--save-job", o->saveJob, "Also write the job that was run, to run again or grow (- for standard output)")
      ->type_name("FILE");
  c.app->footer(
      "Example: blendcraft morph face.obj -t smile=smile.obj -t frown=frown.obj -k smile@0=0 -k smile@30=100 "
      "-k frown@30=0 -k frown@60=100 --out frames");
  // Held by reference so that --quiet is read as it stands when the command runs, not as it is
  // now. The CommandLine must therefore outlive c.work.
  const GlobalOptions& global = line.global;
  c.work = [o, &global](HostApp& app, std::ostream& out, std::ostream& err, std::string& error) {
    return RunMorph(app, *o, global.quiet, out, err, error);
  };
}
