// The blendcraft command line run as a program: help and version, wrong usage
// with exit status 2, and damaged input files refused with one clear line and
// status 1.
#include <set>

#include "ProgramRun.h"

namespace {

using Program = ProgramTest;

// Run returns the exit status and the two output streams apart, so the expectations look in
// help.out and version.out, and err is printed only when a status is wrong.
TEST_F(Program, HelpListsTheCommandsAndVersionNamesProgramAndModule) {
  ProgramResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  // The words are looked for as plain substrings, so the layout and order of the help text may
  // change freely. "run" is the weakest of them, as it would also match inside a longer word.
  for (const char* word : {"demo", "run", "render", "info", "--quiet", "--module", "--version"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_NE(version.out.find("blendcraft 1.0.0"), std::string::npos) << version.out;
  // The program's own version has three parts, 1.0.0, while the file version and internal name are
  // checked as separate texts, so a version string bumped in one place must be changed in its own
  // expectation here.
  EXPECT_NE(version.out.find("file version 1.0.0.1"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("internal name bcraft"), std::string::npos) << version.out;
  // The module file is named one way only: as it lies on disk.
  EXPECT_EQ(version.out.find("bcraft.dlm"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find(BLENDC_MODULE_PATH), std::string::npos) << version.out;
}

// One wrong command line and the text its error must hold. The test adds the rest that the cases
// share: the status, the prefix, the help hint and the silent standard output.
struct UsageCase {
  // Becomes the suffix of the test's name through the generator at the end of the instantiation,
  // so it must be unique in the list and made of letters, digits and underscores only, or
  // GoogleTest stops at registration.
  const char* name;
  std::vector<std::string> args;
  // A part of the error line, not the whole of it. Where a case gives only "--frames" or
  // "\"all\"", the rest of the wording is free to change.
  std::string says;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// TEST_P needs a class that is both a fixture and a source of parameters. ProgramTest supplies the
// first, with Run and the folder, and WithParamInterface adds GetParam.
class WrongUsage : public ProgramTest, public ::testing::WithParamInterface<UsageCase> {};

// Status 2 is kept for a wrong command line and 1 for input that can't be used, so a script can
// tell the two apart. Each case is checked against the exact number, not just for being nonzero.
TEST_P(WrongUsage, ExitsWithStatusTwoNamingTheArgument) {
  ProgramResult r = Run(GetParam().args);
  EXPECT_EQ(r.status, 2) << r.err;
  ExpectOneLineSaying(r, {GetParam().says, "(see blendcraft --help)"});
  // rfind with start position 0 can match only at the beginning, so this asks whether the error
  // starts with the prefix. A plain find would also accept the prefix in the middle of the line.
  EXPECT_EQ(r.err.rfind("blendcraft: ", 0), 0u) << r.err;
  // Error text on standard output would end up in whatever reads the program's results through a
  // pipe.
  EXPECT_TRUE(r.out.empty()) << r.out;
  // The command line library's own texts stay inside the program.
  for (const char* library : {"The following", "is required", "required TEXT", "At Most", "not in range", "Could not convert",
                              "not an allowed value", "Value "})
    EXPECT_EQ(r.err.find(library), std::string::npos) << r.err;
}

// No file named in these arguments is written by the test, so status 2 also shows that the
// arguments are judged before a file is opened: a scene that is merely missing gives status 1, as
// with nope.bcs further down. The --jobs text stops at "from 1 to" and leaves the upper limit
// open, while the --threads text fixes it at 256.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongUsage,
    ::testing::Values(UsageCase{"no_command", {}, "a command is needed"},
                      UsageCase{"unknown_command", {"paint"}, "paint: no such command; the commands are morph, demo, run"},
                      UsageCase{"misspelt_command", {"rnu", "job.json"}, "rnu: no such command; did you mean run?"},
                      UsageCase{"unknown_option", {"demo", "--colour", "red"}, "--colour: demo takes no such option"},
                      UsageCase{"misspelt_option", {"--modul", "m.dlm", "info", "a.bc"}, "did you mean --module?"},
                      UsageCase{"extra_argument", {"run", "a.json", "b.json"}, "b.json: run takes no more arguments"},
                      UsageCase{"two_commands", {"demo", "run"}, "run: demo takes no more arguments"},
                      UsageCase{"option_without_value", {"demo", "--out"}, "--out: needs a value"},
                      UsageCase{"option_twice", {"render", "a.bcs", "--frames", "1", "--frames", "2", "--out", "o"},
                                "--frames: given more than once"},
                      UsageCase{"value_out_of_range", {"render", "a.bcs", "--frames", "1", "--out", "o", "--jobs", "0"},
                                "--jobs: \"0\" is not a whole number from 1 to"},
                      UsageCase{"threads_out_of_range", {"--threads", "0", "demo"},
                                "--threads: \"0\" is not a whole number from 1 to 256"},
                      UsageCase{"value_not_a_choice", {"render", "a.bcs", "--frames", "1", "--out", "o", "--up", "x"},
                                "--up: \"x\" is not z or y"},
                      UsageCase{"value_not_a_number", {"serve", "--port", "eighty"}, "--port: \"eighty\" is not a whole number"},
                      UsageCase{"run_without_job", {"run"}, "run: needs the job file"},
                      UsageCase{"render_misspelt_frames", {"render", "a.bcs", "--frame", "5"},
                                "--frame: render takes no such option; did you mean --frames?"},
                      UsageCase{"help_of_no_command", {"help", "rendr"}, "rendr: no such command; did you mean render?"},
                      UsageCase{"export_frames_past_the_times", {"export", "a.bcs", "--out", "a.glb", "--frames", "13421773"},
                                "--frames: frame 13421773 is not a time"},
                      UsageCase{"morph_without_output", {"morph", "b.obj", "-t", "t=t.obj"}, "morph: needs --out DIR"},
                      UsageCase{"morph_target_without_file", {"morph", "b.obj", "-t", "t", "--out", "o"},
                                "--target \"t\": must be NAME=FILE"},
                      UsageCase{"morph_key_of_no_channel", {"morph", "b.obj", "-t", "t=t.obj", "-k", "u@5=100", "--out", "o"},
                                "no channel \"u\"; the channels are t"},
                      UsageCase{"morph_key_past_the_times", {"morph", "b.obj", "-t", "t=t.obj", "-k", "t@13421773=1", "--out", "o"},
                                "frame 13421773 is not a time"},
                      UsageCase{"morph_channel_of_no_target", {"morph", "b.obj", "-t", "t=t.obj", "-c", "C=t,u", "--out", "o"},
                                "no --target named \"u\""},
                      UsageCase{"render_backwards_frames", {"render", "a.bcs", "--frames", "9-2", "--out", "o"}, "--frames"},
                      UsageCase{"render_word_frames", {"render", "a.bcs", "--frames", "all", "--out", "o"}, "\"all\""},
                      UsageCase{"render_frames_past_int", {"render", "a.bcs", "--frames", "0-2147483648", "--out", "o"},
                                "--frames: frame 2147483648 is not a time"},
                      UsageCase{"info_without_file", {"info"}, "info: needs the file"}),
    [](const auto& p) { return std::string(p.param.name); });

// A module named without a folder is the file of that name in the current
// folder, even when a library of the same name lies on the library search path;
// and the program itself loads no library of the current folder.
TEST_F(Program, ABareModuleNameLoadsTheFileInTheCurrentFolder) {
  // The link carries the name of the C math library, which the dynamic loader can find by itself
  // on its search path. If the bare name were looked up there, the system's library would be
  // loaded instead of the link.
  std::filesystem::create_symlink(BLENDC_MODULE_PATH, dir / "libm.so.6");
  // The cd is what makes the test folder the current one, and the program is therefore called by
  // its full path. Standard error goes to a file because the shell line is built by hand, and
  // FileText reads it back for the failure message.
  std::string cmd = "cd " + ShellQuote(dir.string()) + " && " + ShellQuote(std::string(BLENDCRAFT_BIN_DIR) + "/blendcraft") +
                    " --module libm.so.6 --version 2>" + ShellQuote((dir / "err").string());
  ProgramResult r = RunShell(cmd);
  EXPECT_EQ(r.status, 0) << FileText(dir / "err");
  // This internal name is that of the blendcraft module, so finding it proves that the link was
  // followed and not the math library loaded.
  EXPECT_NE(r.out.find("internal name bcraft"), std::string::npos) << r.out;
}

// The argument x of info names no file made here either, so status 1 alone would not tell which of
// the two was missed. The search for nowhere.dlm in the error settles that it was the module.
TEST_F(Program, AMissingModuleFailsNamingIt) {
  std::string cmd = ShellQuote(std::string(BLENDCRAFT_BIN_DIR) + "/blendcraft") + " --module " +
                    ShellQuote((dir / "nowhere.dlm").string()) + " info x 2>" + ShellQuote((dir / "err").string());
  int raw = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code itself, so a plain comparison of raw with
  // 1 would fail. WEXITSTATUS takes the code out of it.
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  std::string err = FileText(dir / "err");
  EXPECT_NE(err.find("nowhere.dlm"), std::string::npos) << err;
}

// One file to write and one command to run on it. The file written need not be the one the command
// reads: job_missing writes other.json and then asks for job.json, which is how a missing file
// fits into the same table.
struct DamagedFileCase {
  // Serves as the test's name suffix, with the same limits as in UsageCase: unique, and only
  // letters, digits and underscores.
  const char* name;
  std::string file;     // written into the test folder
  std::string content;
  // File names are given relative to the test folder, so that the error texts can be compared with
  // short names such as "job.json" and not with a path that changes from run to run.
  std::vector<std::string> args;  // the command that reads it
  // Texts looked for in the single error line. Several short ones let a case skip the part between
  // them, as job_huge_number does with the column number.
  std::vector<std::string> says;
};

// Needed for the same reason as the one for UsageCase, and more so here: a case may hold 400000
// brackets that nobody wants in a test log.
void PrintTo(const DamagedFileCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ProgramTest, public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedFile, IsRefusedWithStatusOneAndOneLineNamingIt) {
  const DamagedFileCase& c = GetParam();
  // The content is written just as given, without a line break added at the end, which the cut
  // cases depend on.
  WriteText(dir / c.file, c.content);
  ProgramResult r = Run(c.args);
  EXPECT_EQ(r.status, 1) << r.err;
  ExpectOneLineSaying(r, c.says);
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "Base_0000.obj"));
}

// Its length of 56 characters enters the column numbers expected below. Changing any of its text
// shifts them, so the two must be edited together.
const std::string kStep = R"({"do": "create-primitive", "type": "plane", "node": "P"})";

// Columns count from 1. In job_cut_short, 11 characters open the list, 56 are kStep and 13 follow,
// so the text is 80 long and ends before column 81. In job_wrong_character the second line has 3
// characters, then kStep up to column 59, and the stray brace at 60. The two nesting cases meet
// different limits: 200000 brackets break the parser's limit of 256 levels, while 40 pass it and
// are stopped by the step's own limit of 32.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamagedFileCase{"job_cut_short", "job.json", "{\"steps\": [" + kStep + ", {\"do\": \"sel", {"run", "job.json"},
                        {"blendcraft: job.json: line 1, column 81: the text ends before its JSON does"}},
        DamagedFileCase{"job_wrong_character", "job.json", "{\"steps\":\n  [" + kStep + "}", {"run", "job.json"},
                        {"blendcraft: job.json: line 2, column 60: not valid JSON: unexpected '}'"}},
        DamagedFileCase{"job_huge_number", "job.json", "[{\"do\": \"set-time\", \"frame\": 1e999999}]", {"run", "job.json"},
                        {"blendcraft: job.json: line 1, column ", "the number 1e999999 is too large"}},
        DamagedFileCase{"job_empty", "job.json", "", {"run", "job.json"}, {"blendcraft: job.json: the file is empty"}},
        DamagedFileCase{"job_misspelt_member", "job.json", "{\"setps\": []}", {"run", "job.json"},
                        {"job.json: unknown member \"setps\" of the job; did you mean \"steps\"?"}},
        DamagedFileCase{"job_not_json", "job.json", "steps:\n  - do: select\n", {"run", "job.json"}, {"job.json"}},
        DamagedFileCase{"job_without_steps", "job.json", "{\"step\": []}", {"run", "job.json"}, {"job.json", "\"steps\""}},
        DamagedFileCase{"job_missing", "other.json", "{}", {"run", "job.json"}, {"job.json"}},
        // Far deeper than the stack could take in a recursive reading or quoting.
        DamagedFileCase{"job_nested_too_deep", "job.json",
                        "{\"steps\": [{\"do\": \"select-vertices\", \"node\": \"M\", \"vertices\": " +
                            std::string(200000, '[') + std::string(200000, ']') + "}]}",
                        {"run", "job.json"}, {"job.json: line 1, column ", "nest deeper than 256 levels"}},
        DamagedFileCase{"step_nested_too_deep", "job.json",
                        "{\"steps\": [{\"do\": \"select-vertices\", \"node\": \"M\", \"vertices\": " +
                            std::string(40, '[') + std::string(40, ']') + "}]}",
                        {"run", "job.json"}, {"job.json: step 1", "32 deep"}},
        DamagedFileCase{"scene_not_a_scene", "a.bcs", "hello, world\n", {"info", "a.bcs"}, {"a.bcs"}},
        DamagedFileCase{"scene_empty", "a.bcs", "", {"render", "a.bcs", "--frames", "0-3", "--out", "out"}, {"a.bcs"}},
        DamagedFileCase{"mesh_cut_short", "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1",
                        {"run", "job.json"}, {"job.json"}},
        DamagedFileCase{"data_file_cut_short", "a.bc", "Blendcraft Data\n1.2\n0\n1600\n160\n2\nSmile\n",
                        {"info", "a.bc"}, {"a.bc", "channel names"}},
        DamagedFileCase{"data_file_wrong_version", "a.bc", "Blendcraft Data\n1.1\n0\n1600\n160\n1\nA\n",
                        {"info", "a.bc"}, {"a.bc", "1.1"}},
        DamagedFileCase{"channel_file_without_records", "a.rec", "DEFINITION\nx\ny\nnothing here\n", {"info", "a.rec"},
                        {"a.rec", "no record"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Program, AJobFileLargerThanTheReadLimitIsRefusedUnread) {
  WriteText(dir / "job.json", "{\"steps\": []}");
  // Growing the file this way sets its size to 536870913 bytes, one over the limit, without
  // writing them from here. The text at its start is a valid job, so the size is the only thing
  // that the first bytes could not explain.
  std::filesystem::resize_file(dir / "job.json", (std::uintmax_t{512} << 20) + 1);
  ProgramResult r = Run({"run", "job.json"});
  EXPECT_EQ(r.status, 1);
  ExpectOneLineSaying(r, {"job.json", "larger than 512 MiB"});
}

// A saved scene whose nodes are named like paths, and frames at the edge of int.
class RenderedScene : public ProgramTest {
 protected:
  // The base class has to prepare the test before RunJob is used. The job leaves two files behind,
  // job.json and a.bcs, and tests that list the folder must count both.
  void SetUp() override {
    ProgramTest::SetUp();
    RunJob(R"({"steps": [
        {"do": "create-primitive", "type": "plane", "node": "../../up"},
        {"do": "add-modifier", "node": "../../up"},
        {"do": "create-primitive", "type": "box", "node": "/tmp/abs"},
        {"do": "add-modifier", "node": "/tmp/abs"},
        {"do": "save-scene", "file": "a.bcs"}]})");
  }
};

// Slashes in a node name become %2F and a leading dot %2E, so "../../up" turns into the single
// file name "%2E.%2F..%2Fup". Dots after the first stay, being harmless once no slash is left
// beside them.
TEST_F(RenderedScene, NodeNamesThatArePathsWriteInsideTheOutFolder) {
  ProgramResult r = Run({"render", "a.bcs", "--frames", "0-1", "--out", "out", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> files;
  // The whole test folder is listed, not just out, and compared as an exact set: two nodes times
  // two frames, plus the job and the scene. A file too many fails the test as surely as one
  // missing.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (!e.is_directory()) files.insert(std::filesystem::relative(e.path(), dir).string());
  EXPECT_EQ(files, (std::set<std::string>{"job.json", "a.bcs", "out/%2E.%2F..%2Fup_0000.obj", "out/%2E.%2F..%2Fup_0001.obj",
                                          "out/%2Ftmp%2Fabs_0000.obj", "out/%2Ftmp%2Fabs_0001.obj"}));
  // The listing can't see outside the test folder, and joining an absolute path with
  // std::filesystem's / drops the left side, so an unescaped "/tmp/abs" would have landed here.
  EXPECT_FALSE(std::filesystem::exists("/tmp/abs_0000.obj"));
}

// A time is a count of ticks in an int, at 160 per frame. Frame 13421772 gives 2147483520 and
// fits, while 13421773 gives 2147483680, past 2147483647. The last range starts with a good frame
// and ends with a bad one, so it passes only if both ends are checked before the first frame is
// written.
TEST_F(RenderedScene, FramesThatAreNoTimesAreRefusedBeforeAnyIsWritten) {
  for (const char* frames : {"0-2147483647", "2147483647", "-2147483648-0", "13421772-13421773"}) {
    ProgramResult r = Run({"render", "a.bcs", "--frames", frames, "--out", "out"});
    EXPECT_EQ(r.status, 2) << frames;
    ExpectOneLineSaying(r, {"is not a time", "160 ticks per frame"});
    // Not even the folder may be made, so the check on the frames has to come before the output
    // folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << frames;
  }
}

// Three lines are skipped, then each record gives a frame, eight characters of any kind and a
// value, shown as a percentage. In the second record eight commas lead to 0.75, which becomes 75.
// Reading stops at the first line that is no record, so frame 99 is not counted, and the keys keep
// the order of the file: 0, 12, 6.
TEST_F(Program, InfoDescribesAChannelFileUpToItsLastRecord) {
  WriteText(dir / "a.rec",
            "DEFINITION\r\nskipped\r\nskipped\r\n"
            "  parameter_vertex( 0 ) xxxx 0.25 rest\r\n"
            "  parameter_vertex( 12,,,,,,,,0.75\r\n"
            "  parameter_vertex(  6 ) ....  0.5 rest\r\n"
            "end of records\r\n  parameter_vertex( 99 xxxxxxxx 9 after the end\r\n");
  ProgramResult r = Run({"info", "a.rec"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 records"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Percent (3 keys: frame 0 = 25, frame 12 = 75, frame 6 = 50)"), std::string::npos) << r.out;
}

// Channel files the module refuses are damaged for info too. The eight characters
// after the frame are counted from its last digit, so a value that starts inside
// them is no number.
TEST_F(Program, InfoRefusesTheChannelFilesTheModuleRefuses) {
  struct Case {
    const char* name;
    std::string records;
    std::string says;
  };
  const Case cases[] = {
      {"a value inside the skipped characters", "  parameter_vertex( 0 xxxxxxxx 0.25 rest\r\n",
       "line 4 holds no record at frame 0 that reads"},
      {"a later value that does not parse", "  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 1 ) xxxx half\r\n",
       "line 5 is a record that does not read"},
      {"a record cut in its skipped characters", "  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 1 )\r\n",
       "line 5 is a record that does not read"},
      {"a frame that does not parse", "  parameter_vertex( x ) xxxx 0.25\r\n", "line 4 holds no record at frame 0"},
      {"a first record not at frame 0", "  parameter_vertex( 1 ) xxxx 0.25\r\n", "line 4 holds no record at frame 0"},
      {"no record on line 4", "not a record\r\n  parameter_vertex( 0 ) xxxx 0.25\r\n", "line 4 holds no record at frame 0"},
  };
  for (const Case& c : cases) {
    // Names the case in each failure of this round, as all the rounds share the same lines and the
    // same file name.
    SCOPED_TRACE(c.name);
    WriteText(dir / "a.rec", "DEFINITION\r\nskipped\r\nskipped\r\n" + c.records);
    ProgramResult r = Run({"info", "a.rec"});
    EXPECT_EQ(r.status, 1);
    ExpectOneLineSaying(r, {"a.rec: damaged channel file", c.says});
  }
}

TEST_F(Program, ADamagedMeshInAJobNamesTheStepTheFileAndTheLine) {
  WriteText(dir / "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1");
  WriteText(dir / "job.json", R"({"steps": [)" + kStep + R"(, {"do": "import-mesh", "file": "m.obj", "node": "M"}]})");
  ProgramResult r = Run({"run", "job.json"});
  EXPECT_EQ(r.status, 1);
  // Steps are counted from 1: kStep succeeds as step 1, and the import is step 2.
  ExpectOneLineSaying(r, {"step 2 (import-mesh)", "m.obj line 3"});
}

// The summary counts the animation data the module saved, and a value a spinner
// kept within its limits is a line on standard error, the job going on.
TEST_F(Program, AJobSummaryCountsEveryFileAndNotesLimitedValues) {
  // The two files in the summary are a.bc and a.obj. The path is given by answer-file before the
  // command that needs it, so those two steps must keep their order. Steps added or removed change
  // the 16 below, and any put before the first drag-spinner also change the 7.
  WriteText(dir / "job.json", R"({"steps": [
    {"do": "create-primitive", "type": "sphere", "node": "A"},
    {"do": "create-primitive", "type": "sphere", "node": "B", "params": {"radius": 40}},
    {"do": "add-modifier", "node": "A"}, {"do": "select", "node": "A"},
    {"do": "click", "window": "Channel Settings", "control": 1000}, {"do": "pick-node", "node": "B"},
    {"do": "drag-spinner", "window": "Channel Settings", "control": 1030, "value": 250},
    {"do": "release-spinner", "window": "Channel Settings", "control": 1030},
    {"do": "animate", "on": true}, {"do": "set-time", "frame": 5},
    {"do": "drag-spinner", "window": "Parameters", "control": 1101, "value": 100},
    {"do": "release-spinner", "window": "Parameters", "control": 1101}, {"do": "animate", "on": false},
    {"do": "answer-file", "path": "a.bc"}, {"do": "command", "window": "Parameters", "control": 1045},
    {"do": "export-mesh", "node": "A", "file": "a.obj"}]})");
  ProgramResult r = Run({"run", "job.json"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Compared as a whole, so standard output must hold the summary and nothing else. The note on
  // the limited value belongs to standard error.
  EXPECT_EQ(r.out, "job.json: 16 steps done, 2 files written\n");
  ExpectOneLineSaying(r, {"blendcraft: job.json: step 7 (drag-spinner): ", "250 asked, 100 set"});
}

// A job's "folder" places its relative paths, taken from the current folder;
// --dir wins over it. The example job writes where it is run.
TEST_F(Program, AJobsFolderIsTakenFromTheCurrentFolder) {
  // The job lies in jobs but is run from the folder above, so a "." taken from the job's own place
  // would put the scene in jobs/out, which is checked to be absent.
  WriteText(dir / "jobs" / "job.json", R"({"folder": ".", "steps": [)" + kStep + R"(,
    {"do": "save-scene", "file": "out/p.bcs"}]})");
  ASSERT_EQ(Run({"run", "jobs/job.json"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "p.bcs"));
  EXPECT_FALSE(std::filesystem::exists(dir / "jobs" / "out"));
  // The second run writes below other, a folder that the first did not touch, so the scene found
  // there can't be left over from it.
  ASSERT_EQ(Run({"run", "jobs/job.json", "--dir", "other"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "other" / "out" / "p.bcs"));

  // The example is copied into the test folder and run from there, which keeps its output out of
  // the source tree.
  WriteText(dir / "examples" / "sphere-morph.json", FileText(std::string(BLENDCRAFT_SOURCE_DIR) + "/docs/examples/sphere-morph.json"));
  ProgramResult example = Run({"run", "examples/sphere-morph.json"});
  ASSERT_EQ(example.status, 0) << example.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "sphere-morph" / "ball.bcs"));
  EXPECT_FALSE(std::filesystem::exists(dir / "examples" / "out"));
}

// One style for failures: "blendcraft: WHAT: WHY", the path once, a reason
// always given.
TEST_F(Program, AFailureNamesItsPathOnceAndSaysWhy) {
  // A fatal failure inside RunJob only leaves RunJob itself. The macro ends this test too, which
  // otherwise would go on without its scene.
  ASSERT_NO_FATAL_FAILURE(RunJob(R"({"steps": [)" + kStep + R"(, {"do": "add-modifier", "node": "P"},
    {"do": "save-scene", "file": "a.bcs"}]})"));
  // Being longer than a header, the text can't be refused merely for being too short; its content
  // has to be recognised as wrong.
  WriteText(dir / "text.bcs", "a text file, longer than a scene file's header\n");
  std::filesystem::create_directories(dir / "folder.bcs");
  struct Case {
    std::vector<std::string> args;
    std::string path;
    std::string says;
  };
  // The folders below /proc can't be made even by root, so these two cases fail the same way
  // whichever user runs the tests.
  const Case cases[] = {
      {{"render", "nope.bcs", "--frames", "0-1", "--out", "o"}, "nope.bcs", "No such file or directory"},
      {{"info", "text.bcs"}, "text.bcs", "not a scene file"},
      {{"info", "folder.bcs"}, "folder.bcs", "folder"},
      {{"run", "nope.json"}, "nope.json", "No such file or directory"},
      {{"render", "a.bcs", "--frames", "0-1", "--out", "/proc/blendcraft"}, "/proc/blendcraft", "cannot make the folder /proc/blendcraft: "},
      {{"demo", "--out", "/proc/blendcraft"}, "/proc/blendcraft", "cannot make the folder /proc/blendcraft: "},
  };
  for (const Case& c : cases) {
    ProgramResult r = Run(c.args);
    // Uses the first two arguments, so each case needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_EQ(r.status, 1);
    ExpectOneLineSaying(r, {"blendcraft: ", c.says});
    std::size_t first = r.err.find(c.path);
    ASSERT_NE(first, std::string::npos) << r.err;
    // The search resumes right after the first match, so any further mention of the path is found.
    EXPECT_EQ(r.err.find(c.path, first + c.path.size()), std::string::npos) << "the path twice: " << r.err;
    // Takes what follows the last ": " up to the end of the text. For an error that ends in ": "
    // with no reason after it, only the line break would be left.
    EXPECT_NE(r.err.substr(r.err.rfind(": ") + 2), "\n") << "no reason: " << r.err;
  }
}

