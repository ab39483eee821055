// The progress bar: drawn in place on its stream, ending its line once, and
// shown by the program only on a terminal and without --quiet.
#include <cstdio>

#include "ProgramRun.h"
#include "app/render/Progress.h"

namespace {

// Hands draw an open temporary file and returns all that was written to it. The file is closed
// here, so draw must leave it open; a bar made inside draw is destroyed before the text is read
// back.
std::string Drawn(const std::function<void(std::FILE*)>& draw) {
  std::FILE* f = std::tmpfile();
  draw(f);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[256];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

TEST(Progress, RedrawsInPlaceOnlyWhenItChangesAndEndsItsLineOnce) {
  std::string text = Drawn([](std::FILE* f) {
    Progress bar(f, "render", 4);
    // The repeated 1 must add no redraw, and 9 lies past the total of 4.
    for (int i : {1, 1, 2, 3, 9}) bar.Update(i);
    bar.Finish();
    // An update after Finish must write nothing, or the counts below would rise and the text would
    // no longer end in its line end.
    bar.Update(2);
  });
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 5) << "0, 1, 2, 3 and the clamped 4: " << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("render [" + std::string(40, '#') + "] 4/4\n"), std::string::npos) << text;
  // The bar is 40 cells wide, so 2 of 4 fills 20.
  EXPECT_NE(text.find("render [" + std::string(20, '#') + std::string(20, '.') + "] 2/4"), std::string::npos) << text;
  // A null stream must be accepted when the bar is made, updated and destroyed.
  EXPECT_EQ(Drawn([](std::FILE*) { Progress bar(nullptr, "none", 3); bar.Update(2); }), "");
}

using ProgressOnATerminal = ProgramTest;

TEST_F(ProgressOnATerminal, ShowsWhenStandardErrorIsATerminalUnlessQuiet) {
  WriteText(dir / "job.json", R"({"steps": [
      {"do": "create-primitive", "type": "box", "node": "B"},
      {"do": "render", "node": "B", "frames": "0-11", "out": "o"}]})");
  auto onTerminal = [&](const std::string& extra) {
    // script gives the program a terminal for its standard streams.
    std::string program = ShellQuote(std::string(BLENDCRAFT_BIN_DIR) + "/blendcraft") + " --module " +
                          ShellQuote(BLENDC_MODULE_PATH) + " run job.json" + extra;
    // The command is quoted a second time because script passes it to a shell as one argument. Its
    // typescript goes to /dev/null, while the terminal's text, standard error included, comes out
    // on script's standard output.
    std::string cmd = "cd " + ShellQuote(dir.string()) + " && script -qec " + ShellQuote(program) + " /dev/null";
    return RunShell(cmd).out;
  };
  std::string shown = onTerminal("");
  EXPECT_NE(shown.find("render B [" + std::string(40, '#') + "] 12/12"), std::string::npos) << shown;
  std::string quiet = onTerminal(" --quiet");
  EXPECT_EQ(quiet.find("render B ["), std::string::npos) << quiet;
  EXPECT_TRUE(std::filesystem::exists(dir / "o" / "B_0011.obj"));
}

}  // namespace
