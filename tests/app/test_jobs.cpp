// Jobs run on the host program with the real module: the steps of a person at
// the host through the user agent, failures naming their step, damaged scenes
// changing nothing, and the results a job writes.
#include <nlohmann/json.hpp>

#include "JobFixture.h"
#include "app/cli/DemoMeshes.h"
#include "app/jobs/LibraryError.h"
#include "app/meshio/ObjFile.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Keeps the step tables below short; the radius changes the size but not the vertex count, so
// spheres made here can be morph targets of one another.
json Sphere(const char* node, double radius) { return SphereStep(node, radius); }

// A sphere carrying the modifier, selected so its panels are open.
std::vector<json> ModifiedSphere(const char* node) {
  // These are three steps, so in a job that opens with this group the next step is number 4. The
  // step numbers expected throughout the tests rest on that.
  return {Sphere(node, 25), JobStepOf("add-modifier", {{"node", node}}), JobStepOf("select", {{"node", node}})};
}

// The click starts the pick mode that pick-node needs; without it the step fails with "no pick
// mode is active". The Channel Settings panel must be open, so a node with the modifier has to be
// selected first. Counts as two steps.
std::vector<json> Pick(const char* target) {
  return {JobControlStepOf("click", "Channel Settings", IDC_PICK_TARGET), JobStepOf("pick-node", {{"node", target}})};
}

// Joins the groups into one job whose steps are numbered straight through, from 1, across the
// borders of the groups.
json Steps(std::initializer_list<std::vector<json>> groups) { return JobOf(groups); }

// Takes the host, the job's folder and the helpers that run and dump from JobTest, and gives these
// tests a suite name of their own.
class Jobs : public JobTest {};

// One job that must stop at a known step. The steps before it have to succeed, since the test also
// checks how many were done.
struct BadStepCase {
  const char* name;
  json job;
  int failing;  // the step's number, from 1
  // Parts that must each occur somewhere in the message; their order is not checked.
  std::vector<std::string> says;
};

// Without this GoogleTest has no readable form for a failing case, which holds a whole job.
void PrintTo(const BadStepCase& c, std::ostream* os) { *os << c.name; }

// Adds the table's parameter to the fixture, so that a case starts with a fresh fixture object.
class BadStep : public Jobs, public ::testing::WithParamInterface<BadStepCase> {};

TEST_P(BadStep, StopsTheJobNamingTheStepAndItsNumber) {
  const BadStepCase& c = GetParam();
  // Four vertices and two triangles for the cases that import a mesh. OBJ faces count vertices
  // from 1, while the job steps count from 0, so 0 to 3 are valid there and 4 is the first that is
  // refused.
  WriteText(dir / "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n");
  JobResult r = Run(c.job);
  EXPECT_FALSE(r.ok);
  // The failing step is not counted as done: a job that fails at step 4 has done 3.
  EXPECT_EQ(r.stepsDone, c.failing - 1) << r.error;
  // A reverse search from position 0 finds the text at the very start or not at all, so the
  // message has to begin with the job and the step.
  EXPECT_EQ(r.error.rfind("job.json: step " + std::to_string(c.failing), 0), 0u) << r.error;
  for (const auto& part : c.says) EXPECT_NE(r.error.find(part), std::string::npos) << "'" << part << "' not in: " << r.error;
  // An error is told on a single line, even when it carries a suggestion or words of the module.
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
}

