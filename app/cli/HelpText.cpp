// Help, manual page and completion from the command table.
#include "app/cli/HelpText.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

// Builds the help text, the manual page and the bash completion script from one CommandLine.
// HelpText, ManPage and BashCompletion each walk its commands through Arguments, OwnOptions and
// OptionNames, so an option added to a command shows up in all three. The help option is the
// exception: its -h and --help are written by hand in each. Nothing is kept between calls.
constexpr std::size_t kColumn = 26;
// Counted in bytes with the indent included: under the description column a line has 100 - 26 = 74
// left for text.
constexpr std::size_t kWidth = 100;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ArgumentName(const CLI::Option& o) { return Upper(o.get_name()); }

// "-q, --quiet" or "--out DIR".
std::string OptionLabel(const CLI::Option& o) {
  std::string label;
  for (const std::string& n : OptionNames(o)) label += (label.empty() ? "" : ", ") + n;
  if (TakesValue(o)) label += " " + ValueName(o);
  return label;
}

// The text after the label, wrapped to the page's width under the column.
std::string Wrapped(const std::string& text, std::size_t indent) {
  std::string out, line;
  std::istringstream words(text);
  std::string word;
  // Reading word by word turns line breaks and runs of spaces in the text into single spaces.
  while (words >> word) {
    // The 1 is the space before the word. A word too long for a line is not split but stands alone
    // and runs over, and the first word never causes a break.
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

void Row(std::ostringstream& s, const std::string& label, const std::string& text) {
  std::string left = "  " + label;
  // The label has two spaces before it and at least two after, so up to 22 characters share the
  // line with the text; a longer one gets its own line. The check also keeps the unsigned
  // subtraction below from wrapping round.
  if (left.size() + 2 > kColumn) s << left << "\n" << std::string(kColumn, ' ');
  else s << left << std::string(kColumn - left.size(), ' ');
  s << Wrapped(text, kColumn) << "\n";
}

// "blendcraft render SCENE --out DIR [options]": arguments and required options.
std::string Usage(const CLI::App& command) {
  std::string usage = "blendcraft " + command.get_name();
  // Arguments that may be left out stand in square brackets.
  for (const CLI::Option* a : Arguments(command)) usage += a->get_required() ? " " + ArgumentName(*a) : " [" + ArgumentName(*a) + "]";
  bool optional = false;
  for (const CLI::Option* o : OwnOptions(command)) {
    // Required options are spelled out by their last name, the long one in a pair such as "-q,
    // --quiet". The rest are only summed up as [options].
    if (o->get_required()) usage += " " + OptionNames(*o).back() + " " + ValueName(*o);
    else optional = true;
  }
  return usage + (optional ? " [options]" : "");
}

void GlobalRows(std::ostringstream& s, const CommandLine& line) {
  s << "Global options (before or after the command):\n";
  for (const CLI::Option* o : OwnOptions(line.cli)) Row(s, OptionLabel(*o), o->get_description());
  Row(s, "-h, --help", "Show this help; blendcraft help COMMAND shows a command's");
}

// Escapes text for roff: a backslash would start an escape, and a bare hyphen may be set as a
// typographic one that cannot be pasted into a shell. --out becomes \-\-out.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // A dot or apostrophe that begins a line marks a roff request, and the line would vanish from
  // the page. The zero-width \& in front makes it plain text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// .TP takes the next line as the tag and what follows as its indented body, so label and text must
// be on separate lines.
void RoffRow(std::ostringstream& s, const std::string& label, const std::string& text) {
  s << ".TP\n\\fB" << Roff(label) << "\\fR\n" << Roff(text) << "\n";
}

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : between) + w;
  return s;
}

std::string Words(const std::vector<std::string>& words) { return Joined(words, " "); }

// How bash completes an option's value: its choices, a folder, a file, or nothing.
std::string ValueCompletion(const CLI::Option& o) {
  std::string value = ValueName(o);
  // The value name given when the option was declared drives this: a name like "a|b" is read as a
  // list of choices and offered as the words a and b.
  if (value.find('|') != std::string::npos) {
    for (char& ch : value)
      if (ch == '|') ch = ' ';
    return "COMPREPLY=($(compgen -W \"" + value + "\" -- \"$cur\"))";
  }
  if (value == "DIR") return "_filedir -d";
  if (value == "FILE") return "_filedir";
  // A command that does nothing, so a free value such as N gets no suggestions.
  return ":";
}

std::vector<std::string> NamesOf(const std::vector<const CLI::Option*>& options) {
  std::vector<std::string> names;
  for (const CLI::Option* o : options)
    for (const std::string& n : OptionNames(*o)) names.push_back(n);
  return names;
}

}  // namespace

std::string HelpText(const CommandLine& line, const CLI::App* command) {
  std::ostringstream s;
  // A null command asks for the help of the whole program.
  if (!command) {
    s << "usage: blendcraft [global options] COMMAND [ARGUMENTS] [options]\n\n" << line.cli.get_description() << "\n\n";
    s << "Commands:\n";
    for (const Command& c : line.commands) Row(s, c.app->get_name(), c.app->get_description());
    s << "\n";
    GlobalRows(s, line);
    s << "\nRun blendcraft help COMMAND (or blendcraft COMMAND --help) for a command's arguments and options.\n";
  } else {
    s << "usage: " << Usage(*command) << "\n\n" << Wrapped(command->get_description(), 0) << "\n\n";
    if (!Arguments(*command).empty()) {
      s << "Arguments:\n";
      for (const CLI::Option* a : Arguments(*command)) Row(s, ArgumentName(*a), a->get_description());
    }
    if (!OwnOptions(*command).empty()) {
      s << "Options:\n";
      for (const CLI::Option* o : OwnOptions(*command)) Row(s, OptionLabel(*o), o->get_description());
    }
    s << "\n";
    GlobalRows(s, line);
    if (!command->get_footer().empty()) s << "\n" << Wrapped(command->get_footer(), 0) << "\n";
  }
  // Both forms end with the program's footer, the text ManPage puts under EXIT STATUS.
  s << "\n" << line.cli.get_footer() << "\n";
  return s.str();
}

