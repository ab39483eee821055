// The host's one undo history through jobs: every step that changes the scene is
// one undo step named after what it did, the module's own steps keep their
// names, undo and redo give back the state dump from before and after, and a
// step that fails leaves scene, selection and history as they were.
#include <gtest/gtest.h>

#include "JobFixture.h"

using nlohmann::json;

namespace {

// Plays job steps one at a time on a small fixed scene and checks what each does to theHold, the
// host's undo history. The fixture builds the scene in SetUp; the tests then send further steps
// through Step and compare the dumps taken by State. One table lists steps that must succeed,
// another steps that must be refused, and the plain tests cover order and counts. Scene and
// history carry over from step to step, so the reference dump and step count have to be taken
// after the preparation and right before the step under test.
const char* const kParams = "Parameters";
const char* const kChannel = "Channel Settings";

// Takes args by value so the two keys can be added to a copy and moved on; a window or control key
// already in args is overwritten.
json Control(const char* action, const char* window, const char* control, json args = json::object()) {
  args["window"] = window;
  args["control"] = control;
  return JobStepOf(action, std::move(args));
}

// Ball carries the modifier with channel 1 "Grow" aimed at Big and is selected;
// Small and Mesh (an editable mesh of another vertex count) stand by.
json Scene() {
  // Order matters: Big has to exist before the channel can aim at it, and Ball is selected last
  // because the table's control steps use its panels without selecting it first. Jobs count
  // channels from 1 while the row controls count from 0, so dragging row-percent-spin-0 changes
  // channel 1, "Grow".
  return JobOf({{SphereStep("Ball", 10), SphereStep("Big", 20), SphereStep("Small", 5),
                 JobStepOf("import-mesh", {{"file", "tri.obj"}, {"node", "Mesh"}}),
                 JobStepOf("add-modifier", {{"node", "Ball"}}),
                 JobStepOf("set-channel", {{"node", "Ball"}, {"channel", 1}, {"targets", {"Big"}}, {"name", "Grow"}}),
                 JobStepOf("select", {{"node", "Ball"}})}});
}

struct UndoCase {
  // Also the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<json> prepare;  // steps before the one undone, not part of it
  json step;
  std::string undone;  // the name of the undo step it makes
  bool endsPickMode = false;  // the step ends a pick mode, which an undo does not start again
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as UndoCase;
// without it a failure prints the raw bytes of the struct.
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class Undo : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    // Has to be written before Scene runs, as import-mesh reads it. It holds three vertices, so
    // the vertices 0 and 2 selected in one case are its first and last.
    WriteText(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    JobResult r = Run(Scene());
    ASSERT_TRUE(r.ok) << r.error;
  }
  json State(bool sceneOnly = false) { return ComparableState(app, sceneOnly); }
  // The result is a JSON patch: an empty array means equal dumps, and otherwise a failed
  // comparison prints the paths that differ.
  static json Diff(const json& from, const json& to) { return json::diff(from, to); }
  // Each step gets a fresh context, so what lasts from one step to the next lives in app and
  // theHold. Failures come back in the report's error, which the caller must check.
  StepReport Step(const json& step) {
    JobContext context(app, dir.string(), true);
    StepReport report;
    RunJobStep(step, context, report);
    return report;
  }
};

class UndoEachChange : public Undo, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoEachChange, IsOneNamedStepThatUndoAndRedoTakeBackAndAgain) {
  const UndoCase& c = GetParam();
  // Preparation may add undo steps of its own, so it runs before the count and the dump are taken.
  for (const json& s : c.prepare) ASSERT_EQ(Step(s).error, "") << s.dump();
  const int steps = theHold.NumUndoSteps();
  // For a step that ends a pick mode only the scene is compared, since a full dump from before
  // could not be matched after undo.
  json before = State(c.endsPickMode);
  StepReport done = Step(c.step);
  ASSERT_EQ(done.error, "");
  EXPECT_EQ(done.undoStep, c.undone);
  EXPECT_EQ(done.message, c.undone);
  EXPECT_EQ(theHold.NumUndoSteps(), steps + 1) << "one step, however many changes";
  json after = State(c.endsPickMode);
  // Without this a step that did nothing would pass the undo and redo comparisons below.
  ASSERT_FALSE(Diff(before, after).empty()) << "the step changes something";

