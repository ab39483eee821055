// The run command: a job file's steps on the host.
#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/FarmCommand.h"
#include "app/jobs/Job.h"

// Registers the run command, whose closure either hands the whole list of job files to RunOnFarm
// or runs a single one on the host through RunJobFile. Its options live in a shared struct that
// the closure keeps alive after registration. Messages go to err and the closing summary to out.
void AddRunCommand(CommandLine& line) {
  struct RunOptions {
    std::vector<std::string> jobs;
    std::string folder;
    std::string out;
    FarmOptions farm;
  };
  auto o = std::make_shared<RunOptions>();
  Command& c = line.Add("run", "Run a job file: a JSON list of steps (see docs/jobs.md)");
  c.app->add_option("job", o->jobs, "The job file (several with --slurm)")->required();
  c.app->add_option("--dir", o->folder, "The folder relative paths of the job resolve against (default: the job file's)")
      ->type_name("DIR");
  c.app->add_option("--out", o->out, "With --slurm: the folder for the farm script and its logs")->type_name("DIR");
  AddFarmOptions(*c.app, o->farm);
  const GlobalOptions& global = line.global;
  c.work = [o, &global](HostApp& app, std::ostream& out, std::ostream& err, std::string& error) {
    if (o->farm.slurm) {
      if (o->out.empty()) throw WrongUsage("run --slurm needs --out, the folder for the farm script");
      return RunOnFarm(o->farm, o->jobs, o->out, out, error);
    }
    // The argument takes a list for the farm's sake, so a second file has to be refused here; the
    // message names it.
    if (o->jobs.size() > 1) throw WrongUsage(o->jobs[1] + ": run takes no more arguments; several files only with --slurm");
    const std::string& job = o->jobs.front();
    JobResult result = RunJobFile(app, job, o->folder, global.quiet);
    // Notes are told before the result is looked at, so a failed job still shows them, even when
    // quiet.
    for (const std::string& note : result.notes) err << "blendcraft: " << note << "\n";
    if (!result.ok) {
      error = result.error;
      return false;
    }
    if (!global.quiet)
      out << job << ": " << Counted(static_cast<std::size_t>(result.stepsDone), "step") << " done, "
          << Counted(result.written.size(), "file") << " written\n";
    return true;
  };
}
