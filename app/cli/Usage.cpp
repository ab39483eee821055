// The command line's usage errors: missing, repeated, extra and unknown words
// found in the parse itself, and the checks of option values.
#include "app/cli/Usage.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "app/jobs/NearestName.h"

namespace {

// The command that parsed, or the program itself.
CLI::App* Command(CLI::App& cli) {
  // Called without a filter, get_subcommands gives only the commands that were parsed, so an empty
  // list means no command was recognised.
  std::vector<CLI::App*> parsed = cli.get_subcommands();
  return parsed.empty() ? &cli : parsed.front();
}

// Only the first letter changes, so a description can stand mid-sentence. The cast matters because
// tolower is undefined for negative char values.
std::string Lowered(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// An option as the person types it: "--frames", or for an argument its
// description ("the job file").
std::string Named(const CLI::Option* o) {
  if (!o->get_lnames().empty()) return "--" + o->get_lnames().front();
  if (!o->get_snames().empty()) return "-" + o->get_snames().front();
  return Lowered(o->get_description());
}

// The options of the command and the program's own, which fall through.
std::vector<CLI::Option*> OptionsInReach(CLI::App& cli) {
  std::vector<CLI::Option*> all = Command(cli)->get_options();
  // With no command parsed, Command answers the program itself, whose options are already in the
  // list; this test keeps them from being added twice.
  if (Command(cli) != &cli)
    for (CLI::Option* o : cli.get_options()) all.push_back(o);
  return all;
}

// The text counts as a number when the conversion stops at its very end: "12x" stops at the x and
// fails. Empty text is refused first, as it would also stop at its end. Size is not checked, so a
// number too large for its type still passes.
bool IsNumber(const std::string& text, bool whole) {
  if (text.empty()) return false;
  char* end = nullptr;
  if (whole) std::strtoll(text.c_str(), &end, 10);
  else std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// A name is offered only within two edits of the word: "--frame" is one away from "--frames".
std::string Suggestion(const std::string& word, const std::vector<std::string>& names) {
  std::string nearest = NearestName(word, names);
  return !nearest.empty() && EditDistance(word, nearest) <= 2 ? "; did you mean " + nearest + "?" : "";
}

std::string CommandName(CLI::App& cli) { return Command(cli) == &cli ? "blendcraft" : Command(cli)->get_name(); }

}  // namespace

// Goes by the exception's type and then searches the options for the first one that fits it. A
// branch that finds none falls through, down to the general sentence at the end.
std::string UsageError(CLI::App& cli, const CLI::ParseError& e, const std::vector<std::string>& args) {
  std::string command = CommandName(cli);
  // A word nothing takes is told first: it is likely why something is missing
  // ("--frame 5" where "--frames" was meant).
  if (std::string extra = ExtraWord(cli); !extra.empty()) return extra;
  if (dynamic_cast<const CLI::RequiredError*>(&e)) {
    // An argument is already named by its description, so only options get it added in brackets:
    // "render: needs --out (the folder to write into)".
    for (CLI::Option* o : OptionsInReach(cli))
      if (o->get_required() && o->count() == 0)
        return command + ": needs " + Named(o) + (o->get_positional() ? "" : " (" + Lowered(o->get_description()) + ")");
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    for (CLI::Option* o : OptionsInReach(cli))
      if (o->get_expected_max() == 1 && o->count() > 1) return Named(o) + ": given more than once";
    // The words as typed are read again here to find an option left without its value.
    for (std::size_t i = 0; i < args.size(); ++i)
      for (CLI::Option* o : OptionsInReach(cli)) {
        // An option is bare when it is the last word or the next one starts with a dash, as in
        // "--frames --out d". Flags are kept out below by their expected minimum of 0.
        bool bare = o->check_name(args[i]) && (i + 1 == args.size() || args[i + 1].rfind("-", 0) == 0);
        bool empty = args[i] == Named(o) + "=";
        if (!o->get_positional() && o->get_expected_min() > 0 && (bare || empty)) return Named(o) + ": needs a value";
      }
  }
  // The checks given to options already speak in the program's words; an
  // argument's check names the argument itself.
  if (dynamic_cast<const CLI::ValidationError*>(&e)) {
    std::string what = e.what();
    for (CLI::Option* o : OptionsInReach(cli))
      if (o->get_positional() && what.rfind(o->get_name() + ": ", 0) == 0) return what.substr(o->get_name().size() + 2);
    return what;
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e)) {
    for (CLI::Option* o : OptionsInReach(cli)) {
      std::string type = o->get_type_name();
      // Only the start of the type name is compared, because CLI11 appends the descriptions of an
      // option's checks to it after a colon.
      bool whole = type.rfind("INT", 0) == 0 || type.rfind("UINT", 0) == 0;
      if (!whole && type.rfind("FLOAT", 0) != 0 && type.rfind("NUMBER", 0) != 0) continue;
      for (const std::string& value : o->results())
        if (!IsNumber(value, whole))
          return Named(o) + ": \"" + value + "\" is not " + (whole ? "a whole number" : "a number");
    }
  }
  return command + ": the command line is not understood";
}

std::string ExtraWord(CLI::App& cli) {
  // Passing true gathers the leftover words of the commands too, not just the program's own.
  std::vector<std::string> extras = cli.remaining(true);
  if (extras.empty()) return {};
  std::string word = extras.front();
  std::string command = CommandName(cli);
  // A lone "-" is treated as a plain word, not as an option.
  if (word.size() > 1 && word[0] == '-') {
    // Cuts "--frame=5" to "--frame", so the value does not spoil the search for a near name;
    // without "=" the whole word stays.
    std::string name = word.substr(0, word.find('='));
    std::vector<std::string> names;
    for (CLI::Option* o : OptionsInReach(cli))
      if (!o->get_positional()) names.push_back(Named(o));
    return name + ": " + (Command(cli) == &cli ? "no such option" : command + " takes no such option") +
           Suggestion(name, names);
  }
  if (Command(cli) == &cli) {
    std::vector<std::string> names;
    std::string list;
    // The filter that accepts everything yields all registered commands, where the call without
    // one would give only the parsed ones.
    std::vector<CLI::App*> commands = cli.get_subcommands([](CLI::App*) { return true; });
    // Joins the names as a sentence does: three commands a, b and c become "a, b and c".
    for (std::size_t i = 0; i < commands.size(); ++i) {
      names.push_back(commands[i]->get_name());
      list += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + commands[i]->get_name();
    }
    std::string suggestion = Suggestion(word, names);
    return word + ": no such command" + (suggestion.empty() ? "; the commands are " + list : suggestion);
  }
  return word + ": " + command + " takes no more arguments";
}

// The check answers an empty string to accept and a message to refuse. Its bounds and range text
// are captured by copy, since it runs after this function has returned.
CLI::Validator WholeNumberFrom(int lo, int hi) {
  std::string range = std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be used up, so "4x" is refused as well as "", "+4" and a number too
        // large for int.
        if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
          return "\"" + text + "\" is not a whole number from " + range;
        return {};
      },
      range);
}

// The comparison is exact, case included: with z and y allowed, "Z" gives "Z" is not z or y.
CLI::Validator OneOf(std::vector<std::string> names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return CLI::Validator(
      [names, list](std::string& text) -> std::string {
        for (const std::string& n : names)
          if (text == n) return {};
        return "\"" + text + "\" is not " + list;
      },
      list);
}
