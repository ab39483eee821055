// The steps a person thinks in: a channel set up, keyed, or the number of
// channels in use, each done on the panels, and controls named by their stable
// name or tooltip.
#include "JobFixture.h"
#include "app/meshio/ObjFile.h"
#include "resources/ResourceIds.h"

using nlohmann::json;

namespace {

// A sphere carrying the modifier, and two spheres of its vertex count to pick.
std::vector<json> Scene() {
  // Other tests count these four steps: the clamping test expects its own step to be step 5, and
  // BadChannelStep expects 5 steps done after adding one sphere. A step added here shifts both.
  return {SphereStep("A", 25), JobStepOf("add-modifier", {{"node", "A"}}), SphereStep("Big", 40),
          SphereStep("Small", 10)};
}

// Index is the place in the block's parameter list: 0 percent, 1 progression, 2 smoothing, 3
// selected-only, 4 min, 5 max, 6 the number of targets, and from 7 on one material id per target.
// The block is const, so the entry must exist: nlohmann's operator[] adds nothing to a const
// value.
json Param(const json& block, int index) { return block["params"][index]["value"]; }

// A test may run several jobs. The later one works on the scene the earlier one left, so it can
// name node A without building it again.
class ChannelSteps : public JobTest {};

TEST_F(ChannelSteps, SetChannelOnALaterPageSetsEveryValueAndShowsTheChannel) {
  // The count comes first because a new modifier has only three channels in use, and set-channel
  // refuses one beyond them.
  JobResult r = Run(JobOf({Scene(),
                           {JobStepOf("set-channels-in-use", {{"node", "A"}, {"count", 14}}),
                            JobStepOf("set-channel", {{"node", "A"},
                                                      {"channel", 13},
                                                      {"targets", {"Big", "Small"}},
                                                      {"name", "Swell"},
                                                      {"min", -20},
                                                      {"max", 150},
                                                      {"percent", 120},
                                                      {"progression", 150},
                                                      {"smoothing", 0.25},
                                                      {"selected-only", true},
                                                      {"mtl-ids", {3, 7}}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json state = Dump();
  // Steps count channels from 1 and blocks count from 0, so channel 13 is block 12.
  json block = ChannelBlockOf(state, "A", 12);
  // The channel's name is kept as the name of its first parameter. Since a pick names the channel
  // too, a name typed before the picks would be lost.
  EXPECT_EQ(block["params"][0]["name"], "Swell") << "the name is typed after the picks that name the channel";
  // 120 is above the usual upper limit of 100, so it survives only if the step sets max to 150
  // before it sets the percentage.
  EXPECT_EQ(Param(block, 0), 120.0);
  EXPECT_EQ(Param(block, 1), 150.0) << "Progression reaches past the first target's 100";
  EXPECT_FLOAT_EQ(Param(block, 2).get<float>(), 0.25f);
  EXPECT_EQ(Param(block, 3), 1);
  EXPECT_EQ(Param(block, 4), -20.0);
  EXPECT_EQ(Param(block, 5), 150.0);
  // Two targets were picked, so two material ids follow: 3 for Big at index 7 and 7 for Small at
  // index 8, in the order of the picks.
  EXPECT_EQ(Param(block, 6), 2);
  EXPECT_EQ(Param(block, 7), 3);
  EXPECT_EQ(Param(block, 8), 7);
  // The modifier keeps the targets of its channels in one list, each entry marked with its channel
  // counted from 0. Filtering on 12 keeps the list's order, so the comparison also checks the
  // order of the picks.
  std::vector<std::string> picked;
  for (const auto& t : state["nodes"][0]["modifiers"][0]["targets"])
    if (t["channel"] == 12) picked.push_back(t["node"]);
  EXPECT_EQ(picked, (std::vector<std::string>{"Big", "Small"}));
  EXPECT_EQ(Param(ChannelBlockOf(state, "A", 0), 6), 0) << "channel 1 is left alone";

  // The panels show what a person would see after doing it: page 1, row 2 current.
  HWND params = UserAgent::FindWindowByCaption("Parameters");
  ASSERT_NE(params, nullptr);
  // Pages and rows count from 0 with ten rows to a page: channel 13 is index 12, which is 1 * 10 +
  // 2. The row ids below therefore take the row on the page shown, not the channel.
  EXPECT_EQ(UserAgent::Snapshot(UserAgent::FindControl(params, IDC_PAGE_SPIN))->spinner->value, 1.0f);
  EXPECT_TRUE(UserAgent::Snapshot(UserAgent::FindControl(params, RowButtonId(2)))->button->checked);
  EXPECT_EQ(UserAgent::Snapshot(UserAgent::FindControl(params, RowNameId(2)))->text, "Swell");
}

// Straight after the picks, with nothing else changed between, the panels
// already offer the new targets: Progression reaches the second, and the target
// list has a row for each to take its material id.
TEST_F(ChannelSteps, ValuesRightAfterThePicksUseTheNewTargets) {
  // Each target adds 100 to the reach of Progression, so 200 is the very end for two. With the
  // limit from before the second pick it would be cut down and the check below would fail.
  JobResult r = Run(JobOf({Scene(), {JobStepOf("set-channel", {{"node", "A"},
                                                               {"channel", 1},
                                                               {"targets", {"Big", "Small"}},
                                                               {"progression", 200},
                                                               {"mtl-ids", {4, 9}}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json block = ChannelBlockOf(Dump(), "A", 0);
  EXPECT_EQ(Param(block, 1), 200.0);
  EXPECT_EQ(Param(block, 7), 4);
  EXPECT_EQ(Param(block, 8), 9);
}

// A value beyond its spinner's limits is kept within them and noted, as for the
// drag-spinner step, under the step that asked for it.
TEST_F(ChannelSteps, AValueKeptWithinItsLimitsIsNotedUnderTheStep) {
  // No max is given here, so the percentage stops at the default 100. Going past a limit does not
  // fail the job: the value is cut and a note is left.
  JobResult r = Run(JobOf({Scene(), {JobStepOf("set-channel", {{"node", "A"}, {"channel", 2}, {"percent", 150}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  // Stops the test before r.notes[0] is read from an empty list, and shows that the cut is noted
  // once only.
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0], "job.json: step 5 (set-channel): control 1102 of \"Parameters\" goes from 0 to 100: "
                        "150 asked, 100 set");
  EXPECT_EQ(Param(ChannelBlockOf(Dump(), "A", 1), 0), 100.0);
}

// One set-channel step and the plain steps a person takes for it leave the same
// channel and the same mesh.
TEST_F(ChannelSteps, SetChannelDoesWhatThePlainStepsDo) {
  auto on = [](const char* action, const char* window, int control, json args = json::object()) {
    return JobControlStepOf(action, window, control, std::move(args));
  };
  // C is a twin of A, made by the same steps. Control steps name a window and no node, so C must
  // be selected before them, and its row clicked so that Channel Settings shows channel 2. The
  // order then matters: the name after the picks, max 120 before percent 110, and both picks
  // before progression 160, or the values would be overwritten or cut.
  JobResult r = Run(JobOf(
      {Scene(),
       {SphereStep("C", 25), JobStepOf("add-modifier", {{"node", "C"}}),
        JobStepOf("set-channel", {{"node", "A"}, {"channel", 2}, {"targets", {"Big", "Small"}}, {"name", "Grow"},
                                  {"max", 120}, {"percent", 110}, {"progression", 160}, {"smoothing", 0.3}}),
        JobStepOf("export-mesh", {{"node", "A"}, {"file", "a.obj"}}), JobStepOf("select", {{"node", "C"}}),
        on("click", "Parameters", RowButtonId(1)), on("click", "Channel Settings", IDC_PICK_TARGET),
        JobStepOf("pick-node", {{"node", "Big"}}), on("click", "Channel Settings", IDC_PICK_TARGET),
        JobStepOf("pick-node", {{"node", "Small"}}), on("type", "Parameters", RowNameId(1), {{"text", "Grow"}}),
        on("drag-spinner", "Channel Settings", IDC_MAX_SPIN, {{"value", 120}}),
        on("release-spinner", "Channel Settings", IDC_MAX_SPIN),
        on("drag-spinner", "Parameters", RowPercentSpinId(1), {{"value", 110}}),
        on("release-spinner", "Parameters", RowPercentSpinId(1)),
        on("drag-spinner", "Channel Settings", IDC_PROGRESSION_SPIN, {{"value", 160}}),
        on("release-spinner", "Channel Settings", IDC_PROGRESSION_SPIN),
        on("drag-spinner", "Channel Settings", IDC_SMOOTHING_SPIN, {{"value", 0.3}}),
        on("release-spinner", "Channel Settings", IDC_SMOOTHING_SPIN),
        JobStepOf("export-mesh", {{"node", "C"}, {"file", "c.obj"}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json state = Dump();
  // Compares the whole blocks, name and target count included, so a parameter that only one of the
  // two ways changes is found too.
  EXPECT_EQ(ChannelBlockOf(state, "A", 1), ChannelBlockOf(state, "C", 1));
  Mesh a, c;
  std::string error;
  ASSERT_TRUE(ReadObjFile((dir / "a.obj").string(), a, error)) << error;
  ASSERT_TRUE(ReadObjFile((dir / "c.obj").string(), c, error)) << error;
  // Two empty meshes would compare equal, so the comparison below means something only once there
  // are vertices.
  ASSERT_GT(a.getNumVerts(), 0);
  EXPECT_TRUE(a.verts == c.verts) << "the same mesh, bit for bit";
}

TEST_F(ChannelSteps, KeyChannelKeysAtTheFrameAndRestoresAnimate) {
  JobResult r = Run(JobOf({Scene(),
                           {JobStepOf("set-channel", {{"node", "A"}, {"channel", 2}, {"targets", {"Big", "Small"}}}),
                            JobStepOf("key-channel", {{"node", "A"}, {"channel", 2}, {"frame", 10}, {"percent", 80}}),
                            JobStepOf("key-channel", {{"node", "A"}, {"channel", 2}, {"frame", 20}, {"percent", 40},
                                                      {"progression", 200}, {"smoothing", 0.5}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json state = Dump();
  EXPECT_FALSE(state["animate"].get<bool>()) << "Animate is off again, as it was";
  json block = ChannelBlockOf(state, "A", 1);
  const json& percent = block["params"][0];
  ASSERT_TRUE(percent.contains("keys")) << percent.dump();
  std::vector<std::pair<int, double>> keys;
  for (const auto& k : percent["keys"]) keys.emplace_back(k["time"].get<int>(), k["value"].get<double>());
  // A frame is 160 ticks here, so frames 10 and 20 are times 1600 and 3200. The key at 0 was not
  // asked for: the first key set at a later frame also keeps the old value, 0, at the start.
  EXPECT_EQ(keys, (std::vector<std::pair<int, double>>{{0, 0.0}, {10 * 160, 80.0}, {20 * 160, 40.0}}));
  // Progression and smoothing were given only in the second key step, so their last key must be at
  // frame 20.
  for (int p : {1, 2}) {
    ASSERT_TRUE(block["params"][p].contains("keys")) << block["params"][p].dump();
    EXPECT_EQ(block["params"][p]["keys"].back()["time"], 20 * 160);
  }
  EXPECT_EQ(state["frame"], 20) << "the time slider stays where the key went";

  // With Animate already on it stays on.
  ASSERT_TRUE(Run(JobOf({{JobStepOf("animate", {{"on", true}}),
                          JobStepOf("key-channel", {{"node", "A"}, {"channel", 2}, {"frame", 30}, {"percent", 10}})}}))
                  .ok);
  // Together with the check above this shows that the step puts Animate back to what it was,
  // rather than just turning it off.
  EXPECT_TRUE(Dump()["animate"].get<bool>());
}

TEST_F(ChannelSteps, ChannelsInUseEnableTheRowsOfTheirPage) {
  // Setting channel 12 also turns the panel to its page, which the row checks below need: on the
  // first page, rows 1 and 2 are channels 2 and 3, both in use.
  ASSERT_TRUE(Run(JobOf({Scene(), {JobStepOf("set-channels-in-use", {{"node", "A"}, {"count", 12}}),
                                   JobStepOf("set-channel", {{"node", "A"}, {"channel", 12}, {"percent", 30}})}}))
                  .ok);
  json state = Dump();
  // The number of channels in use is the first parameter of the modifier's own first block, not of
  // a channel's block.
  EXPECT_EQ(state["nodes"][0]["modifiers"][0]["blocks"][0]["params"][0]["value"], 12);
  EXPECT_EQ(Param(ChannelBlockOf(state, "A", 11), 0), 30.0);
  HWND params = UserAgent::FindWindowByCaption("Parameters");
  // On the second page, row 1 is channel 12, the last in use, and row 2 is channel 13, the first
  // that is not.
  EXPECT_TRUE(UserAgent::Snapshot(UserAgent::FindControl(params, RowButtonId(1)))->enabled);
  EXPECT_FALSE(UserAgent::Snapshot(UserAgent::FindControl(params, RowButtonId(2)))->enabled);
}

TEST_F(ChannelSteps, TheStepsOpenThePanelsOfTheirNode) {
  // C's panels are open when the step names A. The step must select A first, or 55 would land on
  // C, which the last check rules out.
  JobResult r = Run(JobOf({Scene(),
                           {SphereStep("C", 25), JobStepOf("add-modifier", {{"node", "C"}}),
                            JobStepOf("select", {{"node", "C"}}),
                            JobStepOf("set-channel", {{"node", "A"}, {"channel", 1}, {"percent", 55}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json state = Dump();
  EXPECT_EQ(state["selection"], json::array({"A"}));
  EXPECT_EQ(Param(ChannelBlockOf(state, "A", 0), 0), 55.0);
  EXPECT_EQ(Param(ChannelBlockOf(state, "C", 0), 0), 0.0);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// Every entry of says must occur somewhere in the error, in any order.
struct BadChannelCase {
  const char* name;
  json step;
  std::vector<std::string> says;
};

// GoogleTest finds this by the argument's type, so it must stay in the struct's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const BadChannelCase& c, std::ostream* os) { *os << c.name; }

class BadChannelStep : public JobTest, public ::testing::WithParamInterface<BadChannelCase> {};

TEST_P(BadChannelStep, StopsSayingWhyAndLeavesTheChannel) {
  const BadChannelCase& c = GetParam();
  // Plain is a sphere without the modifier, for the case that needs such a node. It makes five
  // good steps before the bad one.
  JobResult r = Run(JobOf({Scene(), {SphereStep("Plain", 25), c.step}}));
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.stepsDone, 5) << r.error;
  for (const auto& part : c.says) EXPECT_NE(r.error.find(part), std::string::npos) << "'" << part << "' not in: " << r.error;
  json block = ChannelBlockOf(Dump(), "A", 0);
  EXPECT_EQ(Param(block, 0), 0.0) << "no value was set";
  // Some cases list Big, a good target, before or beside the bad argument. A count of 0 shows that
  // all arguments are checked before the first pick, not as the step goes along.
  EXPECT_EQ(Param(block, 6), 0) << "no target was picked";
}

// The numbers sit just outside the limits: 0 and 101 for channels of 1 to 100, and 101 for a count
// of 0 to 100. Channel 4 is within them but one past the three a new modifier has in use.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadChannelStep,
    ::testing::Values(
        BadChannelCase{"channel_zero", JobStepOf("set-channel", {{"node", "A"}, {"channel", 0}, {"percent", 5}}),
                       {"(set-channel)", "\"channel\" must be 1 to 100, not 0"}},
        BadChannelCase{"channel_past_the_last",
                       JobStepOf("key-channel", {{"node", "A"}, {"channel", 101}, {"frame", 1}, {"percent", 5}}),
                       {"(key-channel)", "not 101"}},
        BadChannelCase{"channel_not_in_use",
                       JobStepOf("set-channel", {{"node", "A"}, {"channel", 4}, {"targets", {"Big"}}}),
                       {"channel 4 is not in use: 3 channels are", "set-channels-in-use"}},
        BadChannelCase{"node_without_modifier", JobStepOf("set-channel", {{"node", "Plain"}, {"channel", 1}}),
                       {"node \"Plain\" has no Blendcraft modifier"}},
        BadChannelCase{"unknown_target",
                       JobStepOf("set-channel", {{"node", "A"}, {"channel", 1}, {"targets", {"Big", "Ghost"}}}),
                       {"no node \"Ghost\""}},
        BadChannelCase{"targets_not_names",
                       JobStepOf("set-channel", {{"node", "A"}, {"channel", 1}, {"targets", "Big"}}),
                       {"\"targets\" must be a list of node names"}},
        BadChannelCase{"mistyped_value_after_targets",
                       JobStepOf("set-channel", {{"node", "A"}, {"channel", 1}, {"targets", {"Big"}}, {"percent", "full"}}),
                       {"\"percent\" must be a number"}},
        // A material id past 32 bits would wrap to 1 if narrowed unchecked.
        BadChannelCase{"mtl_id_past_32_bits",
                       JobStepOf("set-channel", {{"node", "A"}, {"channel", 1}, {"targets", {"Big"}}, {"mtl-ids", {4294967297LL}}}),
                       {"\"mtl-ids\" holds 4294967297, out of range"}},
        BadChannelCase{"key_without_values", JobStepOf("key-channel", {{"node", "A"}, {"channel", 1}, {"frame", 3}}),
                       {"needs \"percent\", \"progression\" or \"smoothing\""}},
        BadChannelCase{"count_too_high", JobStepOf("set-channels-in-use", {{"node", "A"}, {"count", 101}}),
                       {"\"count\" must be 0 to 100, not 101"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ChannelSteps, AFailedKeyStepStillRestoresAnimate) {
  // Channel 3 is in use on a new modifier, so the count is lowered to 2 first. The number itself
  // is valid, and the key step fails only because the channel is not in use.
  JobResult r = Run(JobOf({Scene(), {JobStepOf("set-channels-in-use", {{"node", "A"}, {"count", 2}}),
                                     JobStepOf("key-channel", {{"node", "A"}, {"channel", 3}, {"frame", 5}, {"percent", 50}})}}));
  ASSERT_FALSE(r.ok);
  EXPECT_NE(r.error.find("channel 3 is not in use"), std::string::npos) << r.error;
  EXPECT_FALSE(Dump()["animate"].get<bool>());
}

// A step on a control named by text: its stable name, its tooltip or what it shows.
json NamedStep(const char* action, const char* window, const char* control, json args = json::object()) {
  // The arguments are a copy, so the two keys can be added freely. A "window" or "control" already
  // among them is replaced.
  args["window"] = window;
  args["control"] = control;
  return JobStepOf(action, std::move(args));
}

TEST_F(ChannelSteps, ControlsAreNamedByStableNameAndTooltip) {
  // The stable name and the tooltip mean the same button, and each click starts one pick, hence
  // two targets. Rows in stable names count from 0, so row-percent-spin-0 is channel 1.
  JobResult r = Run(JobOf({Scene(),
                           {JobStepOf("select", {{"node", "A"}}), NamedStep("click", "Channel Settings", "pick-target"),
                            JobStepOf("pick-node", {{"node", "Big"}}),
                            NamedStep("click", "Channel Settings", "Pick Morph Target"),
                            JobStepOf("pick-node", {{"node", "Small"}}),
                            NamedStep("drag-spinner", "Parameters", "row-percent-spin-0", {{"value", 70}})}}));
  ASSERT_TRUE(r.ok) << r.error;
  json block = ChannelBlockOf(Dump(), "A", 0);
  EXPECT_EQ(Param(block, 6), 2) << "the name and the tooltip each started a pick";
  EXPECT_EQ(Param(block, 0), 70.0);

  // A page has rows 0 to 9, so 10 is the first name past the end. A's panels are still open from
  // the first job, so the window is found and only the control is missing.
  JobResult missing = Run(JobOf({{NamedStep("click", "Parameters", "row-percent-spin-10")}}));
  ASSERT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("there is no control \"row-percent-spin-10\" of \"Parameters\""), std::string::npos)
      << missing.error;
}

}  // namespace