// The number in a case counts through its groups: in animation_data_not_written the sphere takes
// steps 1 to 3, Big 4, the pick 5 and 6, and the save command is the last of six more, 12. Control
// 4294968296 is 2^32 plus the id of the pick button, so cut to 32 bits it would click a real
// button. At 4800 frames per second a frame is one tick, which brings the frame number itself to
// the edge of int.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, BadStep,
    ::testing::Values(
        BadStepCase{"unknown_action", Steps({{Sphere("A", 10), JobStepOf("fly")}}), 2, {"(fly)", "no such action"}},
        BadStepCase{"misspelt_action", Steps({{JobStepOf("pick-nod")}}), 1, {"did you mean \"pick-node\"?"}},
        BadStepCase{"no_action", json{{"steps", {{{"node", "A"}}}}}, 1, {"\"do\""}},
        BadStepCase{"not_an_object", json{{"steps", {"select"}}}, 1, {"must be an object"}},
        BadStepCase{
            "no_such_node", Steps({{JobStepOf("select", {{"node", "Ghost"}})}}), 1, {"(select)", "no node \"Ghost\""}},
        BadStepCase{"no_such_control",
                    Steps({ModifiedSphere("A"), {JobControlStepOf("click", "Parameters", 4242)}}),
                    4,
                    {"(click)", "no control 4242 of \"Parameters\""}},
        BadStepCase{"dialog_not_open",
                    Steps({ModifiedSphere("A"), {JobControlStepOf("click", "Load Blendcraft Animation Data", IDOK)}}),
                    4,
                    {"no window \"Load Blendcraft Animation Data\" is open"}},
        BadStepCase{
            "panels_closed",
            Steps({ModifiedSphere("A"), {JobStepOf("deselect"), JobControlStepOf("click", "Parameters", IDC_KEYS)}}),
            5,
            {"no window \"Parameters\""}},
        BadStepCase{"hidden_button",
                    Steps({ModifiedSphere("A"), {JobControlStepOf("click", "Parameters", IDC_SAVE)}}),
                    4,
                    {"cannot click control 1045 of \"Parameters\""}},
        BadStepCase{"missing_argument",
                    Steps({ModifiedSphere("A"), {JobControlStepOf("type", "Parameters", RowNameId(0))}}),
                    4,
                    {"(type)", "needs \"text\""}},
        BadStepCase{"misspelt_argument",
                    Steps({{Sphere("A", 10), JobStepOf("export-mesh", {{"node", "A"}, {"file", "a.obj"}, {"fram", 24}})}}),
                    2,
                    {"(export-mesh)", "unknown argument \"fram\"", "did you mean \"frame\"?"}},
        BadStepCase{"misspelt_control_argument",
                    Steps({ModifiedSphere("A"),
                           {JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"vlaue", 50}})}}),
                    4,
                    {"(drag-spinner)", "unknown argument \"vlaue\"", "did you mean \"value\"?"}},
        BadStepCase{"argument_of_an_action_without_any",
                    Steps({{JobStepOf("deselect", {{"node", "A"}})}}),
                    1,
                    {"(deselect)", "unknown argument \"node\"; the action takes none"}},
        BadStepCase{"mistyped_argument",
                    Steps({{JobStepOf("set-time", {{"frame", "ten"}})}}),
                    1,
                    {"\"frame\" must be a whole number"}},
        BadStepCase{"pick_without_pick_mode",
                    Steps({ModifiedSphere("A"), {Sphere("B", 30), JobStepOf("pick-node", {{"node", "B"}})}}),
                    5,
                    {"(pick-node)", "no pick mode is active"}},
        BadStepCase{
            "pick_of_other_vertex_count",
            Steps({ModifiedSphere("A"),
                   {JobStepOf("create-primitive", {{"type", "sphere"}, {"node", "B"}, {"params", {{"segments", 16}}}})},
                   Pick("B")}),
            6,
            {"(pick-node)", "does not accept node \"B\": it has 114 vertices where the modifier's object \"A\" has 62"}},
        BadStepCase{"pick_of_the_edited_node",
                    Steps({ModifiedSphere("A"), Pick("A")}),
                    5,
                    {"does not accept node \"A\": it is the node whose modifier is being edited"}},
        BadStepCase{"pick_of_a_point_helper",
                    Steps({ModifiedSphere("A"),
                           {JobStepOf("create-primitive", {{"type", "point"}, {"node", "P"}})},
                           Pick("P")}),
                    6,
                    {"does not accept node \"P\": it is not a geometric object"}},
        BadStepCase{"nothing_to_undo", Steps({{JobStepOf("undo")}}), 1, {"nothing to undo"}},
        BadStepCase{"position_of_two_numbers",
                    Steps({{Sphere("A", 10), JobStepOf("set-position", {{"node", "A"}, {"position", {1, 2}}})}}),
                    2,
                    {"(set-position)", "\"position\" must be [x, y, z]"}},
        BadStepCase{"position_holding_text",
                    Steps({{Sphere("A", 10), JobStepOf("set-position", {{"node", "A"}, {"position", {1, "2", 3}}})}}),
                    2,
                    {"\"position\" must be [x, y, z]"}},
        BadStepCase{"position_beyond_single_precision",
                    Steps({{Sphere("A", 10), JobStepOf("set-position", {{"node", "A"}, {"position", {0, 1e39, 0}}})}}),
                    2,
                    {"within the range of single precision"}},
        BadStepCase{"position_of_no_node",
                    Steps({{JobStepOf("set-position", {{"node", "Ghost"}, {"position", {0, 0, 0}}})}}),
                    1,
                    {"no node \"Ghost\""}},
        BadStepCase{"frame_rate", Steps({{JobStepOf("set-frame-rate", {{"fps", 7}})}}), 1, {"7 frames per second"}},
        BadStepCase{"vertex_out_of_range",
                    Steps({{JobStepOf("import-mesh", {{"file", "m.obj"}, {"node", "M"}}),
                            JobStepOf("select-vertices", {{"node", "M"}, {"vertices", {0, "2-4"}}})}}),
                    2,
                    {"vertex 4 is not one of the 4 vertices of \"M\""}},
        BadStepCase{"vertices_of_a_primitive",
                    Steps({{Sphere("A", 10), JobStepOf("select-vertices", {{"node", "A"}, {"vertices", {0}}})}}),
                    2,
                    {"holds no editable mesh"}},
        BadStepCase{"node_twice", Steps({{Sphere("A", 10), Sphere("A", 20)}}), 2, {"already in the scene"}},
        BadStepCase{"missing_mesh",
                    Steps({{JobStepOf("import-mesh", {{"file", "none.obj"}, {"node", "M"}})}}),
                    1,
                    {"none.obj"}},
        BadStepCase{"animation_data_not_written",
                    Steps({ModifiedSphere("A"),
                           {Sphere("Big", 40)},
                           Pick("Big"),
                           {JobStepOf("animate", {{"on", true}}), JobStepOf("set-time", {{"frame", 5}}),
                            JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 100}}),
                            JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0)),
                            JobStepOf("answer-file", {{"path", "missing/a.bc"}}),
                            JobControlStepOf("command", "Parameters", IDC_SAVE)}}),
                    12,
                    {"(command)", "\"Blendcraft\" says: Error Writing File", "missing/a.bc"}},
        BadStepCase{"render_backwards",
                    Steps({{Sphere("A", 10), JobStepOf("render", {{"node", "A"}, {"frames", "5-1"}, {"out", "o"}})}}),
                    2,
                    {"the frames run backwards, from 5 to 1"}},
        // Numbers at the edges of int: refused with a message, never wrapped into
        // another time, index or control, never an endless loop.
        BadStepCase{"frame_past_the_times", Steps({{JobStepOf("set-time", {{"frame", 13421773}})}}), 1,
                    {"frame 13421773 is not a time", "frames run from -13421772 to 13421772"}},
        BadStepCase{"frame_at_the_largest_int", Steps({{JobStepOf("set-time", {{"frame", 2147483647}})}}), 1,
                    {"frame 2147483647 is not a time"}},
        BadStepCase{"frame_past_int", Steps({{JobStepOf("set-time", {{"frame", 18446744073709551615u}})}}), 1,
                    {"\"frame\" is out of range"}},
        BadStepCase{"ticks_at_the_end_of_time", Steps({{JobStepOf("set-time", {{"ticks", 2147483647}})}}), 1,
                    {"ticks 2147483647 is not a time"}},
        BadStepCase{"ticks_at_the_start_of_time", Steps({{JobStepOf("set-time", {{"ticks", -2147483647 - 1}})}}), 1,
                    {"ticks -2147483648 is not a time"}},
        BadStepCase{"animation_range_to_the_largest_int",
                    Steps({{JobStepOf("set-animation-range", {{"frames", "0-2147483647"}})}}), 1,
                    {"frame 2147483647 is not a time"}},
        BadStepCase{"render_to_the_largest_int",
                    Steps({{Sphere("A", 10), JobStepOf("set-frame-rate", {{"fps", 4800}}),
                            JobStepOf("render", {{"node", "A"}, {"frames", "2147483646-2147483647"}, {"out", "o"}})}}),
                    3, {"frame 2147483647 is not a time", "1 ticks per frame"}},
        BadStepCase{"render_from_the_least_int",
                    Steps({{Sphere("A", 10), JobStepOf("render", {{"node", "A"}, {"frames", "-2147483648-0"}, {"out", "o"}})}}),
                    2, {"frame -2147483648 is not a time"}},
        BadStepCase{"render_past_int",
                    Steps({{Sphere("A", 10), JobStepOf("render", {{"node", "A"}, {"frames", "0-4294967296"}, {"out", "o"}})}}),
                    2, {"frame 4294967296 is not a time"}},
        BadStepCase{"gltf_export_to_the_largest_int",
                    Steps({ModifiedSphere("A"),
                           {JobStepOf("export-gltf", {{"node", "A"}, {"file", "a.glb"}, {"frames", "0-2147483647"}})}}),
                    4, {"frame 2147483647 is not a time"}},
        BadStepCase{"export_past_the_times",
                    Steps({{Sphere("A", 10), JobStepOf("export-mesh", {{"node", "A"}, {"file", "a.obj"}, {"frame", -20000000}})}}),
                    2, {"frame -20000000 is not a time"}},
        BadStepCase{"vertex_range_to_the_largest_int",
                    Steps({{JobStepOf("import-mesh", {{"file", "m.obj"}, {"node", "M"}}),
                            JobStepOf("select-vertices", {{"node", "M"}, {"vertices", {"0-2147483647"}}})}}),
                    2, {"vertex 4 is not one of the 4 vertices of \"M\""}},
        BadStepCase{"vertex_range_from_the_least_int",
                    Steps({{JobStepOf("import-mesh", {{"file", "m.obj"}, {"node", "M"}}),
                            JobStepOf("select-vertices", {{"node", "M"}, {"vertices", {"-2147483648-2"}}})}}),
                    2, {"vertex -2147483648 is not one of the 4 vertices"}},
        BadStepCase{"vertex_past_int",
                    Steps({{JobStepOf("import-mesh", {{"file", "m.obj"}, {"node", "M"}}),
                            JobStepOf("select-vertices", {{"node", "M"}, {"vertices", {4294967296}}})}}),
                    2, {"\"vertices\" holds 4294967296, out of range"}},
        BadStepCase{"rows_to_the_largest_int",
                    // The views drawn after the pick bring the target list up to date.
                    Steps({ModifiedSphere("A"), {Sphere("B", 30)}, Pick("B"),
                           {JobStepOf("set-time", {{"frame", 0}}),
                            JobControlStepOf("select-rows", "Channel Settings", IDC_TARGET_LIST, {{"rows", {"0-2147483647"}}})}}),
                    8, {"there is no row 1 in control 1031 of \"Channel Settings\": it has 1 row"}},
        BadStepCase{"control_id_past_int",
                    Steps({ModifiedSphere("A"),
                           {JobStepOf("click", {{"window", "Channel Settings"}, {"control", 4294967296LL + IDC_PICK_TARGET}})}}),
                    4,
                    {"\"control\" 4294968296 is no control id"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Every step that takes a frame refuses a frame that is no time with the same
// words, before it changes the scene.
TEST_F(Jobs, AFrameThatIsNoTimeIsRefusedWithTheSameWordsByEveryStep) {
  // A frame is a time of frame × 160 ticks held in an int. 13421773 × 160 is 2147483680, just past
  // the largest int, 2147483647, while 13421772 × 160 is 2147483520 and fits.
  const std::string expected =
      "frame 13421773 is not a time: at 160 ticks per frame the frames run from -13421772 to 13421772";
  // The same bad frame reaches the steps in three forms: as a number, as the end of a range and as
  // a range of a single frame.
  const std::vector<json> steps = {
      JobStepOf("set-time", {{"frame", 13421773}}),
      JobStepOf("dump-state", {{"file", "s.json"}, {"frame", 13421773}}),
      JobStepOf("export-mesh", {{"node", "A"}, {"file", "a.obj"}, {"frame", 13421773}}),
      JobStepOf("key-channel", {{"node", "A"}, {"channel", 1}, {"frame", 13421773}, {"percent", 50}}),
      JobStepOf("set-animation-range", {{"frames", "0-13421773"}}),
      JobStepOf("render", {{"node", "A"}, {"frames", "13421773"}, {"out", "o"}}),
      JobStepOf("export-gltf", {{"node", "A"}, {"file", "a.glb"}, {"frames", "0-13421773"}})};
  for (const json& step : steps) {
    // The scene outlives a job, so it is emptied first; otherwise making a second node "A" would
    // be refused before the step under test is reached.
    JobResult r = Run(Steps({{JobStepOf("new-scene")}, ModifiedSphere("A"), {step}}));
    ASSERT_FALSE(r.ok) << step.dump();
    // The message reads "job.json: step 5 (set-time): " and then the reason. The first "): " ends
    // the part that differs from step to step, and the three characters are skipped to compare the
    // rest whole.
    std::size_t why = r.error.find("): ");
    ASSERT_NE(why, std::string::npos) << r.error;
    EXPECT_EQ(r.error.substr(why + 3), expected) << step.dump();
    // Refusing the range after creating the output folder would leave "o" behind, so the frames
    // have to be checked before render touches the disk.
    EXPECT_FALSE(fs::exists(dir / "o")) << step.dump();
  }
}

// The node and the file are in order, so the export could run if the unknown argument were passed
// over; it must be refused before the file is opened for writing.
TEST_F(Jobs, AMisspeltArgumentStopsTheStepBeforeItActs) {
  JobResult r = Run(Steps({{Sphere("A", 10), JobStepOf("export-mesh", {{"node", "A"}, {"file", "a.obj"}, {"fram", 24}})}}));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(fs::exists(dir / "a.obj")) << "nothing is written for a step that is refused";
  // The list of written files has to agree with the disk: a refused step adds nothing to it.
  EXPECT_TRUE(r.written.empty());
}

// A step may have made its object before it finds a bad argument. The count of live objects shows
// whether such an object was let go, which the scene cannot show, as it never received it.
TEST_F(Jobs, AStepThatFailsLeavesNoObjectBehind) {
  // A sound mesh, so the two imports fail on their node argument and not on the file.
  WriteText(dir / "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // The node is a number, is missing or is an array, or the parameters are ones a plane refuses,
  // so the steps fail at different points of making an object.
  const json steps[] = {
      JobStepOf("import-mesh", {{"file", "m.obj"}, {"node", 1081}}),
      JobStepOf("import-mesh", {{"file", "m.obj"}}),
      JobStepOf("create-primitive", {{"type", "box"}, {"node", json::array()}}),
      JobStepOf("create-primitive", {{"type", "plane"}, {"params", {{"widthSegs", 2}}}}),
      JobStepOf("create-primitive", {{"type", "plane"}, {"node", "P"}, {"params", {{"depth", 2}}}}),
  };
  // The count before the loop is the measure, not zero, so objects alive for other reasons do not
  // disturb the check. It is compared after each step to show which one left something behind.
  std::size_t live = LiveMakerCount();
  for (const json& step : steps) {
    JobResult r = Run(Steps({{step}}));
    EXPECT_FALSE(r.ok) << step.dump();
    EXPECT_EQ(LiveMakerCount(), live) << step.dump();
  }
  // None of the five may have put a node into the scene either.
  EXPECT_EQ(app.GetScene().NumNodes(), 0);
}

// A value beyond a spinner's limits is kept within them, as for a mouse, and
// the job says so: the value asked and the value set.
TEST_F(Jobs, AValueBeyondASpinnersLimitsIsNoted) {
  // The sphere, Big and the pick take steps 1 to 6, so these three are 7, 8 and 9. With one target
  // picked, Progression goes from 0 to 100: 150 and -20 fall outside and 40 inside, so the last
  // step leaves no note.
  JobResult r = Run(Steps({ModifiedSphere("A"), {Sphere("Big", 40)}, Pick("Big"),
                           {JobControlStepOf("drag-spinner", "Channel Settings", IDC_PROGRESSION_SPIN, {{"value", 150}}),
                            JobControlStepOf("type", "Channel Settings", IDC_PROGRESSION_EDIT, {{"text", "-20"}}),
                            JobControlStepOf("drag-spinner", "Channel Settings", IDC_PROGRESSION_SPIN, {{"value", 40}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  // Stops here on a wrong count, since the lines below index the notes.
  ASSERT_EQ(r.notes.size(), 2u);
  // A note begins like an error, with the job and the step, but the job goes on and succeeds.
  EXPECT_EQ(r.notes[0], "job.json: step 7 (drag-spinner): control 1030 of \"Channel Settings\" goes from 0 to 100: "
                        "150 asked, 100 set");
  // Text typed into the edit is held to the limits of the spinner it belongs to, and the note
  // names the edit, the control the step was given.
  EXPECT_EQ(r.notes[1], "job.json: step 8 (type): control 1032 of \"Channel Settings\" is the edit of a spinner "
                        "that goes from 0 to 100: -20 asked, 0 set");
}

// The files a job wrote include those the module saved through a file dialog
// the job answered, and only those that were written: a save that fails stops
// the job, which still lists what it wrote before.
TEST_F(Jobs, FilesTheModuleSavedCountAsWritten) {
  // The pick ends at step 6, the first save is step 13 and the second 16. No folder "missing"
  // exists, so the second save fails after the animation data and the scene have been written.
  JobResult r = Run(Steps({ModifiedSphere("A"), {Sphere("Big", 40)}, Pick("Big"),
                           {JobStepOf("animate", {{"on", true}}), JobStepOf("set-time", {{"frame", 5}}),
                            JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 100}}),
                            JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0)),
                            JobStepOf("animate", {{"on", false}}), JobStepOf("answer-file", {{"path", "a.bc"}}),
                            JobControlStepOf("command", "Parameters", IDC_SAVE),
                            JobStepOf("save-scene", {{"file", "a.bcs"}}),
                            JobStepOf("answer-file", {{"path", "missing/b.bc"}}),
                            JobControlStepOf("command", "Parameters", IDC_SAVE)}}));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("step 16 (command)"), std::string::npos) << r.error;
  ASSERT_TRUE(fs::exists(dir / "a.bc"));
  // The paths are complete although the job gave bare names, and they stand in the order of
  // writing. The file that could not be written is absent from the list.
  EXPECT_EQ(r.written, (std::vector<std::string>{(dir / "a.bc").string(), (dir / "a.bcs").string()}));
}

// Each damaged file is opened over a scene that is in use, so a load that cleared the scene before
// it had checked the file would show in the node count.
TEST_F(Jobs, OpeningADamagedSceneSaysWhyAndChangesNothing) {
  // The scene stays open after the save, with two nodes and the modifier's panels; it is what the
  // failed openings must leave alone.
  JobResult made = Run(Steps({ModifiedSphere("A"), {Sphere("B", 30), JobStepOf("save-scene", {{"file", "a.bcs"}})}}));
  ASSERT_TRUE(made.ok) << made.error;
  std::string whole = FileText(dir / "a.bcs");
  std::string flipped = whole;
  // Changes one byte in seven, from the ninth on, and leaves the first eight as they were, so the
  // damage has to be found beyond the start of the file. XOR with a value other than zero changes
  // each byte it touches.
  for (std::size_t i = 8; i < flipped.size(); i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
  // A file cut in half, one of full length with wrong bytes and one with no bytes at all.
  for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"cut", whole.substr(0, whole.size() / 2)}, {"flipped", flipped}, {"empty", ""}}) {
    WriteText(dir / (name + ".bcs"), content);
    JobResult r = Run(Steps({{JobStepOf("open-scene", {{"file", name + ".bcs"}})}}));
    EXPECT_FALSE(r.ok) << name;
    EXPECT_NE(r.error.find("step 1 (open-scene)"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(name + ".bcs"), std::string::npos) << r.error;
    // A failure here ends the test, as the next line follows the pointer to node "A".
    ASSERT_EQ(app.GetScene().NumNodes(), 2) << name;
    EXPECT_EQ(app.GetScene().FindNode("A")->NumModifiers(), 1) << name;
    // The rollups belong to the selected modifier, so their number also shows that the selection
    // was not dropped.
    EXPECT_EQ(app.Panel().Rollups().size(), 3u) << name << ": the open panels stay";
  }
  // The undamaged file still opens, so the refusals above come from the damage and not from the
  // step or the scene.
  JobResult reopened = Run(Steps({{JobStepOf("open-scene", {{"file", "a.bcs"}})}}));
  EXPECT_TRUE(reopened.ok) << reopened.error;
  EXPECT_EQ(app.GetScene().NumNodes(), 2);
}

TEST_F(Jobs, ARenderThatFailsLeavesWholeFramesAndNoPartOfTheFailedOne) {
  // A folder where frame 3's file would go makes its write fail.
  fs::create_directories(dir / "o" / "B_0003.obj" / "x");
  JobResult r = Run(Steps({{Sphere("B", 10), JobStepOf("render", {{"node", "B"}, {"frames", "0-5"}, {"out", "o"}})}}));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("step 2 (render)"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("B_0003.obj"), std::string::npos) << r.error;
  // Frames 0 to 2 are files, B_0003.obj is the folder made above, and 4 and 5 are missing because
  // the render stops at its first failure. A partly written file under another name would also
  // turn up in this set.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "o")) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"B_0000.obj", "B_0001.obj", "B_0002.obj", "B_0003.obj"}));
  EXPECT_TRUE(fs::is_directory(dir / "o" / "B_0003.obj"));
  // The frames written before the failure are still reported; the failed one is not.
  EXPECT_EQ(r.written.size(), 3u);
}

// Every file under folder, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& folder) {
  // The set makes the result independent of the order in which the file system lists entries.
  // Folders are left out, so an empty one goes unnoticed, and the folder itself must exist or the
  // iterator throws.
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (!e.is_directory()) files.insert(fs::relative(e.path(), folder).string());
  return files;
}

TEST_F(Jobs, NodeNamesThatArePathsRenderAsFileNamesInsideTheOutFolder) {
  // One node name below is an absolute path into this folder. It is removed first, so that its
  // existence at the end can come only from the render.
  fs::path outside = fs::temp_directory_path() / ("bc_escape_" + std::to_string(::getpid()));
  fs::remove_all(outside);
  const std::string absolute = (outside / "abs").string();
  json steps = json::array();
  // A name that climbs out, one that would need a sub-folder, the parent folder itself and an
  // absolute path. All are allowed as node names, so render has to turn them into file names.
  for (const std::string& name : {std::string("../up"), std::string("a/b"), std::string(".."), absolute}) {
    steps.push_back(JobStepOf("create-primitive", {{"type", "box"}, {"node", name}}));
    steps.push_back(JobStepOf("render", {{"node", name}, {"frames", "0-1"}, {"out", "o"}}));
  }
  JobResult r = Run({{"steps", steps}});
  ASSERT_TRUE(r.ok) << r.error;
  // Builds the expected name of the absolute path: the leading slash is written here and skipped
  // in the loop, which replaces the others, so /tmp/x becomes %2Ftmp%2Fx.
  std::string abs = "%2F";
  for (char ch : absolute.substr(1)) abs += ch == '/' ? std::string("%2F") : std::string(1, ch);
  // Each slash becomes %2F and a leading dot %2E, while later dots stay: "../up" gives "%2E.%2Fup"
  // and ".." gives "%2E.". Four nodes at two frames make eight files, and the set covers the whole
  // job folder, so a file beside "o" would fail it too.
  EXPECT_EQ(FilesUnder(dir), (std::set<std::string>{"o/%2E.%2Fup_0000.obj", "o/%2E.%2Fup_0001.obj", "o/a%2Fb_0000.obj",
                                                     "o/a%2Fb_0001.obj", "o/%2E._0000.obj", "o/%2E._0001.obj",
                                                     "o/" + abs + "_0000.obj", "o/" + abs + "_0001.obj"}));
  EXPECT_FALSE(fs::exists(outside));
  // Where "../up" would land if it were taken from the job's folder instead of from "o".
  EXPECT_FALSE(fs::exists(dir.parent_path() / "up_0000.obj"));
}

TEST_F(Jobs, AJobKeptInsideItsFolderReachesNoPathOutsideIt) {
  // This folder is not created by the test; an absolute path into it is one of the refused cases,
  // and it must still be missing at the end.
  const std::string outside = (fs::temp_directory_path() / ("bc_outside_" + std::to_string(::getpid()))).string();
  // The first member keeps paths inside the job's folder, the second limits the frames rendered;
  // the job at the end renders a frame with it at -1.
  JobLimits inside{true, -1};
  struct Case {
    const char* name;
    json step;
  };
  // Paths that are written, read and handed to a file dialog are covered alike. "sub/../../a.bcs"
  // begins inside the folder but goes down one and up two, so looking at its first part is not
  // enough.
  const Case refused[] = {
      {"up", JobStepOf("save-scene", {{"file", "../a.bcs"}})},
      {"up from a sub-folder", JobStepOf("save-scene", {{"file", "sub/../../a.bcs"}})},
      {"absolute", JobStepOf("dump-state", {{"file", outside + "/s.json"}})},
      {"render", JobStepOf("render", {{"node", "A"}, {"frames", "0"}, {"out", "../o"}})},
      {"export", JobStepOf("export-mesh", {{"node", "A"}, {"file", "/tmp/a.obj"}})},
      {"read", JobStepOf("import-mesh", {{"file", "/etc/hostname"}, {"node", "M"}})},
      {"file dialog", JobStepOf("answer-file", {{"path", "../a.bc"}})},
  };
  // The node has to exist, so that render and export-mesh can be refused for their paths and not
  // for a missing node.
  ASSERT_TRUE(Run(Steps({{Sphere("A", 10)}})).ok);
  for (const Case& c : refused) {
    JobResult r = RunJob(app, Steps({{c.step}}), "job.json", dir.string(), true, inside);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find("lies outside the job's folder"), std::string::npos) << c.name << ": " << r.error;
  }
  // The explicit lengths carry the zero byte into the string; built from the literal alone the
  // first would end at "in.bcs", a harmless name. These jobs run without the folder limit, so the
  // refusal does not depend on it.
  for (const json& step : {JobStepOf("save-scene", {{"file", std::string("in.bcs\0/../../a", 16)}}),
                           JobStepOf("answer-file", {{"path", std::string("a.bc\0", 5)}})}) {
    JobResult r = RunJob(app, Steps({{step}}), "job.json", dir.string(), true);
    EXPECT_FALSE(r.ok) << step;
    EXPECT_NE(r.error.find("holds a zero byte"), std::string::npos) << r.error;
  }
  // Paths that contain ".." or name the folder itself are accepted as long as they end inside:
  // "sub/../in.bcs" is in.bcs, and "." is the job's folder.
  JobResult kept = RunJob(app, Steps({{JobStepOf("save-scene", {{"file", "sub/../in.bcs"}}),
                                       JobStepOf("render", {{"node", "A"}, {"frames", "0"}, {"out", "."}})}}),
                          "job.json", dir.string(), true, inside);
  EXPECT_TRUE(kept.ok) << kept.error;
  // Holds the two accepted files and nothing else, which also shows that the refused steps left no
  // file inside the folder.
  EXPECT_EQ(FilesUnder(dir), (std::set<std::string>{"in.bcs", "A_0000.obj"}));
  EXPECT_FALSE(fs::exists(outside));
  // The place "../a.bcs" and "sub/../../a.bcs" both lead to.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "a.bcs"));
}

