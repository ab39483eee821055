// Help as the person meets it: the same text from "help COMMAND" and "COMMAND
// --help" with the global options in it, and the manual page and the bash
// completion naming every command and option of the command table.
#include "ProgramRun.h"
#include "app/cli/CommandLine.h"

namespace {

using Help = ProgramTest;

TEST_F(Help, EveryWayOfAskingGivesTheSameTextWithTheGlobalOptions) {
  // Each row holds command lines that must all print one text, and the first in a row is the
  // reference the others are compared with.
  const std::vector<std::vector<std::vector<std::string>>> sameText = {
      {{"help"}, {"--help"}, {"-h"}},
      {{"help", "render"}, {"render", "--help"}, {"render", "-h"}, {"-q", "render", "--help"}, {"render", "s.bcs", "--help"}},
      {{"help", "morph"}, {"morph", "--help"}},
      {{"help", "export"}, {"export", "--help"}},
  };
  for (const auto& ways : sameText) {
    ProgramResult first = Run(ways.front());
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.err.empty()) << first.err;
    for (const char* global : {"-q, --quiet", "--module FILE", "--version", "-h, --help", "Exit status"})
      EXPECT_NE(first.out.find(global), std::string::npos) << global << " in\n" << first.out;
    // The program's closing lines come once, not again as the command's own.
    EXPECT_EQ(first.out.find("Exit status"), first.out.rfind("Exit status")) << first.out;
    // Only standard output is compared here; exit status and standard error are checked for the
    // reference run alone.
    for (const auto& args : ways) EXPECT_EQ(Run(args).out, first.out) << args.front() << " " << args.back();
  }
  // Equal texts could still be equally wrong, so one usage line is pinned word for word.
  EXPECT_NE(Run({"help", "render"}).out.find("usage: blendcraft render SCENE --out DIR [options]"), std::string::npos);
}

// Every command and every option of the table, read from the table itself.
std::vector<std::string> EveryWord() {
  // The parsed command table lives only as long as this pointer, so the names are collected as
  // string copies that outlast it.
  std::unique_ptr<CommandLine> line = MakeCommandLine();
  std::vector<std::string> words;
  for (const CLI::Option* o : OwnOptions(line->cli))
    for (const std::string& n : OptionNames(*o)) words.push_back(n);
  for (const Command& c : line->commands) {
    words.push_back(c.app->get_name());
    for (const CLI::Option* o : OwnOptions(*c.app))
      for (const std::string& n : OptionNames(*o)) words.push_back(n);
  }
  return words;
}

TEST_F(Help, TheManualPageAndTheCompletionNameEveryCommandAndOption) {
  const std::filesystem::path share = std::filesystem::path(BLENDCRAFT_BIN_DIR) / ".." / "share";
  std::string man = FileText(share / "man/man1/blendcraft.1");
  std::string completion = FileText(share / "bash-completion/completions/blendcraft");
  // Stops here on an empty text, which would otherwise fail once for every word in the loop below.
  ASSERT_FALSE(man.empty());
  ASSERT_FALSE(completion.empty());
  EXPECT_EQ(man, Run({"help", "--man"}).out) << "the built manual page is out of date";
  for (const std::string& word : EveryWord()) {
    // The manual page writes a hyphen as a backslash and a hyphen, so "--up" is looked for as
    // "\-\-up". Both searches match substrings: "-h" is also found inside "--help", so a short
    // option can pass on a longer one's text.
    std::string roff;
    for (char c : word) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(roff), std::string::npos) << word << " is not in the manual page";
    EXPECT_NE(completion.find(word), std::string::npos) << word << " is not in the completion";
  }
}

// The completion run by bash as it completes a typed line.
std::string Completed(const std::filesystem::path& script, const std::vector<std::string>& typed) {
  // Quoting each word keeps an empty one, as in the "--mode" case, as an array element of its own
  // for COMP_CWORD to point at.
  std::string words;
  for (const std::string& w : typed) words += " " + ShellQuote(w);
  // Sets by hand the variables bash fills in when completing, with the cursor at the end of the
  // line. COMP_CWORD counts from 0, so three typed words give 2; the list must not be empty, or
  // size() - 1 wraps around. The whole script is one argument to bash -c, so the words and path
  // inside it are quoted twice.
  std::string cmd = "bash -c " +
                    ShellQuote("source /usr/share/bash-completion/bash_completion && source " + ShellQuote(script.string()) +
                               " && COMP_WORDS=(" + words + ") && COMP_CWORD=" + std::to_string(typed.size() - 1) +
                               " && COMP_LINE=\"${COMP_WORDS[*]}\" && COMP_POINT=${#COMP_LINE} && _blendcraft && echo \"${COMPREPLY[*]}\"");
  std::string out = RunShell(cmd).out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(Help, BashCompletesCommandsOptionsAndTheirChoices) {
  if (!std::filesystem::exists("/usr/share/bash-completion/bash_completion")) GTEST_SKIP() << "bash-completion is not installed";
  const std::filesystem::path script = std::filesystem::path(BLENDCRAFT_BIN_DIR) / ".." / "share/bash-completion/completions/blendcraft";
  struct Case {
    std::vector<std::string> typed;
    std::string completed;
  };
  // The last typed word is the one being completed. Several matches come back joined by spaces, so
  // their order counts too.
  const Case cases[] = {
      {{"blendcraft", "ren"}, "render"},
      {{"blendcraft", "-q", "ex"}, "export"},
      {{"blendcraft", "render", "s.bcs", "--u"}, "--up"},
      {{"blendcraft", "render", "--qu"}, "--quiet"},
      {{"blendcraft", "export", "s.bcs", "--mode", ""}, "channels baked"},
      {{"blendcraft", "help", "mo"}, "morph"},
      {{"blendcraft", "morph", "--sav"}, "--save-job"},
  };
  for (const Case& c : cases) EXPECT_EQ(Completed(script, c.typed), c.completed) << c.typed.back();
}

}  // namespace
