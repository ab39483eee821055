// The Parameters rollup as a person uses it: paging, the row buttons and the
// Channel Settings caption, names, the Number of Channels spinner, Override Limits,
// the Percent Morph spinners with their redraws, and the two other switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelFixture.h"
#include "host/win/CustomControls.h"

using namespace paneltest;

namespace {

// Plays a user at the Parameters rollup and compares what the module stores with what the controls
// show. Starting values that a test needs go into the parameter blocks or the count before Open(),
// and clicks, typing and drags by control id follow. Drag performs a whole drag with its release,
// while tests that look at the state in mid drag call the agent directly. Several tests also read
// the Channel Settings rollup, whose caption and target list depend on the current channel chosen
// here. ParamsSwitches reuses the fixture for the on/off buttons.
class ParamsRollup : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Each name carries its channel number, so a row that shows the wrong page cannot match by
    // chance.
    for (int c = 0; c < kMaxChannels; ++c) mod->channelName[c] = ("ch" + std::to_string(c)).c_str();
  }
  // ASSERT_TRUE leaves only this helper: when the drag fails the release is skipped, but the
  // calling test goes on.
  void Drag(int id, float value) {
    UserAgent::Result dragged = UserAgent::DragSpinner(In(Params(), id), value);
    ASSERT_TRUE(dragged) << id << ": " << dragged.reason;
    UserAgent::Result released = UserAgent::ReleaseSpinner(In(Params(), id));
    ASSERT_TRUE(released) << id << ": " << released.reason;
  }
  // Takes a channel number, not a page: page 3 is asked for as Names(30), which starts at "ch30".
  std::vector<std::string> Names(int first) {
    std::vector<std::string> names;
    for (int r = 0; r < kChannelRows; ++r) names.push_back("ch" + std::to_string(first + r));
    return names;
  }
};

TEST_F(ParamsRollup, PagingShowsTenChannelsAndChecksTheCurrentRowOnlyOnItsPage) {
  // A count of 100 keeps the rows enabled on every page visited below.
  mod->mainBlock->SetValue(kMainNumChannels, 0, 100);
  // Half the channel number is different for each channel and exact in a float, so EXPECT_EQ is
  // enough: channel 37 holds 18.5.
  for (int c = 0; c < kMaxChannels; ++c) mod->channelBlock[c]->SetValue(kChanPercent, 0, static_cast<float>(c) / 2);
  Open();
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(4))));
  ASSERT_EQ(mod->currentChannel, 4);
  // Page 0 comes last, so the check mark has to return after two pages without it. Row 4 of page 3
  // is channel 34 and must stay unchecked.
  for (int page : {3, 9, 0}) {
    SCOPED_TRACE(page);
    Drag(IDC_PAGE_SPIN, static_cast<float>(page));
    EXPECT_EQ(mod->currentPage, page);
    EXPECT_EQ(RowNames(), Names(page * 10));
    for (int r = 0; r < kChannelRows; ++r) {
      EXPECT_EQ(Spinner(Params(), RowPercentSpinId(r)).value, static_cast<float>(page * 10 + r) / 2) << r;
      EXPECT_EQ(Button(Params(), RowButtonId(r)).checked, page == 0 && r == 4) << r;
    }
    EXPECT_EQ(mod->currentChannel, 4) << "paging does not change the current channel";
    EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "ch4");
  }
  // With ten rows a page, 100 channels fill pages 0 to 9, so 12 is held at 9.
  Drag(IDC_PAGE_SPIN, 12.0f);
  EXPECT_EQ(mod->currentPage, 9) << "the page spinner stops at the last page";
}

TEST_F(ParamsRollup, RowButtonsChooseTheCurrentChannelAndTheCaptionFollows) {
  mod->mainBlock->SetValue(kMainNumChannels, 0, 30);
  // Only channel 17 has targets, so the length of the target list tells whether the list followed
  // the current channel.
  GiveTargets(17, 2, "t");
  Open();
  Drag(IDC_PAGE_SPIN, 1.0f);
  struct Case {
    int row;
    int channel;
  };
  // The channel is page 1 times ten plus the row, so row 7 gives 17. Row 0 is clicked twice,
  // because a second click on the checked button must not uncheck it.
  for (Case c : {Case{7, 17}, Case{0, 10}, Case{0, 10}, Case{9, 19}}) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(c.row))));
    EXPECT_EQ(mod->currentChannel, c.channel);
    for (int r = 0; r < kChannelRows; ++r) EXPECT_EQ(Button(Params(), RowButtonId(r)).checked, r == c.row) << r;
    EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "ch" + std::to_string(c.channel));
    EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST).size(), c.channel == 17 ? 2u : 0u);
  }
}