TEST_F(Jobs, AJobWithAFrameLimitRendersNoMoreThanIt) {
  // The limit is for the job as a whole, not for one step: frames 0-3 use four of the five, so the
  // second render, which asks for two, has one left.
  JobLimits limits{true, 5};
  JobResult r = RunJob(app, Steps({{Sphere("A", 10), JobStepOf("render", {{"node", "A"}, {"frames", "0-3"}, {"out", "o"}}),
                                    JobStepOf("render", {{"node", "A"}, {"frames", "4-5"}, {"out", "o"}})}}),
                       "job.json", dir.string(), true, limits);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.stepsDone, 2);
  EXPECT_NE(r.error.find("step 3 (render): the job may render 1 more frame, not 2"), std::string::npos) << r.error;
  // The second render is refused as a whole: frame 4 would still have fitted, yet it is not
  // written.
  EXPECT_EQ(FilesUnder(dir / "o").size(), 4u);
}

TEST_F(Jobs, PickedTargetsNameTheChannelAndUndoRedoTakeThemBackAndForth) {
  // "A" is made first, which is why the dump shows it as node 0 below.
  JobResult r = Run(Steps({ModifiedSphere("A"), {Sphere("Big", 40), Sphere("Small", 10)}, Pick("Big"), Pick("Small")}));
  ASSERT_TRUE(r.ok) << r.error;
  json state = Dump();
  json block = ChannelBlockOf(state, "A", 0);
  EXPECT_EQ(block["params"][0]["name"], "Big") << "the first target names the channel";
  // This entry follows the number of picked targets: 2 here, 1 after the undo and 2 again after
  // the redo.
  EXPECT_EQ(block["params"][6]["value"], 2);
  const auto& targets = state["nodes"][0]["modifiers"][0]["targets"];
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0]["node"], "Big");
  EXPECT_EQ(targets[1]["node"], "Small");
  // The newest entry of the undo list is a single pick, so one undo takes back Small and leaves
  // Big.
  EXPECT_EQ(state["undo"]["next"], "Pick Target");

  // A job of its own: the undo history belongs to the host and lasts from one job to the next.
  ASSERT_TRUE(Run(Steps({{JobStepOf("undo")}})).ok);
  EXPECT_EQ(ChannelBlockOf(Dump(), "A", 0)["params"][6]["value"], 1);
  ASSERT_TRUE(Run(Steps({{JobStepOf("redo")}})).ok);
  EXPECT_EQ(ChannelBlockOf(Dump(), "A", 0)["params"][6]["value"], 2);
}

