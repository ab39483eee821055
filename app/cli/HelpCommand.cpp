// The help command: the program's or a command's help, the manual page and the
// bash completion script.
#include <algorithm>

#include "app/cli/CommandLine.h"
#include "app/cli/HelpText.h"
#include "app/jobs/NearestName.h"

// Registers the help command, which prints the program's help, one command's help, the manual page
// or the completion script, all built from line when the command runs. The name check and the work
// both hold a reference to line, so it has to outlive them.
void AddHelpCommand(CommandLine& line) {
  struct HelpOptions {
    std::string command;
    bool man = false;
    bool completion = false;
  };
  auto o = std::make_shared<HelpOptions>();
  Command& c = line.Add("help", "Show the help of the program or of a command");
  CLI::Validator known(
      [&line](std::string& word) -> std::string {
        // The names are gathered at each check, so commands registered after this one are known
        // too.
        std::vector<std::string> names;
        for (const Command& each : line.commands) names.push_back(each.app->get_name());
        if (std::find(names.begin(), names.end(), word) != names.end()) return {};
        std::string nearest = NearestName(word, names);
        // The nearest name is offered only when EditDistance puts it within 2 of the word; a
        // wilder guess would mislead.
        return word + ": no such command" +
               (!nearest.empty() && EditDistance(word, nearest) <= 2 ? "; did you mean " + nearest + "?" : "");
      },
      "");
  c.app->add_option("command", o->command, "The command to show the help of")->type_name("COMMAND")->check(known);
  c.app->add_flag("--man", o->man, "Print the manual page blendcraft(1) in roff");
  c.app->add_flag("--completion", o->completion, "Print the bash completion script");
  c.loadsModule = false;
  c.work = [o, &line](HostApp&, std::ostream& out, std::ostream&, std::string&) {
    // The first match wins: --man, then --completion, then a named command, and the general help
    // when nothing is given.
    if (o->man) {
      out << ManPage(line);
      return true;
    }
    if (o->completion) {
      out << BashCompletion(line);
      return true;
    }
    if (o->command.empty()) {
      out << HelpText(line, nullptr);
      return true;
    }
    for (const Command& each : line.commands)
      if (each.app->get_name() == o->command) out << HelpText(line, each.app);
    return true;
  };
}
