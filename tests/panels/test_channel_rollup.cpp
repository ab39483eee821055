// The Channel Settings rollup as a person uses it: the shown channel, "-" and "X",
// Min and Max with the row spinner limits, Progression and Smoothing, Selected
// Only, material ids per selected target, and what every refresh resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "host/PickMode.h"

using namespace paneltest;

namespace {

// Common ground for the plain tests and the two parameterised suites: 30 channels are in use and
// each channel is named "ch" plus its index, so a caption or a row name tells at once which
// channel is shown. Values a test expects to see on opening go into the channel blocks before
// OpenOn, which reads them into the controls.
class ChannelRollup : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Done before the panels open. Thirty channels cover each one these tests open; the highest is
    // 14, in row 4 of page 1.
    mod->mainBlock->SetValue(kMainNumChannels, 0, 30);
    for (int c = 0; c < kMaxChannels; ++c) mod->channelName[c] = ("ch" + std::to_string(c)).c_str();
  }
  // Opens the panels with channel c current, its page shown.
  void OpenOn(int c) {
    // The pages have to exist before Params() can be searched for the page spinner and the row
    // buttons.
    Open();
    // Ten rows make a page, so channel 12 is reached as page 1, row 2.
    Drag(Params(), IDC_PAGE_SPIN, static_cast<float>(c / 10));
    ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(c % 10))));
    // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
    // runs on.
    ASSERT_EQ(mod->currentChannel, c);
  }
  // Plays the whole gesture, drag and release. A test that has to look at the state between the
  // two calls UserAgent itself, as DragsSetTheChannelAtTheCurrentTime does.
  void Drag(HWND page, int id, float value) {
    UserAgent::Result dragged = UserAgent::DragSpinner(In(page, id), value);
    ASSERT_TRUE(dragged) << id << ": " << dragged.reason;
    UserAgent::Result released = UserAgent::ReleaseSpinner(In(page, id));
    ASSERT_TRUE(released) << id << ": " << released.reason;
  }
  // Evaluates the node as drawing the views does, which refreshes the panels.
  void Evaluate() { app.DrawViews(app.HostCurrentTime() + 1); }
};

// Channel 12 lies on the second page, so these values appear only if page and row are combined
// into the channel index; taking the row alone would show channel 2.
TEST_F(ChannelRollup, ShowsTheCurrentChannel) {
  GiveTargets(12, 3, "tgt");
  IParamBlock* b = mod->channelBlock[12];
  b->SetValue(kChanMin, 0, -20.0f);
  b->SetValue(kChanMax, 0, 150.0f);
  b->SetValue(kChanProgression, 0, 120.0f);
  b->SetValue(kChanSmoothing, 0, 0.5f);
  b->SetValue(kChanSelectedOnly, 0, 1);
  // kChanTargetMtlId is the id of the first target; the id of target t is at kChanTargetMtlId + t.
  b->SetValue(kChanTargetMtlId, 0, 4);
  OpenOn(12);
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "ch12");
  EXPECT_EQ(Spinner(Channel(), IDC_MIN_SPIN).value, -20.0f);
  EXPECT_EQ(Spinner(Channel(), IDC_MAX_SPIN).value, 150.0f);
  UserAgent::SpinnerView progression = Spinner(Channel(), IDC_PROGRESSION_SPIN);
  EXPECT_EQ(progression.value, 120.0f);
  EXPECT_EQ(progression.min, 0.0f);
  // The upper limit is 100 for each target, so three targets give 300.
  EXPECT_EQ(progression.max, 300.0f);
  EXPECT_FALSE(progression.clamp);
  EXPECT_EQ(Spinner(Channel(), IDC_SMOOTHING_SPIN).value, 0.5f);
  // 0.01 has no exact float form, hence the tolerant comparison; the values compared exactly, such
  // as -20 and 0.5, do have one.
  EXPECT_FLOAT_EQ(Spinner(Channel(), IDC_SMOOTHING_SPIN).scale, 0.01f);
  EXPECT_TRUE(Button(Channel(), IDC_SELECTED_ONLY).checked);
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), (std::vector<std::string>{"tgt0", "tgt1", "tgt2"}));
  // Opening selects the first target, which is why the id spinner below shows 4, the id stored for
  // target 0.
  EXPECT_EQ(ListSelection(Channel(), IDC_TARGET_LIST), 0);
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 4.0f);
  EXPECT_TRUE(Spinner(Channel(), IDC_MTL_ID_SPIN).integer);
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).max, 99.0f);
}

