// One table of animation data files and channel files, each described by info and
// loaded through the module's Load dialog as a person does it: info accepts
// exactly the files the Load accepts and refuses the ones it refuses.
#include <nlohmann/json.hpp>

#include "ModuleFixture.h"
#include "ProgramRun.h"
#include "app/cli/Commands.h"
#include "app/jobs/Job.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The dialog's caption serves twice: the window is searched for by it and the job steps name their
// window by it, so it must match the title the module shows letter for letter.
constexpr const char* kLoad = "Load Blendcraft Animation Data";

// One row of the table. The text is written to disk as it stands, and accepted is the verdict
// expected of both DescribeFile and the Load dialog, so a row on which the two differ fails on one
// side.
struct FileCase {
  const char* name;
  std::string text;
  bool accepted;
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its short name; three
// texts are at least 17 MB long and have no place in a failure message.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// An animation data file of one channel named name keyed by block, with these header values.
std::string DataFile(const std::string& block, const std::string& version = "1.2", const std::string& ticks = "160",
                     const std::string& count = "1", const std::string& name = "Smile") {
  // The count is written as given and not derived from the block, so a case can announce 101
  // channels and hold one. An empty name still leaves its line end, and the block follows the name
  // directly.
  return "Blendcraft Data\r\n" + version + "\r\n0\r\n1600\r\n" + ticks + "\r\n" + count + "\r\n" + name + "\r\n" + block;
}

// One value: index 0, kind 3, two keys. Kind 3 takes a time and a value for a key, so it goes from
// 0 at tick 0 to 100 at tick 1600, which is frame 10 at 160 ticks per frame.
const std::string kBlock = "1\r\n0 3 2\r\n0 0 1600 100 \r\n";
// The head of a records file. Its first word is also what the test goes by when it chooses the
// file's extension.
const std::string kRecords = "DEFINITION\r\nx\r\ny\r\n";

// Gives a case a module and an empty folder of its own, and runs job steps in that folder.
// TearDown undoes the setup in reverse, the module last.
class InfoAndLoad : public WithModule, public ::testing::WithParamInterface<FileCase> {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    // LoadAccepts takes a recorded message box for a refusal, so a case must not begin with what
    // an earlier one left in the user agent.
    UserAgent::Reset();
    // The process id keeps test programs that run side by side apart. Cases of one process share
    // the name, hence the removal before the folder is created.
    dir = fs::temp_directory_path() / ("blendcraft_infoload_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    UserAgent::Reset();
    fs::remove_all(dir);
    WithModule::TearDown();
  }
  JobResult Run(const json& steps) { return RunJob(app, {{"steps", steps}}, "job.json", dir.string(), true); }

