// The program's command line: the global options and a table of commands, each a
// CLI11 subcommand with the work it runs. Help, the manual page and the shell
// completion are all read from this one table, so an option or a command added
// here appears in all of them.
#pragma once
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <deque>
#include <vector>

#include "app/hostapp/HostApp.h"

// Options every command takes, before or after its name.
struct GlobalOptions {
  std::string module;
  bool quiet = false;
  bool version = false;
  int threads = 0;  // not given
};

// Thrown by a command's work for arguments that parsed but cannot be done as
// asked: the program exits with status 2, as for any wrong usage.
struct WrongUsage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command's work once the command line has parsed: false with error set when
// it fails. Its output goes to out (err is for notes), and it reads its options
// from what the command's own Add function bound.
using CommandWork = std::function<bool(HostApp& app, std::ostream& out, std::ostream& err, std::string& error)>;

struct Command {
  CLI::App* app = nullptr;
  CommandWork work;
  // Whether the work needs the module loaded (help does not).
  bool loadsModule = true;
  // Whether SIGINT, SIGTERM and SIGHUP stop the work at its next whole file (a
  // server handles them itself).
  bool stopsOnSignal = true;
};

struct CommandLine {
  CLI::App cli{"", "blendcraft"};
  GlobalOptions global;
  std::deque<Command> commands;  // a deque keeps each entry in place as more are added
  // Adds a command named name to the table and answers its CLI11 subcommand, on
  // which the caller declares its options.
  Command& Add(const std::string& name, const std::string& description);
  // The command that parsed, or null.
  const Command* Parsed() const;
};

// The whole command line, every command in the table.
std::unique_ptr<CommandLine> MakeCommandLine();

// Each command's table entry, made by its own file.
void AddDemoCommand(CommandLine& line);
void AddRunCommand(CommandLine& line);
void AddMorphCommand(CommandLine& line);
void AddRenderCommand(CommandLine& line);
void AddExportCommand(CommandLine& line);
void AddInfoCommand(CommandLine& line);
void AddServeCommand(CommandLine& line);
void AddHelpCommand(CommandLine& line);

// The value name an option shows in help ("FILE", "A-B", "N"): its type name as
// declared, or a word for CLI11's own.
std::string ValueName(const CLI::Option& option);
// Whether the option takes a value.
bool TakesValue(const CLI::Option& option);
// The names by which an option is typed: "-q", "--quiet"; empty for an argument.
std::vector<std::string> OptionNames(const CLI::Option& option);
// The options of a command (or of the program for &line.cli), help flags and
// arguments left out.
std::vector<const CLI::Option*> OwnOptions(const CLI::App& app);
// Its arguments, in order.
std::vector<const CLI::Option*> Arguments(const CLI::App& app);