TEST_F(ParamsRollup, TypedNamesAreStoredAndAnEmptyNameBecomesNone) {
  Open();
  // Row 1 becomes current, so its names must reach the caption while those typed in row 2 must
  // not.
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(1))));
  struct Case {
    int row;
    const char* typed;
    const char* stored;
  };
  // Three hundred characters must be stored and shown uncut. The string is declared before the
  // table because the table keeps its c_str() pointers.
  const std::string longName(300, 'x');
  const Case cases[] = {
      {1, "Smile", "Smile"}, {1, "", "None"}, {2, "Frown", "Frown"}, {2, "", "None"},
      {2, longName.c_str(), longName.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(UserAgent::TypeText(In(Params(), RowNameId(c.row)), c.typed));
    EXPECT_EQ(std::string(mod->channelName[c.row].data()), c.stored);
    EXPECT_EQ(Text(Params(), RowNameId(c.row)), c.stored);
    // The caption shows the current channel, row 1, only.
    EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), c.row == 1 ? c.stored : mod->channelName[1].data());
  }
  EXPECT_EQ(std::string(mod->channelName[0].data()), "ch0");
}

TEST_F(ParamsRollup, RefreshWhileANameHasTheFocusLeavesNamesAlone) {
  Open();
  ASSERT_TRUE(UserAgent::Focus(In(Params(), RowNameId(0))));
  EXPECT_FALSE(AcceleratorsEnabled()) << "typing a name turns the host's shortcuts off";
  // Written straight to the module, past the edit boxes, so that stored and shown names differ
  // until a refresh copies them.
  mod->channelName[0] = "renamed";
  mod->channelName[1] = "also renamed";
  // Dragging a Percent spinner evaluates the node, which refreshes the panel.
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), RowPercentSpinId(2)), 30.0f));
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(2)).value, 30.0f);
  EXPECT_EQ(RowNames()[0], "ch0");
  EXPECT_EQ(RowNames()[1], "ch1");
  EXPECT_EQ(std::string(mod->channelName[0].data()), "renamed");

  // The page box is not a name, so the shortcuts come back. Leaving the name box must not store
  // its old text either, or the next refresh would show "ch0" instead of "renamed".
  ASSERT_TRUE(UserAgent::Focus(In(Params(), IDC_PAGE_EDIT)));
  EXPECT_TRUE(AcceleratorsEnabled());
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), RowPercentSpinId(2)), 40.0f));
  EXPECT_EQ(RowNames()[0], "renamed");
  EXPECT_EQ(RowNames()[1], "also renamed");
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "renamed");
}

// Rows from the count on are disabled, on every page.
TEST_F(ParamsRollup, NumberOfChannelsDisablesTheRowsBeyondIt) {
  mod->mainBlock->SetValue(kMainNumChannels, 0, 10);
  Open();
  // Done while the count is 10, since row 5 is disabled, and could not be chosen, once the count
  // drops below 6.
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(5))));
  struct Case {
    float count;
    int page;
    int firstDisabled;  // row; 10 when all are enabled
    int stored;
  };
  // firstDisabled is the count less ten times the page, held between 0 and 10: 15 on page 1 gives
  // 5, and on page 2 gives -5, so 0. A count of 250 is stored as 100.
  const Case cases[] = {
      {0.0f, 0, 0, 0},    {15.0f, 0, 10, 15}, {15.0f, 1, 5, 15},   {15.0f, 2, 0, 15},
      {100.0f, 9, 10, 100}, {250.0f, 9, 10, 100}, {3.0f, 9, 0, 3}, {3.0f, 0, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " on page " << c.page);
    // The count changes while the page of the previous case is still shown. From 250 to 3 the page
    // stays at 9, so the rows must be disabled without a change of page.
    Drag(IDC_NUM_CHANNELS_SPIN, c.count);
    Drag(IDC_PAGE_SPIN, static_cast<float>(c.page));
    EXPECT_EQ(IntAt(mod->mainBlock, kMainNumChannels), c.stored);
    EXPECT_EQ(mod->numChannels, c.stored);
    for (int r = 0; r < kChannelRows; ++r) {
      bool enabled = r < c.firstDisabled;
      EXPECT_EQ(View(Params(), RowPercentSpinId(r)).enabled, enabled) << r;
      EXPECT_EQ(View(Params(), RowPercentEditId(r)).enabled, enabled) << r;
      EXPECT_EQ(View(Params(), RowButtonId(r)).enabled, enabled) << r;
      // Image 2 is a disabled row, 1 the current channel and 0 any other. Disabled wins: at a
      // count of 3, row 5 shows 2 although channel 5 is still current.
      EXPECT_EQ(Button(Params(), RowButtonId(r)).shownImage,
                !enabled ? 2 : (c.page == 0 && r == 5 ? 1 : 0))
          << r;
    }
  }
  EXPECT_EQ(mod->currentChannel, 5) << "lowering the count keeps the current channel";
  EXPECT_EQ(Button(Params(), RowButtonId(5)).checked, true);
}

