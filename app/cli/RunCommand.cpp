// The run command: a job file's steps on the host.
#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/jobs/Job.h"

void AddRunCommand(CommandLine& line) {
  struct RunOptions {
    std::string job;
    std::string folder;
  };
  auto o = std::make_shared<RunOptions>();
  Command& c = line.Add("run", "Run a job file: a JSON list of steps (see docs/jobs.md)");
  c.app->add_option("job", o->job, "The job file")->required();
  c.app->add_option("--dir", o->folder, "The folder relative paths of the job resolve against (default: the job file's)")
      ->type_name("DIR");
  const GlobalOptions& global = line.global;
  c.work = [o, &global](HostApp& app, std::ostream& out, std::ostream& err, std::string& error) {
    JobResult result = RunJobFile(app, o->job, o->folder, global.quiet);
    for (const std::string& note : result.notes) err << "blendcraft: " << note << "\n";
    if (!result.ok) {
      error = result.error;
      return false;
    }
    if (!global.quiet)
      out << o->job << ": " << Counted(static_cast<std::size_t>(result.stepsDone), "step") << " done, "
          << Counted(result.written.size(), "file") << " written\n";
    return true;
  };
}