  StepReport undo = Step(JobStepOf("undo"));
  ASSERT_EQ(undo.error, "");
  EXPECT_EQ(undo.message, "Undo " + c.undone);
  EXPECT_EQ(Diff(before, State(c.endsPickMode)), json::array());
  StepReport redo = Step(JobStepOf("redo"));
  ASSERT_EQ(redo.error, "");
  EXPECT_EQ(redo.message, "Redo " + c.undone);
  EXPECT_EQ(Diff(after, State(c.endsPickMode)), json::array());
}

// Every case runs on a newly built fixture, so their order is free. Preparation puts the scene
// where the step has a real effect: Ball is first moved to (1, 2, 3), for example, so that moving
// it to (0, 0, 0) is a change.
INSTANTIATE_TEST_SUITE_P(
    Changes, UndoEachChange,
    ::testing::Values(
        UndoCase{"percent_drag", {}, Control("drag-spinner", kParams, "row-percent-spin-0", {{"value", 60}}), "Change Grow"},
        UndoCase{"typed_progression", {}, Control("type", kChannel, "progression-edit", {{"text", "40"}}), "Change Progression"},
        UndoCase{"switch", {}, Control("check", kParams, "override-limits", {{"checked", true}}), "Override Limits"},
        UndoCase{"value_keyed_with_animate_on",
                 {JobStepOf("animate", {{"on", true}}), JobStepOf("set-time", {{"frame", 10}})},
                 Control("drag-spinner", kParams, "row-percent-spin-0", {{"value", 80}}),
                 "Change Grow"},
        UndoCase{"keyed_value_moved_with_animate_off",
                 {JobStepOf("key-channel", {{"node", "Ball"}, {"channel", 1}, {"frame", 10}, {"percent", 50}})},
                 Control("drag-spinner", kParams, "row-percent-spin-0", {{"value", 20}}),
                 "Change Grow"},
        UndoCase{"number_in_use", {}, Control("drag-spinner", kParams, "num-channels-spin", {{"value", 7}}), "Change Number of Channels"},
        UndoCase{"created_node", {}, SphereStep("Extra", 3), "Create Extra"},
        UndoCase{"imported_node", {}, JobStepOf("import-mesh", {{"file", "tri.obj"}, {"node", "Tri"}}), "Import Tri"},
        UndoCase{"deleted_target_node", {}, JobStepOf("delete-node", {{"node", "Big"}}), "Delete Big"},
        UndoCase{"deleted_node_whose_panels_are_open", {}, JobStepOf("delete-node", {{"node", "Ball"}}), "Delete Ball"},
        UndoCase{"moved_node", {}, JobStepOf("set-position", {{"node", "Big"}, {"position", {60, -2.5, 0}}}), "Move Big"},
        UndoCase{"moved_node_carrying_the_modifier", {JobStepOf("set-position", {{"node", "Ball"}, {"position", {1, 2, 3}}})},
                 JobStepOf("set-position", {{"node", "Ball"}, {"position", {0, 0, 0}}}), "Move Ball"},
        UndoCase{"added_modifier", {}, JobStepOf("add-modifier", {{"node", "Small"}}), "Add Blendcraft to Small"},
        UndoCase{"selection", {}, JobStepOf("select", {{"nodes", {"Small", "Big"}}}), "Select Nodes"},
        UndoCase{"vertex_selection", {}, JobStepOf("select-vertices", {{"node", "Mesh"}, {"vertices", {0, 2}}}),
                 "Select Vertices of Mesh"},
        UndoCase{"composite_step", {}, JobStepOf("set-channel", {{"node", "Ball"}, {"channel", 1}, {"percent", 30}, {"smoothing", 0.5}}),
                 "Set Channel 1"},
        UndoCase{"key_channel", {JobStepOf("set-time", {{"frame", 5}})}, JobStepOf("key-channel", {{"node", "Ball"}, {"channel", 1}, {"frame", 5}, {"percent", 70}}),
                 "Key Channel 1"},
        // The module's own steps keep their names.
        UndoCase{"pick", {Control("click", kChannel, "pick-target")}, JobStepOf("pick-node", {{"node", "Small"}}), "Pick Target",
                 true},
        UndoCase{"compound_target", {}, Control("click", kChannel, "compound-target"), "Create Compound Target"},
        UndoCase{"keys_button", {}, Control("click", kParams, "keys"), "Create Keyframe"},
        UndoCase{"material", {}, Control("click", kParams, "materials"), "Create Blendcraft Material"}),
    [](const auto& p) { return std::string(p.param.name); });