// Channel 0 has one target with id 9 and channel 1 has none. Switching to channel 1 empties the
// list and brings the Progression limit to 0, but with no target to read an id from, the id
// spinner goes on showing channel 0's 9.
TEST_F(ChannelRollup, ChannelWithoutTargetsLeavesTheMaterialIdAsItWas) {
  GiveTargets(0, 1, "t");
  mod->channelBlock[0]->SetValue(kChanTargetMtlId, 0, 9);
  OpenOn(0);
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 9.0f);
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(1))));
  EXPECT_TRUE(ListTexts(Channel(), IDC_TARGET_LIST).empty());
  EXPECT_EQ(Spinner(Channel(), IDC_PROGRESSION_SPIN).max, 0.0f);
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 9.0f);
}

// Presses "-" four times on a channel with three targets, so the last press meets an empty channel
// and has to change nothing.
TEST_F(ChannelRollup, MinusRemovesOnlyTheLastTarget) {
  GiveTargets(5, 3, "t");
  OpenOn(5);
  struct Step {
    std::vector<std::string> names;
    float progressionMax;
  };
  // The state expected after each press. The fourth entry repeats the third because nothing is
  // left to remove.
  const Step steps[] = {{{"t0", "t1"}, 200.0f}, {{"t0"}, 100.0f}, {{}, 0.0f}, {{}, 0.0f}};
  int count = 3;
  for (const Step& s : steps) {
    SCOPED_TRACE(count);
    ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_DELETE_TARGET)));
    // The expected count stops at 0, just as the stored one must.
    if (count > 0) --count;
    EXPECT_EQ(IntAt(mod->channelBlock[5], kChanTargetCount), count);
    EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), s.names);
    EXPECT_EQ(Spinner(Channel(), IDC_PROGRESSION_SPIN).max, s.progressionMax);
    // Slots below the count stay filled and those from the count up are null. After the first
    // press the count is 2: slots 0 and 1 are filled, slot 2 is empty.
    for (int t = 0; t < 3; ++t) EXPECT_EQ(mod->channels[5].target[t] != nullptr, t < count) << t;
  }
  EXPECT_EQ(std::string(mod->targetName[5][2].data()), "t2") << "the emptied slot keeps its name";
  EXPECT_EQ(mod->channels[4].target[0], nullptr);
}

// A block claiming more targets than a channel has slots shows and removes only
// the channel's own slots, never the next channel's.
TEST_F(ChannelRollup, ATargetCountBeyondTheSlotsStaysWithinTheChannel) {
  GiveTargets(5, kMaxTargets, "t");
  GiveTargets(6, 1, "next");
  // Raised only after all the slots are filled, so the count claims 40 targets while the channel
  // has kMaxTargets.
  mod->channelBlock[5]->SetValue(kChanTargetCount, 0, 40);
  OpenOn(5);
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST).size(), static_cast<std::size_t>(kMaxTargets));
  ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_DELETE_TARGET)));
  // Removal starts from the count cut down to the slots: one press leaves kMaxTargets - 1, not 39.
  EXPECT_EQ(IntAt(mod->channelBlock[5], kChanTargetCount), kMaxTargets - 1);
  EXPECT_EQ(mod->channels[5].target[kMaxTargets - 1], nullptr);
  EXPECT_NE(mod->channels[5].target[kMaxTargets - 2], nullptr);
  EXPECT_NE(mod->channels[6].target[0], nullptr);
}

