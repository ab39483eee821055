// The command table and what help reads from each option.
#include "app/cli/CommandLine.h"
#include "app/cli/FarmCommand.h"

#include <algorithm>

#include "app/cli/Usage.h"
#include "host/ParallelFor.h"

// Builds the CLI11 parser and the command table side by side and reads facts back from both.
// MakeCommandLine declares the global options, lets each command's Add function enter itself
// through CommandLine::Add, then sets the rules that need the full table. After the parse, Parsed
// finds the entry whose subcommand was taken. The other functions only inspect CLI11 options and
// change nothing.
Command& CommandLine::Add(const std::string& name, const std::string& description) {
  Command c;
  c.app = cli.add_subcommand(name, description);
  commands.push_back(std::move(c));
  return commands.back();
}

// Null before a parse and when no command was typed, as with --version alone.
const Command* CommandLine::Parsed() const {
  for (const Command& c : commands)
    if (c.app->parsed()) return &c;
  return nullptr;
}

// The options are bound to fields of line->global, so the object must stay at one address until
// the parse is over; hence the heap and the unique_ptr.
std::unique_ptr<CommandLine> MakeCommandLine() {
  auto line = std::make_unique<CommandLine>();
  CLI::App& cli = line->cli;
  cli.description(
      "A small 3D host that loads the Blendcraft morph modifier (blendc.dlm) as a plug-in, builds and animates\n"
      "scenes through the module's own panels, and writes meshes per frame and glTF files.");
  cli.add_option("--module", line->global.module,
                 "The module file blendc.dlm to load (default: the BLENDCRAFT_MODULE setting, else the program's own: "
                 "beside it in a build tree, in lib/blendcraft/modules/ in an installed one)")
      ->type_name("FILE");
  cli.add_flag("-q,--quiet", line->global.quiet, "No progress bar and no summary");
  cli.add_flag("--version", line->global.version, "Show the program's and the module's version information");
  // The check starts at 1, so a given value can't be mistaken for the 0 that means not given.
  cli.add_option("--threads", line->global.threads,
                 "Threads the evaluation uses, 1 to " + std::to_string(kMaxParallelThreads) +
                     " (default: the BLENDCRAFT_THREADS setting, else every core the program may run on; "
                     "render --jobs shares them out between its workers)")
      ->check(WholeNumberFrom(1, kMaxParallelThreads));
  // The global options may come after the command too.
  cli.fallthrough();
  // A CLI11 subcommand copies settings such as fallthrough from its parent when it is made, so
  // these calls must follow cli.fallthrough().
  AddMorphCommand(*line);
  AddDemoCommand(*line);
  AddRunCommand(*line);
  AddRenderCommand(*line);
  AddExportCommand(*line);
  AddInfoCommand(*line);
  AddServeCommand(*line);
  AddFarmStatusCommand(*line);
  AddHelpCommand(*line);
  // Set after the commands, which would otherwise take it as their own closing lines.
  cli.footer("Exit status: 0 when done, 1 when the work failed, 2 for wrong usage, 128+N when stopped by signal N.");
  // Zero commands pass here so that --version can stand alone; RunCommandLine reports a missing
  // command itself.
  cli.require_subcommand(0, 1);
  // Words nothing takes are told in the program's words after the parse.
  cli.allow_extras();
  // The subcommands were made before the program allowed extras and did not inherit it, so each is
  // told separately.
  for (Command& c : line->commands) c.app->allow_extras();
  return line;
}

// CLI11 appends a validator's description after a colon, which is cut off first: a type of
// "INT:..." becomes "INT" and shows as "N". The number tests match prefixes, so a declared name
// starting with one of those words is replaced too.
std::string ValueName(const CLI::Option& option) {
  std::string type = option.get_type_name();
  type = type.substr(0, type.find(':'));
  if (type.rfind("INT", 0) == 0 || type.rfind("UINT", 0) == 0) return "N";
  if (type.rfind("FLOAT", 0) == 0 || type.rfind("NUMBER", 0) == 0) return "X";
  if (type.empty() || type == "TEXT") return "VALUE";
  return type;
}

// A flag expects no values, so its maximum is 0.
bool TakesValue(const CLI::Option& option) { return option.get_expected_max() != 0; }

// CLI11 keeps names without dashes, so they are put back here, short names first.
std::vector<std::string> OptionNames(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& s : option.get_snames()) names.push_back("-" + s);
  for (const std::string& l : option.get_lnames()) names.push_back("--" + l);
  return names;
}

std::vector<const CLI::Option*> OwnOptions(const CLI::App& app) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* o : app.get_options())
    if (!o->get_positional() && o != app.get_help_ptr() && o != app.get_help_all_ptr()) options.push_back(o);
  return options;
}

// An option with a positional name counts as an argument even if it has dashed names too;
// OwnOptions leaves out the same ones.
std::vector<const CLI::Option*> Arguments(const CLI::App& app) {
  std::vector<const CLI::Option*> arguments;
  for (const CLI::Option* o : app.get_options())
    if (o->get_positional()) arguments.push_back(o);
  return arguments;
}