// Undo goes backwards through the history, so the drag, made last, must come off first and leave
// the pick in place.
TEST_F(Undo, ADragAfterAPickIsUndoneBeforeThePick) {
  for (const json& s : {Control("click", kChannel, "pick-target"), JobStepOf("pick-node", {{"node", "Small"}}),
                        Control("drag-spinner", kParams, "row-percent-spin-0", {{"value", 55}}),
                        Control("release-spinner", kParams, "row-percent-spin-0")})
    ASSERT_EQ(Step(s).error, "");
  EXPECT_EQ(Step(JobStepOf("undo")).message, "Undo Change Grow");
  EXPECT_EQ(Step(JobStepOf("undo")).message, "Undo Pick Target");
  // A counted redo names its steps in the order they are reapplied, the reverse of the two undos
  // above.
  EXPECT_EQ(Step(JobStepOf("redo", {{"count", 2}})).message, "Redo Pick Target, Change Grow");
}

TEST_F(Undo, MoreThanTheHistoryHoldsUndoesNothing) {
  const int steps = theHold.NumUndoSteps();
  json before = State();
  // Asks for one more than the history holds: with 7 steps it asks for 8, and the error must
  // contain "steps to undo, not 8".
  StepReport r = Step(JobStepOf("undo", {{"count", steps + 1}}));
  EXPECT_NE(r.error.find("steps to undo, not " + std::to_string(steps + 1)), std::string::npos) << r.error;
  EXPECT_EQ(Diff(before, State()), json::array());
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
  // Had some steps been undone before the refusal, they would now be waiting for redo.
  EXPECT_EQ(Step(JobStepOf("redo")).error, "there is nothing to redo");
}

// Steps refused part way, after they changed the scene: each leaves the state
// dump, the selection and the history exactly as before.
struct FailCase {
  const char* name;
  json step;
  // A fragment looked for anywhere in the error, so the rest of the wording may change.
  std::string says;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class UndoFailedStep : public Undo, public ::testing::WithParamInterface<FailCase> {};

TEST_P(UndoFailedStep, LeavesEverythingAsItWas) {
  const FailCase& c = GetParam();
  // Starts with nothing selected, so a selection made by the step before it fails would show up in
  // the dump. It comes before the count because deselecting may itself be an undo step.
  ASSERT_EQ(Step(JobStepOf("deselect")).error, "");
  const int steps = theHold.NumUndoSteps();
  // The count alone would miss a top step that was replaced by another; the name catches that.
  const std::string next = theHold.UndoName();
  json before = State();
  StepReport r = Step(c.step);
  EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  EXPECT_EQ(r.undoStep, "");
  EXPECT_EQ(Diff(before, State()), json::array());
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
  EXPECT_EQ(theHold.UndoName(), next);
  // A recording left open would take in the changes of whatever step came next.
  EXPECT_FALSE(theHold.Recording()) << "the gesture ended";
}

// The first case aims a channel at Mesh, whose three vertices do not match Ball's count, so the
// target is refused; the second names a channel beyond the number in use.
INSTANTIATE_TEST_SUITE_P(
    Steps, UndoFailedStep,
    ::testing::Values(
        FailCase{"pick_refused_after_the_panels_opened",
                 JobStepOf("set-channel", {{"node", "Ball"}, {"channel", 2}, {"targets", {"Mesh"}}}),
                 "does not accept node \"Mesh\""},
        FailCase{"channel_past_those_in_use", JobStepOf("set-channel", {{"node", "Ball"}, {"channel", 9}, {"percent", 5}}),
                 "not in use"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