std::string ManPage(const CommandLine& line) {
  std::ostringstream s;
  // The empty field is the page's date; without it the output depends only on the version and the
  // commands.
  s << ".TH BLENDCRAFT 1 \"\" \"blendcraft " << BLENDCRAFT_VERSION << "\" \"User Commands\"\n";
  s << ".SH NAME\nblendcraft \\- a small 3D host for the Blendcraft morph modifier\n";
  s << ".SH SYNOPSIS\n\\fBblendcraft\\fR [\\fIglobal options\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR] [\\fIoptions\\fR]\n";
  s << ".SH DESCRIPTION\n" << Roff(line.cli.get_description()) << "\n";
  s << ".SH COMMANDS\n";
  for (const Command& c : line.commands) {
    s << ".SS \"" << Roff(Usage(*c.app)) << "\"\n" << Roff(c.app->get_description()) << "\n";
    for (const CLI::Option* a : Arguments(*c.app)) RoffRow(s, ArgumentName(*a), a->get_description());
    for (const CLI::Option* o : OwnOptions(*c.app)) RoffRow(s, OptionLabel(*o), o->get_description());
    if (!c.app->get_footer().empty()) s << ".PP\n" << Roff(c.app->get_footer()) << "\n";
  }
  s << ".SH GLOBAL OPTIONS\nThese come before or after the command.\n";
  for (const CLI::Option* o : OwnOptions(line.cli)) RoffRow(s, OptionLabel(*o), o->get_description());
  RoffRow(s, "-h, --help", "Show the help of the program, or of the command it follows");
  s << ".SH EXIT STATUS\n" << Roff(line.cli.get_footer()) << "\n";
  s << ".SH SEE ALSO\nThe guides installed in /usr/share/doc/blendcraft (README.md, docs/jobs.md, docs/info.md, "
       "docs/files.md, docs/gltf.md).\n";
  return s.str();
}

std::string BashCompletion(const CommandLine& line) {
  std::vector<std::string> commands;
  for (const Command& c : line.commands) commands.push_back(c.app->get_name());
  std::ostringstream s;
  s << "# bash completion for blendcraft, made by blendcraft help --completion\n";
  // _init_completion and _filedir come from the bash-completion package. The first fills cur,
  // prev, words and cword, and the script gives up when it fails.
  s << "_blendcraft() {\n  local cur prev words cword\n  _init_completion || return\n";
  s << "  local commands=\"" << Words(commands) << "\"\n";
  s << "  local global=\"" << Words(NamesOf(OwnOptions(line.cli))) << " -h --help\"\n";
  // Takes the first word before the cursor that is a command's name, so global options may come
  // before it: in "blendcraft -q render --out" the command is render. It stays empty when none is
  // found.
  s << "  local command=\"\" i\n  for ((i = 1; i < cword; i++)); do\n    case \"${words[i]}\" in\n";
  s << "      " << Joined(commands, "|") << ")\n";
  s << "        command=${words[i]}\n        break\n        ;;\n    esac\n  done\n";
  // The value an option takes, by the command it belongs to ("*" for the global ones).
  s << "  case \"$command:$prev\" in\n";
  // Writes one case branch per option that takes a value, with a pattern for each of its names,
  // such as render:--out. The return in the branch keeps the general suggestions further down from
  // being added.
  auto valueCases = [&s](const std::string& command, const CLI::App& app) {
    for (const CLI::Option* o : OwnOptions(app)) {
      if (!TakesValue(*o)) continue;
      std::vector<std::string> patterns;
      for (const std::string& n : OptionNames(*o)) patterns.push_back(command + ":" + n);
      s << "    " << Joined(patterns, "|") << ")\n      " << ValueCompletion(*o) << "\n      return\n      ;;\n";
    }
  };
  // The unquoted * matches whatever command was found, or none, so global options complete their
  // values anywhere. Bash takes the first branch that matches, so these come before a command's
  // own.
  valueCases("*", line.cli);
  for (const Command& c : line.commands) valueCases(c.app->get_name(), *c.app);
  s << "  esac\n  local options=\"\"\n  case \"$command\" in\n";
  for (const Command& c : line.commands)
    s << "    " << c.app->get_name() << ") options=\"" << Words(NamesOf(OwnOptions(*c.app))) << "\" ;;\n";
  s << "  esac\n";
  // Reached only when the previous word is not an option waiting for a value. Before a command is
  // typed, options is empty and only the global ones are offered.
  s << "  if [[ $cur == -* ]]; then\n    COMPREPLY=($(compgen -W \"$options $global\" -- \"$cur\"))\n";
  // help is listed here because its argument is itself a command name; other commands fall through
  // to file names.
  s << "  elif [[ -z $command || $command == help ]]; then\n    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n";
  s << "  else\n    _filedir\n  fi\n}\ncomplete -F _blendcraft blendcraft\n";
  return s.str();
}