// Reads the list from the open panel. It returns a value, so it cannot use ASSERT; a missing list
// is recorded as a failure and the empty result makes the caller's check of the row count fail.
std::vector<UserAgent::ListRow> TargetRows(HostApp& app) {
  for (const auto& rollup : app.Panel().Rollups())
    if (rollup.title == "Channel Settings")
      if (auto view = UserAgent::Snapshot(UserAgent::FindControl(rollup.page, IDC_TARGET_LIST))) return view->rows;
  ADD_FAILURE() << "no target list";
  return {};
}

// The host evaluates and draws after every action that changes the scene, so
// the panels show a pick at once: the target list has its row and Progression
// reaches the new target.
// Pick Morph Target is a check button of the host's kind: a second click ends the
// mode it started and shows the button out again, as a right click in a view does.
TEST_F(Jobs, ASecondClickOnPickMorphTargetEndsThePickMode) {
  // The state is dumped after each click, because at the end of the job nothing would show how the
  // button stood between the two.
  JobResult r = Run(Steps({ModifiedSphere("A"),
                           {Sphere("B", 40), JobControlStepOf("click", "Channel Settings", IDC_PICK_TARGET),
                            JobStepOf("dump-state", {{"file", "on.json"}}),
                            JobControlStepOf("click", "Channel Settings", IDC_PICK_TARGET),
                            JobStepOf("dump-state", {{"file", "off.json"}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  // Gives the pick mode and the checked state of the button from one dump, so that the host's mode
  // and what the user sees are compared together.
  auto pickButton = [&](const char* file) {
    json state = json::parse(FileText(dir / file));
    json found;
    // The button lies inside a panel, so the windows are searched with their children. A lambda
    // cannot name itself; the std::function, captured by reference, lets it call itself.
    std::function<void(const json&)> find = [&](const json& w) {
      // The default of 0 lets windows without an id pass without an exception.
      if (w.value("id", 0) == IDC_PICK_TARGET && w.contains("button")) found = w["button"];
      for (const json& c : w.value("children", json::array())) find(c);
    };
    for (const json& w : state["windows"]) find(w);
    return std::make_pair(state["pickMode"].get<bool>(), found.value("checked", false));
  };
  // The two values must change together: a button that stays in after the mode has ended would
  // fail the second line.
  EXPECT_EQ(pickButton("on.json"), std::make_pair(true, true));
  EXPECT_EQ(pickButton("off.json"), std::make_pair(false, false));
  // Confirms the end of the mode by its effect, since the node could have been picked while it was
  // on.
  JobResult pick = Run(Steps({{JobStepOf("pick-node", {{"node", "B"}})}}));
  EXPECT_NE(pick.error.find("no pick mode is active"), std::string::npos) << pick.error;
}

TEST_F(Jobs, ThePanelsFollowAPickAtOnce) {
  // The pick is the last step, so no later step can have brought the panel up to date.
  ASSERT_TRUE(Run(Steps({ModifiedSphere("A"), {Sphere("Big", 40)}, Pick("Big")})).ok);
  std::vector<UserAgent::ListRow> rows = TargetRows(app);
  // The row is read next, so a wrong count has to end the test here.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].text.find("Big"), std::string::npos) << rows[0].text;
  // One target lets Progression go up to 100; had the spinner not followed the pick, a lower limit
  // would hold the value back. The release ends the drag.
  JobResult r = Run(Steps({{JobControlStepOf("drag-spinner", "Channel Settings", IDC_PROGRESSION_SPIN, {{"value", 100}}),
                            JobControlStepOf("release-spinner", "Channel Settings", IDC_PROGRESSION_SPIN)}}));
  ASSERT_TRUE(r.ok) << r.error;
  // The channel's own value is read, not the text of the panel, so the drag is shown to have
  // reached the data.
  EXPECT_EQ(ChannelBlockOf(Dump(), "A", 0)["params"][1]["value"], 100.0);
}

// A dump reports what the host shows and changes nothing: it evaluates no node,
// and a node changed since its last evaluation has no evaluated result.
TEST_F(Jobs, AStateDumpEvaluatesNothing) {
  ASSERT_TRUE(Run(Steps({ModifiedSphere("A"), {Sphere("Big", 40)}, Pick("Big")})).ok);
  SceneNode* a = app.GetScene().FindNode("A");
  // Taken after the pick and its drawing, so that a later rise can come only from the dumps or
  // from the call below.
  int evaluations = a->EvaluationCount();
  // The dump asks for frame 10 while the host stands at frame 0. A dump that worked out the node
  // for its own frame would raise the count.
  ASSERT_TRUE(Run(Steps({{JobStepOf("dump-state", {{"file", "s.json"}, {"frame", 10}})}})).ok);
  EXPECT_EQ(a->EvaluationCount(), evaluations);
  json state = json::parse(FileText(dir / "s.json"));
  const json& drawn = state["nodes"][0]["evaluated"];
  ASSERT_TRUE(drawn.is_object()) << state["nodes"][0].dump();
  EXPECT_EQ(drawn["time"], 0) << "the views are drawn at the current time, not the dump's";
  // Asking for time 0 must be answered from the result already held; the unchanged count proves
  // it.
  ObjectState shown = a->EvalWorldState(0);
  EXPECT_EQ(a->EvaluationCount(), evaluations) << "the views hold the result at the current time";
  // The cast relies on the modified sphere evaluating to a triangle object.
  EXPECT_EQ(drawn["vertices"], static_cast<TriObject*>(shown.obj)->GetMesh().getNumVerts());

  // Marks the node as changed outside a job step, so no drawing follows that would evaluate it
  // again. FOREVER makes the change apply to all times.
  a->GetObjectRef()->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  ASSERT_TRUE(Run(Steps({{JobStepOf("dump-state", {{"file", "s.json"}})}})).ok);
  EXPECT_EQ(a->EvaluationCount(), evaluations);
  // The dump reports no result instead of an outdated one or one worked out for the occasion.
  EXPECT_TRUE(json::parse(FileText(dir / "s.json"))["nodes"][0]["evaluated"].is_null());
}

// Frames rendered or exported at other times leave the panels at the slider's
// time: the Percent shown is the value at the current frame.
TEST_F(Jobs, ThePanelsShowTheSlidersTimeAfterFramesAtOtherTimes) {
  // The key makes Percent 100 at frame 3 and the slider goes back to frame 0, where it is 0, so a
  // panel left at another time shows a different number.
  ASSERT_TRUE(Run(Steps({ModifiedSphere("A"), {Sphere("Big", 40)}, Pick("Big"),
                         {JobStepOf("key-channel", {{"node", "A"}, {"channel", 1}, {"frame", 3}, {"percent", 100}}),
                          JobStepOf("set-time", {{"frame", 0}})}}))
                  .ok);
  // Both steps end on frame 3, where Percent is 100; that is what the edit would show if the
  // panels followed the frames written.
  for (const json& step : {JobStepOf("render", {{"node", "A"}, {"frames", "0-3"}, {"out", "frames"}}),
                           JobStepOf("export-mesh", {{"node", "A"}, {"file", "a.obj"}, {"frame", 3}})}) {
    ASSERT_TRUE(Run(Steps({{step}})).ok) << step.dump();
    HWND params = nullptr;
    for (const auto& rollup : app.Panel().Rollups())
      if (rollup.title == "Parameters") params = rollup.page;
    // The page has to be open, or there is no edit to read and the next line ends the test.
    auto edit = UserAgent::Snapshot(UserAgent::FindControl(params, RowPercentEditId(0)));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text, "0.000") << step["do"];
  }
}

TEST_F(Jobs, SelectedOnlyMovesJustTheSelectedVertices) {
  // The first demo mesh is the base and the last the target. They go through OBJ files because the
  // job can take meshes only by import.
  std::vector<DemoMesh> meshes = MakeDemoMeshes();
  const Mesh& base = meshes[0].mesh;
  const Mesh& fold = meshes.back().mesh;
  std::string error;
  ASSERT_TRUE(WriteObjFile((dir / "base.obj").string(), base, error)) << error;
  ASSERT_TRUE(WriteObjFile((dir / "fold.obj").string(), fold, error)) << error;
  std::vector<int> left = DemoSideVertices(true);
  // The vertices are selected on the target, Fold, and before it is picked; the base has no
  // selection of its own. Selected Only is checked before the drag, so the exported mesh is made
  // with it.
  JobResult r = Run(Steps({{JobStepOf("import-mesh", {{"file", "base.obj"}, {"node", "Base"}}),
                            JobStepOf("import-mesh", {{"file", "fold.obj"}, {"node", "Fold"}}),
                            JobStepOf("select-vertices", {{"node", "Fold"}, {"vertices", left}}),
                            JobStepOf("add-modifier", {{"node", "Base"}}), JobStepOf("select", {{"node", "Base"}})},
                           Pick("Fold"),
                           {JobControlStepOf("check", "Channel Settings", IDC_SELECTED_ONLY),
                            JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 100}}),
                            JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0)),
                            JobStepOf("export-mesh", {{"node", "Base"}, {"file", "out.obj"}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  Mesh out;
  ASSERT_TRUE(ReadObjFile((dir / "out.obj").string(), out, error)) << error;
  // Compared first because the loop reads the base by the indices of the exported mesh.
  ASSERT_EQ(out.getNumVerts(), base.getNumVerts());
  std::set<int> selected(left.begin(), left.end());
  int moved = 0;
  for (int v = 0; v < out.getNumVerts(); ++v) {
    // One target at Progression 100: the target's own selection is the channel's.
    if (selected.count(v)) {
      // Selected vertices are the result of a blend and may differ in the last digits, hence the
      // tolerance.
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(out.getVert(v)[axis], fold.getVert(v)[axis], 1e-4f) << "selected vertex " << v << " reaches the target";
    } else {
      // An unselected vertex is compared exactly: it must come out as it went in, through the
      // morph and through writing and reading the OBJ file.
      EXPECT_TRUE(out.getVert(v) == base.getVert(v)) << "vertex " << v << " is not selected and must stay";
    }
    moved += !(out.getVert(v) == base.getVert(v));
  }
  // Guards against an empty success: with no vertex selected, the loop would pass on a mesh that
  // had not changed at all.
  EXPECT_GT(moved, 0);
}

// Where a node stands moves only where it is drawn: the morph reads its target's
// object as it is, and every mesh written is the object's own, wherever the
// base and the target stand; the state dump says where each stands.
TEST_F(Jobs, MovedNodesMorphAndWriteTheirObjectsAsTheyAre) {
  // The two steps write one mesh and three frames under a name that serves as file and as folder,
  // so the output before and after the move can be compared name by name.
  auto frames = [&](const char* out) {
    return std::vector<json>{JobStepOf("export-mesh", {{"node", "A"}, {"file", std::string(out) + ".obj"}, {"frame", 5}}),
                             JobStepOf("render", {{"node", "A"}, {"frames", "0-2"}, {"out", out}})};
  };
  // The channel stands at 40 percent, so the target has a share in the shape and a position that
  // leaked into the morph would change the vertices.
  JobResult r = Run(Steps({ModifiedSphere("A"),
                           {Sphere("B", 40)},
                           Pick("B"),
                           {JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 40}}),
                            JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0))},
                           frames("still"),
                           {JobStepOf("set-position", {{"node", "B"}, {"position", {120, -30.5, 7}}}),
                            JobStepOf("set-position", {{"node", "A"}, {"position", {-8, 0, 1e-3}}})},
                           frames("moved"),
                           {JobStepOf("dump-state", {{"file", "s.json"}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  // The files are compared as text, so even a difference in the last digit counts.
  EXPECT_EQ(FileText(dir / "moved.obj"), FileText(dir / "still.obj"));
  for (const char* frame : {"A_0000.obj", "A_0001.obj", "A_0002.obj"})
    EXPECT_EQ(FileText(dir / "moved" / frame), FileText(dir / "still" / frame)) << frame;
  json state = json::parse(FileText(dir / "s.json"));
  // Keyed by name, so the check does not depend on the order of the nodes in the dump.
  std::map<std::string, json> at;
  for (const json& n : state["nodes"]) at[n["name"]] = n["position"];
  EXPECT_EQ(at["B"], json({120.0, -30.5, 7.0}));
  // Positions are held in single precision and written as double: 1e-3 comes back as the nearest
  // float, about 0.0010000000475, so the expected number takes the same way. The values of "B" are
  // exact in both.
  EXPECT_EQ(at["A"], json({-8.0, 0.0, static_cast<double>(1e-3f)}));
}

TEST_F(Jobs, StateDumpShowsKeysWindowsAndMessageBoxes) {
  // The key is set at frame 20 and the dump asks for frame 10, between the keys, while the host
  // still stands at 20.
  JobResult r = Run(
      Steps({ModifiedSphere("A"),
             {Sphere("B", 40)},
             Pick("B"),
             {JobStepOf("animate", {{"on", true}}), JobStepOf("set-time", {{"frame", 20}}),
              JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 60}}),
              JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0)),
              JobStepOf("animate", {{"on", false}}), JobStepOf("dump-state", {{"file", "s.json"}, {"frame", 10}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json state = json::parse(FileText(dir / "s.json"));
  EXPECT_EQ(state["frame"], 10);
  json percent = ChannelBlockOf(state, "A", 0)["params"][0];
  ASSERT_TRUE(percent.contains("keys")) << percent.dump();
  // One drag with Animate on leaves two keys. The second is the one set here, at 20 × 160 = 3200
  // ticks with the value 60.
  ASSERT_EQ(percent["keys"].size(), 2u);
  EXPECT_EQ(percent["keys"][1]["time"], 20 * 160);
  EXPECT_EQ(percent["keys"][1]["value"], 60.0);
  EXPECT_GT(percent["value"].get<double>(), 0.0) << "the value at frame 10 lies between the keys";
  EXPECT_LT(percent["value"].get<double>(), 60.0);
  bool parameters = false;
  // Rollups can lie below other windows, so the search goes down through the children, where a
  // window has some.
  std::function<void(const json&)> find = [&](const json& w) {
    if (w["text"] == "Parameters") parameters = true;
    if (w.contains("children"))
      for (const auto& c : w["children"]) find(c);
  };
  for (const auto& w : state["windows"]) find(w);
  EXPECT_TRUE(parameters) << "the open rollups are among the windows";
  EXPECT_TRUE(state["messageBoxes"].is_array());
  // Picking "B" as a target does not select it; the edited node stays the selection.
  EXPECT_EQ(state["selection"], json::array({"A"}));
}

// The whole way of a channel's animation: picked targets, keys, saved animation
// data, loaded into another modifier through the Load dialog, and the same frames.
TEST_F(Jobs, SavedAnimationDataLoadedIntoAnotherModifierRendersTheSameFrames) {
  const char* load = "Load Blendcraft Animation Data";
  // Percent reaches 100 at frame 5 and Progression 200 at frame 10, which is the second target's
  // place, as each target takes 100. Animate is turned off before the time goes back to 0, so
  // nothing further is keyed. "C" has the radius of "A" and picks the same targets in the same
  // order, and the file is linked to its channel before OK.
  JobResult r = Run(Steps({
      ModifiedSphere("A"),
      {Sphere("Big", 40), Sphere("Small", 12)},
      Pick("Big"),
      Pick("Small"),
      {JobStepOf("animate", {{"on", true}}), JobStepOf("set-time", {{"frame", 5}}),
       JobControlStepOf("drag-spinner", "Parameters", RowPercentSpinId(0), {{"value", 100}}),
       JobControlStepOf("release-spinner", "Parameters", RowPercentSpinId(0)), JobStepOf("set-time", {{"frame", 10}}),
       JobControlStepOf("drag-spinner", "Channel Settings", IDC_PROGRESSION_SPIN, {{"value", 200}}),
       JobControlStepOf("release-spinner", "Channel Settings", IDC_PROGRESSION_SPIN),
       JobStepOf("animate", {{"on", false}}), JobStepOf("set-time", {{"frame", 0}}),
       JobStepOf("render", {{"node", "A"}, {"frames", "0-10"}, {"out", "first"}}),
       JobStepOf("answer-file", {{"path", "a.bc"}}), JobControlStepOf("command", "Parameters", IDC_SAVE)},
      // Another sphere and modifier with the same targets, its channel keyed from the file.
      ModifiedSphere("C"),
      Pick("Big"),
      Pick("Small"),
      {JobStepOf("answer-file", {{"path", "a.bc"}}), JobControlStepOf("command", "Parameters", IDC_LOAD),
       JobControlStepOf("click-row", load, IDC_CURRENT_LIST, {{"row", 0}}),
       JobControlStepOf("click-row", load, IDC_INCOMING_LIST, {{"row", 0}}),
       JobControlStepOf("click", load, IDC_LINK_CHANNELS), JobControlStepOf("click", load, IDOK),
       JobStepOf("render", {{"node", "C"}, {"frames", "0-10"}, {"out", "second"}})},
  }));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(fs::exists(dir / "a.bc"));
  EXPECT_TRUE(UserAgent::FindWindowByCaption(load) == nullptr) << "OK closes the dialog";
  for (int frame = 0; frame <= 10; ++frame) {
    Mesh a, c;
    std::string error;
    // Frame numbers in file names have four digits: three zeros before 0 to 9 and two before 10,
    // the last frame.
    ASSERT_TRUE(ReadObjFile((dir / "first" / ("A_" + std::string(frame < 10 ? "000" : "00") + std::to_string(frame) + ".obj")).string(), a, error)) << error;
    ASSERT_TRUE(ReadObjFile((dir / "second" / ("C_" + std::string(frame < 10 ? "000" : "00") + std::to_string(frame) + ".obj")).string(), c, error)) << error;
    ASSERT_EQ(a.getNumVerts(), c.getNumVerts());
    // No tolerance: the same keys on the same meshes must give the same numbers. ASSERT stops at
    // the first difference instead of reporting each vertex after it.
    for (int v = 0; v < a.getNumVerts(); ++v)
      ASSERT_TRUE(a.getVert(v) == c.getVert(v)) << "frame " << frame << " vertex " << v;
  }
  // Two meshes that both stood still would also agree, so the first and the last frame are
  // compared to show that the animation moves something.
  Mesh base, last;
  std::string error;
  ASSERT_TRUE(ReadObjFile((dir / "first" / "A_0010.obj").string(), last, error));
  ASSERT_TRUE(ReadObjFile((dir / "first" / "A_0000.obj").string(), base, error));
  EXPECT_FALSE(base.verts == last.verts) << "the keys move the mesh";
}

// A library's exception reaches the user in the program's words, never in the
// library's own.
TEST(LibraryError, IsToldInTheProgramsWords) {
  // Pairs a call that makes a library throw with the whole text the user is to read.
  struct Case {
    std::function<void()> raise;
    std::string says;
  };
  // The exceptions are raised by the libraries themselves, so their real types and contents are
  // tested. A reserve beyond max_size throws length_error, not bad_alloc, yet is told as lack of
  // memory too. The file error keeps its path and the system's reason, and the two JSON errors, a
  // wrong type and an index outside the array, share one text. The casts to void discard results
  // that are not wanted.
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, "out of memory"},
      {[] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); }, "out of memory"},
      {[] { (void)fs::file_size("/nonexistent/blendcraft"); }, "/nonexistent/blendcraft: No such file or directory"},
      {[] { (void)json("text").get<int>(); }, "a value is of the wrong kind or out of range"},
      {[] { (void)json::array().at(3); }, "a value is of the wrong kind or out of range"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      // Reached only when the call returns, which would otherwise let the case pass without a
      // check.
      ADD_FAILURE() << "nothing thrown for " << c.says;
    } catch (const std::exception& e) {
      // Caught by reference, the exception keeps its real type, from which the text can be chosen.
      // The library's own words appear only if the comparison fails.
      EXPECT_EQ(LibraryErrorText(e), c.says) << e.what();
    }
  }
}

}  // namespace