  // Loads the file's last incoming channel into channel 1 through the Load dialog;
  // false when the dialog refuses the file or its channel.
  bool LoadAccepts(const std::string& path) {
    // The answer to the file dialog is given before the Load command that asks for it. The two
    // spheres differ in radius alone, so their vertex counts agree and Big can be picked.
    JobResult set = Run(json::array(
        {JobStepOf("create-primitive", {{"type", "sphere"}, {"node", "A"}}),
         JobStepOf("create-primitive", {{"type", "sphere"}, {"node", "Big"}, {"params", {{"radius", 40}}}}),
         JobStepOf("add-modifier", {{"node", "A"}}), JobStepOf("select", {{"node", "A"}}),
         JobControlStepOf("click", "Channel Settings", IDC_PICK_TARGET), JobStepOf("pick-node", {{"node", "Big"}}),
         JobStepOf("answer-file", {{"path", path}}), JobControlStepOf("command", "Parameters", IDC_LOAD)}));
    // A refused file must not fail these steps: the refusal is read below from the missing dialog
    // or a message. EXPECT is used because ASSERT needs a function returning void.
    EXPECT_TRUE(set.ok) << set.error;
    HWND dialog = UserAgent::FindWindowByCaption(kLoad);
    if (!dialog || !UserAgent::MessageBoxes().empty()) return false;
    auto incoming = UserAgent::Snapshot(UserAgent::FindControl(dialog, IDC_INCOMING_LIST));
    json ok = json::array();
    // A file without channels leaves the incoming list empty. There is then nothing to link, OK is
    // pressed alone, and the file still counts as accepted.
    if (incoming && !incoming->rows.empty()) {
      // Rows count from 0, so the last of one row is row 0.
      int last = static_cast<int>(incoming->rows.size()) - 1;
      ok = json::array({JobControlStepOf("click-row", kLoad, IDC_CURRENT_LIST, {{"row", 0}}),
                        JobControlStepOf("click-row", kLoad, IDC_INCOMING_LIST, {{"row", last}}),
                        JobControlStepOf("click", kLoad, IDC_LINK_CHANNELS)});
    }
    ok.push_back(JobControlStepOf("click", kLoad, IDOK));
    // A message the Load shows refuses the file; one with the error icon fails the step too.
    return Run(ok).ok && UserAgent::MessageBoxes().empty();
  }
  fs::path dir;
};

TEST_P(InfoAndLoad, AgreeOnTheFile) {
  const FileCase& c = GetParam();
  // Searching backwards from position 0 tests for a prefix without scanning a text of 17 MB.
  std::string path = (dir / (c.text.rfind("DEFINITION", 0) == 0 ? "a.rec" : "a.bc")).string();
  WriteText(path, c.text);
  std::string text, error;
  bool described = DescribeFile(app, path, false, text, error);
  EXPECT_EQ(described, c.accepted) << (described ? text : error);
  if (!described) {
    // A refusal must name the file and stay on one line.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_EQ(LoadAccepts(path), c.accepted);
}

// Many cases stand in pairs on either side of a limit, such as names of 256 and 257 characters.
// Others would pass if a number wrapped: 4294967456 is 2^32 + 160 and would become the valid 160,
// and record frame 4294967296 would become 0. The value 1e39 lies above the largest float, about
// 3.4e38. GoogleTest needs the names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, InfoAndLoad,
    ::testing::Values(
        FileCase{"plain", DataFile(kBlock), true},
        FileCase{"version_written_1_20", DataFile(kBlock, "1.20"), true},
        FileCase{"version_with_exponent", DataFile(kBlock, "12e-1"), true},
        FileCase{"version_1_3", DataFile(kBlock, "1.3"), false},
        FileCase{"version_not_a_number", DataFile(kBlock, "1.2.0"), false},
        FileCase{"ticks_per_frame_above_a_second", DataFile(kBlock, "1.2", "4801"), true},
        FileCase{"ticks_per_frame_0", DataFile(kBlock, "1.2", "0"), false},
        FileCase{"ticks_per_frame_beyond_32_bits", DataFile(kBlock, "1.2", "4294967456"), false},
        FileCase{"no_channels", DataFile("", "1.2", "160", "0", "") , true},
        FileCase{"101_channels", DataFile(kBlock, "1.2", "160", "101"), false},
        FileCase{"name_of_256_characters", DataFile(kBlock, "1.2", "160", "1", std::string(256, 'n')), true},
        FileCase{"name_of_257_characters", DataFile(kBlock, "1.2", "160", "1", std::string(257, 'n')), false},
        FileCase{"names_cut_short", DataFile("", "1.2", "160", "2"), false},
        FileCase{"a_block_of_no_values", DataFile("0\r\n"), true},
        FileCase{"a_value_of_no_keys", DataFile("1\r\n0 3 0\r\n\r\n"), true},
        FileCase{"a_key_time_at_the_largest_int", DataFile("1\r\n0 3 1\r\n2147483647 5 \r\n"), true},
        FileCase{"a_key_time_beyond_32_bits", DataFile("1\r\n0 3 1\r\n2147483648 5 \r\n"), false},
        FileCase{"a_value_beyond_float", DataFile("1\r\n0 3 1\r\n0 1e39 \r\n"), false},
        FileCase{"a_value_that_is_a_word", DataFile("1\r\n0 3 1\r\n0 half \r\n"), false},
        FileCase{"a_fourth_value", DataFile("1\r\n3 3 1\r\n0 5 \r\n"), false},
        FileCase{"a_fourth_kind", DataFile("1\r\n0 4 1\r\n0 5 \r\n"), false},
        FileCase{"keys_cut_short", DataFile("1\r\n0 1 2\r\n0 0 3 3 1600 100 3\r\n"), false},
        FileCase{"keys_cut_inside_the_last_number", DataFile("1\r\n0 3 1\r\n0 10"), false},
        // A regular file is read whole, however large: the module writes any size.
        FileCase{"past_16_MB", DataFile("1\r\n0 3 1\r\n0 5" + std::string(17 << 20, ' ') + "\r\n"), true},
        FileCase{"a_key_over_two_lines", DataFile("1\r\n0 1 1\r\n0 25\r\n3 3 \r\n"), true},
        FileCase{"no_line_end_after_the_last_space", DataFile("1\r\n0 3 1\r\n0 5 "), true},
        FileCase{"records", kRecords + "  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 4 ) xxxx 1\r\n", true},
        FileCase{"records_from_frame_1", kRecords + "  parameter_vertex( 1 ) xxxx 0.25\r\n", false},
        FileCase{"a_record_frame_beyond_32_bits", kRecords + "  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 4294967296 ) xxxx 1\r\n", false},
        FileCase{"a_record_value_that_is_a_word", kRecords + "  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 1 ) xxxx half\r\n", false},
        FileCase{"no_records", kRecords + "the end\r\n", false},
        FileCase{"records_past_16_MB", kRecords + "  parameter_vertex( 0 ) xxxx 0.25" + std::string(17 << 20, ' ') + "\r\n", true},
        FileCase{"a_last_record_without_its_line_end", kRecords + "  parameter_vertex( 0 ) xxxx 0.25 )", true},
        FileCase{"a_closing_line_without_its_line_end", kRecords + "  parameter_vertex( 0 ) xxxx 0.25\r\n}", true},
        FileCase{"a_last_record_cut_in_its_value", kRecords + "  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 1 ) xxxx 0.2", false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