// Nothing evaluates the node between the click and the checks, so the command itself has to
// refresh both rollups.
TEST_F(ChannelRollup, RemoveEntireChannelResetsItAndThePanelShowsItAtOnce) {
  GiveTargets(3, 4, "t");
  // Valid for the setup only. Removing the channel gives it another block, so the checks after the
  // click read mod->channelBlock[3] again.
  IParamBlock* old = mod->channelBlock[3];
  old->SetValue(kChanPercent, 0, 60.0f);
  old->SetValue(kChanMax, 0, 80.0f);
  old->SetValue(kChanTargetMtlId + 1, 0, 5);
  GiveTargets(4, 1, "kept");
  OpenOn(3);
  // Shows that the row really displayed 60, which makes the 0 expected after the removal a change.
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(3)).value, 60.0f);
  ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_REMOVE_CHANNEL)));
  // Goes over all the slots, including those that never had a target.
  for (int t = 0; t < kMaxTargets; ++t) {
    EXPECT_EQ(std::string(mod->targetName[3][t].data()), "None") << t;
    EXPECT_EQ(mod->channels[3].target[t], nullptr) << t;
  }
  EXPECT_EQ(std::string(mod->channelName[3].data()), "None");
  IParamBlock* fresh = mod->channelBlock[3];
  EXPECT_EQ(IntAt(fresh, kChanTargetCount), 0);
  EXPECT_EQ(FloatAt(fresh, kChanPercent), 0.0f);
  EXPECT_EQ(FloatAt(fresh, kChanMax), 100.0f);
  EXPECT_EQ(IntAt(fresh, kChanTargetMtlId + 1), 0);
  EXPECT_EQ(RowNames()[3], "None");
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "None");
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(3)).value, 0.0f);
  EXPECT_EQ(Spinner(Channel(), IDC_MAX_SPIN).value, 100.0f);
  EXPECT_TRUE(ListTexts(Channel(), IDC_TARGET_LIST).empty());
  EXPECT_NE(mod->channels[4].target[0], nullptr) << "the next channel keeps its target";
  EXPECT_EQ(RowNames()[4], "ch4");
}

// Min and Max move the row spinner's limits only for a row shown, with the limits
// not overridden; the channel's limits are stored in every case.
struct LimitCase {
  const char* name;
  int channel;
  bool overrideOn;
  // Either IDC_MIN_SPIN or IDC_MAX_SPIN; the test derives from it which limit to compare.
  int spinner;
  float value;
  // Whether the row spinner is expected to take the new limit. The test also uses it to choose the
  // page to show.
  bool rowFollows;
};

// The fixture already derives from the gtest test class, so the parameter comes in through
// WithParamInterface instead of TestWithParam.
class ChannelLimits : public ChannelRollup, public testing::WithParamInterface<LimitCase> {};

TEST_P(ChannelLimits, MoveTheRowSpinnerOnlyWhenShownAndHeld) {
  const LimitCase c = GetParam();
  // 50 lies below the new minimum of 60 and above the new maximum of 30, so a row that follows has
  // to change its value as well as its limit.
  mod->channelBlock[c.channel]->SetValue(kChanPercent, 0, 50.0f);
  mod->channelBlock[2]->SetValue(kChanPercent, 0, 50.0f);
  // OpenOn leaves the channel's own page shown, and the page drag that follows keeps the channel
  // current. Channel 14 is opened on page 1 and left for page 0; MinEarlierPage opens channel 2 on
  // page 0 and moves on to page 1.
  OpenOn(c.channel);
  // The page shown is page 0, but for channel 2 on another page.
  Drag(Params(), IDC_PAGE_SPIN, c.rowFollows || c.overrideOn || c.channel != 2 ? 0.0f : 1.0f);
  if (c.overrideOn) {
    ASSERT_TRUE(UserAgent::Click(In(Params(), IDC_OVERRIDE_LIMITS)));
  }
  // Taken after the page and the override are set, so any difference found later comes from the
  // Min or Max drag alone.
  std::vector<UserAgent::SpinnerView> before;
  for (int r = 0; r < kChannelRows; ++r) before.push_back(Spinner(Params(), RowPercentSpinId(r)));

  Drag(Channel(), c.spinner, c.value);
  bool isMin = c.spinner == IDC_MIN_SPIN;
  EXPECT_EQ(isMin ? mod->GetMinPercent(c.channel) : mod->GetMaxPercent(c.channel), c.value);
  for (int r = 0; r < kChannelRows; ++r) {
    UserAgent::SpinnerView now = Spinner(Params(), RowPercentSpinId(r));
    if (c.rowFollows && r == c.channel % 10) {
      EXPECT_EQ(isMin ? now.min : now.max, c.value) << r;
      EXPECT_TRUE(now.clamp) << r;
      // The value is pushed to the nearer limit: a minimum of 60 lifts 50 to 60, a maximum of 30
      // lowers it to 30.
      EXPECT_EQ(now.value, isMin ? (c.value > 50.0f ? c.value : 50.0f) : (c.value < 50.0f ? c.value : 50.0f)) << r;
    } else {
      EXPECT_EQ(now.min, before[static_cast<std::size_t>(r)].min) << r;
      EXPECT_EQ(now.max, before[static_cast<std::size_t>(r)].max) << r;
    }
  }
}