TEST_F(ParamsRollup, OverrideLimitsChangesRowLimitsWithoutChangingShownValues) {
  // Channel 1 holds 95 above its Max of 90; channel 2 holds 5 below its Min of 10.
  mod->channelBlock[1]->SetValue(kChanMin, 0, 10.0f);
  mod->channelBlock[1]->SetValue(kChanMax, 0, 90.0f);
  mod->channelBlock[1]->SetValue(kChanPercent, 0, 95.0f);
  mod->channelBlock[2]->SetValue(kChanMin, 0, 10.0f);
  mod->channelBlock[2]->SetValue(kChanPercent, 0, 5.0f);
  mod->mainBlock->SetValue(kMainNumChannels, 0, 4);
  Open();
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(1)).value, 90.0f) << "within the limits while they hold";
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(1)).max, 90.0f);

  // What the switch itself does, before the host draws and the panels refresh.
  app.SetDrawOnRedraw(false);
  ASSERT_TRUE(UserAgent::Click(In(Params(), IDC_OVERRIDE_LIMITS)));
  EXPECT_EQ(IntAt(mod->mainBlock, kMainOverrideLimits), 1);
  for (int r = 0; r < kChannelRows; ++r) {
    UserAgent::SpinnerView s = Spinner(Params(), RowPercentSpinId(r));
    // Compared as floats because neither limit is exact in binary. The loop also covers rows
    // beyond the count of 4, whose limits change as well.
    EXPECT_FLOAT_EQ(s.min, -999.9f) << r;
    EXPECT_FLOAT_EQ(s.max, 9999.9f) << r;
    EXPECT_FALSE(s.clamp) << r;
  }
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(1)).value, 90.0f) << "the switch alone changes no value";
  app.SetDrawOnRedraw(true);
  // The next refresh shows the stored value unclamped.
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), RowPercentSpinId(3)), 500.0f));
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(1)).value, 95.0f);
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(2)).value, 5.0f);
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(3)).value, 500.0f);

  // Drawing is off again so that no refresh can bring the shown values inside the restored limits
  // before they are read.
  app.SetDrawOnRedraw(false);
  ASSERT_TRUE(UserAgent::Click(In(Params(), IDC_OVERRIDE_LIMITS)));
  EXPECT_EQ(IntAt(mod->mainBlock, kMainOverrideLimits), 0);
  struct Limits {
    int row;
    float min, max, shown;
  };
  // Limits not set above are the defaults 0 and 100. Three of the shown values now lie outside
  // their limits: 95 over 90, 5 under 10 and 500 over 100.
  for (Limits l : {Limits{0, 0.0f, 100.0f, 0.0f}, Limits{1, 10.0f, 90.0f, 95.0f}, Limits{2, 10.0f, 100.0f, 5.0f},
                   Limits{3, 0.0f, 100.0f, 500.0f}}) {
    UserAgent::SpinnerView s = Spinner(Params(), RowPercentSpinId(l.row));
    EXPECT_EQ(s.min, l.min) << l.row;
    EXPECT_EQ(s.max, l.max) << l.row;
    EXPECT_EQ(s.value, l.shown) << l.row << ": limits back without clamping what is shown";
  }
}

