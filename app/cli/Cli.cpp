// The command line through CLI11: parsing the command table, loading the module,
// and running the chosen command with its errors turned into one line and an
// exit status.
#include "app/cli/Cli.h"

#include "app/cli/CommandLine.h"
#include "app/cli/Commands.h"
#include "app/cli/HelpText.h"
#include "app/cli/Usage.h"
#include "app/io/StopSignals.h"
#include "app/jobs/LibraryError.h"
#include "app/scene/ThreadCount.h"

namespace {

// Turns the arguments into one command's work and an exit status. RunCommandLine binds CLI11
// options to an Options struct, parses, and answers wrong usage before it creates the host and
// loads the module. It then runs the parsed command, whose success flag and error text become
// status 0 or a line from Fail with status 1. RunBlendcraft wraps all of this and turns standard
// exceptions into the same kind of line.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Hands the status back so that a caller can report and return in one statement.
int Fail(std::ostream& err, const std::string& message, int status) {
  err << "blendcraft: " << message << "\n";
  return status;
}

// The command whose --help was asked for: the last command word before it.
const CLI::App* HelpAskedOf(const CommandLine& line, const std::vector<std::string>& args) {
  const CLI::App* command = nullptr;
  for (const std::string& word : args) {
    if (word == "-h" || word == "--help") break;
    for (const Command& c : line.commands)
      if (c.app->get_name() == word && !command) command = c.app;
  }
  return command;
}

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  std::unique_ptr<CommandLine> line = MakeCommandLine();
  CLI::App& cli = line->cli;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << HelpText(*line, HelpAskedOf(*line, args));
    return 0;
  } catch (const CLI::ParseError& e) {
    return Fail(err, UsageError(cli, e, args) + " (see blendcraft --help)", kUsage);
  }
  if (std::string extra = ExtraWord(cli); !extra.empty()) return Fail(err, extra + " (see blendcraft --help)", kUsage);
  const Command* command = line->Parsed();
  if (!line->global.version && !command)
    return Fail(err, "a command is needed (see blendcraft --help)", kUsage);

  std::string error;
  if (!SizeThreadPool(line->global.threads, error)) return Fail(err, error + " (see blendcraft --help)", kUsage);
  HostApp app;
  if (line->global.version || command->loadsModule) {
    if (!app.LoadModule(line->global.module, error)) return Fail(err, error, kFailed);
  }
  if (line->global.version) {
    out << "blendcraft " << BLENDCRAFT_VERSION << "\n" << ModuleVersionText(*app.Modules().front());
    if (!command) return 0;
  }
  // Signals stop the work at its next whole file; what it wrote until then stays.
  if (command->stopsOnSignal) InstallStopSignals();
  bool ok = false;
  try {
    ok = command->work(app, out, err, error);
  } catch (const WrongUsage& e) {
    return Fail(err, std::string(e.what()) + " (see blendcraft --help)", kUsage);
  }
  // Work stopped by the signal says where it stopped; work that finished first, only the signal.
  if (int signal = StopSignal()) return Fail(err, ok || error.empty() ? StopSignalText() : error, 128 + signal);
  return ok ? 0 : Fail(err, error, kFailed);
}

}  // namespace

int RunBlendcraft(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  // A library's exception the work did not expect ends the program with one
  // line, never an abort.
  try {
    return RunCommandLine(argc, argv, out, err);
  } catch (const std::exception& e) {
    // By now the host and the options, locals of RunCommandLine, are destroyed, so the message can
    // draw on the exception alone.
    return Fail(err, LibraryErrorText(e), kFailed);
  }
}