// The lambda turns the name field into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelLimits,
    testing::Values(LimitCase{"MinShown", 2, false, IDC_MIN_SPIN, 60.0f, true},
                    LimitCase{"MaxShown", 2, false, IDC_MAX_SPIN, 30.0f, true},
                    LimitCase{"MinOtherPage", 14, false, IDC_MIN_SPIN, 60.0f, false},
                    LimitCase{"MaxOtherPage", 14, false, IDC_MAX_SPIN, 30.0f, false},
                    LimitCase{"MinEarlierPage", 2, false, IDC_MIN_SPIN, 60.0f, false},
                    LimitCase{"MinOverridden", 2, true, IDC_MIN_SPIN, 60.0f, false},
                    LimitCase{"MaxOverridden", 2, true, IDC_MAX_SPIN, 30.0f, false}),
    [](const testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

// Progression and Smoothing go to the current channel at the current time, with
// the dragging redraw and the release redraw.
struct ValueCase {
  int spinner;
  // The channel block parameter that the spinner has to write.
  int param;
  float value;
};

class ChannelValues : public ChannelRollup, public testing::WithParamInterface<ValueCase> {};

TEST_P(ChannelValues, DragsSetTheChannelAtTheCurrentTime) {
  const ValueCase c = GetParam();
  // Three targets raise the Progression limit to 300, which leaves room for the 250 dragged below.
  GiveTargets(7, 3, "t");
  OpenOn(7);
  app.SetTime(1600);
  // With animation on, a value set at time 1600 becomes a key there, so the value at time 0 must
  // differ from it.
  app.SetAnimate(true);
  app.ClearRedraws();
  ASSERT_TRUE(UserAgent::DragSpinner(In(Channel(), c.spinner), c.value));
  EXPECT_FLOAT_EQ(FloatAt(mod->channelBlock[7], c.param, 1600), c.value);
  EXPECT_NE(FloatAt(mod->channelBlock[7], c.param, 0), c.value) << "a key at the current time";
  // Exactly one redraw, with flag 2, while dragging; the release then adds one with flag 4 as the
  // last record.
  EXPECT_EQ(app.Redraws(), (std::vector<RedrawRecord>{{1600, 2}}));
  ASSERT_TRUE(UserAgent::ReleaseSpinner(In(Channel(), c.spinner)));
  EXPECT_EQ(app.Redraws().back(), (RedrawRecord{1600, 4}));
  app.SetAnimate(false);
}

INSTANTIATE_TEST_SUITE_P(Both, ChannelValues,
                         testing::Values(ValueCase{IDC_PROGRESSION_SPIN, kChanProgression, 250.0f},
                                         ValueCase{IDC_SMOOTHING_SPIN, kChanSmoothing, 0.75f}));

// Flag 4 is the redraw asked for on release. Redraws with other flags, or none at all, are
// accepted.
TEST_F(ChannelRollup, LimitSpinnersAskForNoRedrawOnRelease) {
  OpenOn(1);
  app.ClearRedraws();
  Drag(Channel(), IDC_MIN_SPIN, 5.0f);
  Drag(Channel(), IDC_MTL_ID_SPIN, 5.0f);
  for (const RedrawRecord& r : app.Redraws()) EXPECT_NE(r.flag, 4u);
}

TEST_F(ChannelRollup, SelectedOnlyIsStoredWithASwitchRedraw) {
  OpenOn(2);
  app.SetTime(160);
  // The switch starts off, so the first click stores 1 and the second 0.
  for (int want : {1, 0}) {
    app.ClearRedraws();
    ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_SELECTED_ONLY)));
    EXPECT_EQ(mod->GetSelectedOnly(2), want);
    // Only the first redraw after the click is fixed; others may follow it.
    EXPECT_EQ(app.Redraws().front(), (RedrawRecord{160, 8}));
  }
}