TEST_F(Program, EveryCutOfASavedSceneIsRefusedWithoutACrash) {
  ASSERT_NO_FATAL_FAILURE(
      RunJob(R"({"steps": [)" + kStep + R"(, {"do": "add-modifier", "node": "P"}, {"do": "save-scene", "file": "a.bcs"}]})"));
  std::string whole = FileText(dir / "a.bcs");
  // Guards against a nearly empty scene, with which the loop below would try very few cuts and
  // prove little.
  ASSERT_GT(whole.size(), 16u);
  ProgramResult info = Run({"info", "a.bcs"});
  // The whole file has to be accepted first; otherwise the refusals below could come from the
  // scene itself and not from the cuts.
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("node \"P\""), std::string::npos) << info.out;
  // A spread of cuts, the first and last bytes included.
  std::size_t stride = std::max<std::size_t>(1, whole.size() / 40);
  // For a scene of 1000 bytes the stride is 25, giving 40 cuts from 0, an empty file, to 975. The
  // lower bound of 1 on the stride keeps the loop moving for a scene under 40 bytes. The uncut
  // file is left out, as cut stays below the size.
  for (std::size_t cut = 0; cut < whole.size(); cut += stride) {
    WriteText(dir / "cut.bcs", whole.substr(0, cut));
    ProgramResult r = Run({"info", "cut.bcs"});
    // Status 1 is the program's own refusal, which a crash would not give. The check doesn't end
    // the test, so the remaining cuts are still tried and each failure tells its offset.
    EXPECT_EQ(r.status, 1) << "cut at " << cut << ": " << r.err;
    EXPECT_NE(r.err.find("cut.bcs"), std::string::npos) << "cut at " << cut << ": " << r.err;
  }
}

}  // namespace