// Percent Morph goes to the dragged row's channel at the current time.
TEST_F(ParamsRollup, PercentDragsSetTheChannelAtTheCurrentTimeAndAskForRedraws) {
  mod->mainBlock->SetValue(kMainNumChannels, 0, 20);
  Open();
  Drag(IDC_PAGE_SPIN, 1.0f);
  app.SetTime(960);
  app.SetAnimate(true);
  app.ClearRedraws();
  // Row 2 on page 1 is channel 12. Channel 2, checked below, would change instead if the page were
  // left out of the sum.
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), RowPercentSpinId(2)), 40.0f));
  EXPECT_EQ(FloatAt(mod->channelBlock[12], kChanPercent, 960), 40.0f);
  EXPECT_EQ(FloatAt(mod->channelBlock[12], kChanPercent, 0), 0.0f) << "a key at 960, not a new value everywhere";
  EXPECT_EQ(FloatAt(mod->channelBlock[2], kChanPercent, 960), 0.0f);
  ASSERT_FALSE(app.Redraws().empty());
  EXPECT_EQ(app.Redraws().back(), (RedrawRecord{960, 2}));
  ASSERT_TRUE(UserAgent::DragSpinner(In(Params(), RowPercentSpinId(2)), 45.0f));
  EXPECT_EQ(FloatAt(mod->channelBlock[12], kChanPercent, 960), 45.0f);
  // The list was last cleared before the first drag, so this covers both drags. The second field
  // of the record turns from 2 to 4 only on release.
  for (const RedrawRecord& r : app.Redraws()) EXPECT_EQ(r, (RedrawRecord{960, 2})) << "while dragging";
  ASSERT_TRUE(UserAgent::ReleaseSpinner(In(Params(), RowPercentSpinId(2))));
  EXPECT_EQ(app.Redraws().back(), (RedrawRecord{960, 4}));
  app.SetAnimate(false);
}

// The count and page spinners ask for the release redraw too.
TEST_F(ParamsRollup, EveryReleasedSpinnerAsksForARedraw) {
  Open();
  app.SetTime(320);
  struct Case {
    int id;
    float value;
  };
  // The order matters: with the count at 20 first, row 0 of page 1 is channel 10 and enabled when
  // its spinner is dragged.
  for (Case c : {Case{IDC_NUM_CHANNELS_SPIN, 20.0f}, Case{IDC_PAGE_SPIN, 1.0f}, Case{RowPercentSpinId(0), 1.0f}}) {
    int id = c.id;
    app.ClearRedraws();
    Drag(id, c.value);
    ASSERT_FALSE(app.Redraws().empty()) << id;
    // Only the last record is compared, because the drag may ask for redraws of its own before the
    // release.
    EXPECT_EQ(app.Redraws().back(), (RedrawRecord{320, 4})) << id;
  }
}

// The Keys button keys on the press of its left button, without waiting for the
// release; by default the Percent of every channel with targets.
TEST_F(ParamsRollup, PressingKeysKeysTheChannelsWithTargets) {
  GiveTargets(1, 2, "t");
  mod->channelBlock[1]->SetValue(kChanPercent, 0, 35.0f);
  Open();
  app.SetTime(800);
  ASSERT_TRUE(UserAgent::PressButton(In(Params(), IDC_KEYS)));
  // The blocks start without a controller here, so finding one shows that a key was made. The key
  // at 800 must hold the 35 set before.
  EXPECT_NE(mod->channelBlock[1]->GetController(kChanPercent), nullptr);
  EXPECT_EQ(mod->channelBlock[0]->GetController(kChanPercent), nullptr) << "no targets, no key";
  EXPECT_EQ(FloatAt(mod->channelBlock[1], kChanPercent, 800), 35.0f);
}

// Pairs a button's control id with the index of its parameter in mainBlock.
struct SwitchCase {
  int id;
  int param;
};

class ParamsSwitches : public ParamsRollup, public testing::WithParamInterface<SwitchCase> {};

TEST_P(ParamsSwitches, StoreTheirStateAndRedraw) {
  const SwitchCase c = GetParam();
  // Starts from a stored 0, so the three clicks must give 1, 0 and 1 whatever the default is.
  mod->mainBlock->SetValue(c.param, 0, 0);
  Open();
  app.SetTime(480);
  for (int want : {1, 0, 1}) {
    app.ClearRedraws();
    ASSERT_TRUE(UserAgent::Click(In(Params(), c.id)));
    EXPECT_EQ(IntAt(mod->mainBlock, c.param), want);
    EXPECT_EQ(Button(Params(), c.id).checked, want == 1);
    // The whole list is compared, so a click that asked for two redraws would fail as well as one
    // that asked for none.
    EXPECT_EQ(app.Redraws(), (std::vector<RedrawRecord>{{480, 8}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Both, ParamsSwitches,
                         testing::Values(SwitchCase{IDC_RELATIVE, kMainRelative},
                                         SwitchCase{IDC_USE_ORIGIN, kMainUseOrigin}));

}  // namespace