// The targets start with ids 10, 11 and 12. Selecting a row loads that target's id into the
// spinner, and a drag writes to the selected target only: 42 goes to target 2, and 150 is cut to
// 99 for target 1.
TEST_F(ChannelRollup, MaterialIdBelongsToTheSelectedTarget) {
  GiveTargets(6, 3, "t");
  for (int t = 0; t < 3; ++t) mod->channelBlock[6]->SetValue(kChanTargetMtlId + t, 0, 10 + t);
  OpenOn(6);
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 10.0f);
  ASSERT_TRUE(UserAgent::ClickRow(In(Channel(), IDC_TARGET_LIST), 2));
  EXPECT_EQ(mod->currentTarget, 2);
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 12.0f);
  Drag(Channel(), IDC_MTL_ID_SPIN, 42.0f);
  ASSERT_TRUE(UserAgent::ClickRow(In(Channel(), IDC_TARGET_LIST), 1));
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 11.0f);
  Drag(Channel(), IDC_MTL_ID_SPIN, 150.0f);
  std::vector<int> ids;
  // Reads one id past the three targets to show that the drags left it at 0.
  for (int t = 0; t < 4; ++t) ids.push_back(IntAt(mod->channelBlock[6], kChanTargetMtlId + t));
  EXPECT_EQ(ids, (std::vector<int>{10, 99, 42, 0})) << "each id stored for its own target, within 0 to 99";
}

// Stands for any pick mode the host is running when the panel refreshes.
class CountingPickMode : public PickModeCallback {
 public:
  BOOL HitTest(IObjParam*, HWND, ViewExp*, IPoint2, int) override { return FALSE; }
  BOOL Pick(IObjParam*, ViewExp*) override { return TRUE; }
  // The host calls this when the mode ends; the count shows that it ended once and not repeatedly.
  void ExitMode(IObjParam*) override { ++exits; }
  int exits = 0;
};

// Moves the selection to the third target and starts a pick mode, then lets one evaluation reset
// both.
TEST_F(ChannelRollup, EveryRefreshEndsPickingAndSelectsTheFirstTarget) {
  GiveTargets(8, 3, "t");
  for (int t = 0; t < 3; ++t) mod->channelBlock[8]->SetValue(kChanTargetMtlId + t, 0, 20 + t);
  OpenOn(8);
  ASSERT_TRUE(UserAgent::ClickRow(In(Channel(), IDC_TARGET_LIST), 2));
  // Lives on the test's stack, so the host has to let go of it before the test returns.
  CountingPickMode picking;
  app.HostStartPicking(&picking);
  ASSERT_EQ(app.ActivePickMode(), &picking);

  Evaluate();
  EXPECT_EQ(app.ActivePickMode(), nullptr);
  EXPECT_EQ(picking.exits, 1);
  EXPECT_EQ(ListSelection(Channel(), IDC_TARGET_LIST), 0);
  EXPECT_EQ(mod->currentTarget, 0);
  // The id spinner follows the selection back to the first target: 20, no longer the third
  // target's 22.
  EXPECT_EQ(Spinner(Channel(), IDC_MTL_ID_SPIN).value, 20.0f);
}

// Clicks one control in each of the two rollups. Only a rise in the count is required, since a
// click may report more than one activation.
TEST_F(ChannelRollup, MouseActivationReachesTheHost) {
  OpenOn(0);
  int before = app.PanelActivations();
  ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_SELECTED_ONLY)));
  EXPECT_GT(app.PanelActivations(), before);
  before = app.PanelActivations();
  ASSERT_TRUE(UserAgent::Click(In(Params(), IDC_RELATIVE)));
  EXPECT_GT(app.PanelActivations(), before);
}

}  // namespace
