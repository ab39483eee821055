// The Set Keys dialog opened by a right click on Keys: at most one, closing an
// open Load dialog; its two channel lists and the marks they keep in the channel
// blocks; its buttons and fly-offs; and OK storing the choices or refusing none.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "KeysFixture.h"
#include "host/win/CustomControls.h"
#include "panels/ImageLists.h"
#include "plugin/MorphChannelClassDesc.h"

namespace {

using keystest::KeysTest;
using keystest::kFrame;

// Fixture shared by the tests below. OpenDialog puts the modifier in a known state and keeps the
// dialog's handle in dialog, through which the list and button helpers read the screen. Marked
// reads the modifier instead, so a test can compare what is shown with what is stored. A test that
// opens the dialog again must set dialog itself before using those helpers.
class SetKeysDialog : public KeysTest {
 protected:
  // Opens the panels and the dialog; channels 0, 1 and 3 of the five in use
  // have targets, channel 6 (beyond them) too; 1 and 2 are marked.
  void OpenDialog() {
    // The count goes into both the member and the main block, so that code reading either one sees
    // five channels.
    mod->numChannels = 5;
    mod->mainBlock->SetValue(kMainNumChannels, 0, 5);
    // The two sets overlap on purpose: 0 and 3 have targets only, 1 has targets and a mark, and 2
    // has a mark only. The left list should then show 0, 1, 3 and the right one 1, 2. Channel 6
    // would appear on the left if the count were ignored.
    for (int ch : {0, 1, 3, 6}) GiveTargets(ch, 1, "t");
    for (int ch : {1, 2}) mod->SetKeySelected(ch, 1);
    // Names are given to all the channels before opening, because Channels compares each row's
    // text with the name built from its item data.
    for (int ch = 0; ch < kMaxChannels; ++ch) mod->channelName[ch] = ("ch" + std::to_string(ch)).c_str();
    Open();
    RightClickKeys();
    dialog = setKeysDialogWnd;
    ASSERT_NE(dialog, nullptr);
  }
  HWND Dialog() const { return dialog; }
  HWND Targeted() const { return In(dialog, IDC_TARGETED_LIST); }
  HWND Selected() const { return In(dialog, IDC_SELECTED_LIST); }
  // The channels a list shows, by item data, with the names matching.
  std::vector<int> Channels(int listId) const {
    std::vector<int> out;
    // Item data gives the channel number, which differs from the row number: row 2 of the left
    // list is channel 3. A wrong name fails the test but the channel is still returned.
    for (const auto& row : View(dialog, listId).rows) {
      out.push_back(static_cast<int>(row.data));
      EXPECT_EQ(row.text, "ch" + std::to_string(row.data));
    }
    return out;
  }
  // Returns row positions, not channel numbers, so selecting channel 3 in the left list 0, 1, 3
  // gives 2.
  std::vector<int> SelectedRows(int listId) const {
    std::vector<int> out;
    auto rows = View(dialog, listId).rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].selected) out.push_back(static_cast<int>(i));
    return out;
  }
  std::vector<int> Marked() const {
    std::vector<int> out;
    // Scans past the channels in use, so a mark set by mistake on a higher channel shows up too.
    for (int ch = 0; ch < kMaxChannels; ++ch)
      if (mod->GetKeySelected(ch)) out.push_back(ch);
    return out;
  }
  bool IsChecked(int id) const { return View(dialog, id).checked; }
  // Returns void because the ASSERT macros need that. It only clicks, so the caller checks whether
  // the dialog closed or refused.
  void Ok() { ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK))); }

  // Copied from setKeysDialogWnd when the dialog opens. It is not cleared when the dialog closes,
  // so after OK it names a destroyed window until a test sets it again.
  HWND dialog = nullptr;
};

TEST_F(SetKeysDialog, ARightClickOnKeysOpensItOnceAndRegistersIt) {
  Open();
  RightClickKeys();
  HWND first = setKeysDialogWnd;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(UserAgent::FindWindowByCaption("Set Keys"), first);
  EXPECT_TRUE(app.RegisteredDialogs().count(first));
  EXPECT_TRUE(View(first, IDOK).visible) << "the dialog shows itself";
  EXPECT_EQ(GetParent(first), app.HostMainWindow());
  RightClickKeys();
  EXPECT_EQ(setKeysDialogWnd, first);
  int shown = 0;
  // Counts each window with the caption, since a search that returns one window could not reveal a
  // second dialog.
  for (HWND w : UserAgent::TopLevelWindows()) shown += UserAgent::Snapshot(w)->text == "Set Keys";
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(app.RegisteredDialogs().count(first));
  EXPECT_EQ(Keyed(kChanPercent), std::vector<int>{}) << "a right click makes no keys";
}

// Opening it closes a Load dialog that is open, and nothing else.
TEST_F(SetKeysDialog, OpeningItClosesAnOpenLoadDialog) {
  Open();
  HWND load = CreateWindowExA(0, WC_DIALOG, "Load Blendcraft Animation Data", WS_POPUP | WS_CAPTION, 0, 0, 100,
                              100, app.HostMainWindow(), nullptr, nullptr, nullptr);
  ASSERT_NE(load, nullptr);
  // The window made above is a plain one. Storing its handle here is what makes it the open Load
  // dialog for the code under test.
  loadDialogWnd = load;
  RightClickKeys();
  EXPECT_FALSE(IsWindow(load));
  EXPECT_EQ(loadDialogWnd, nullptr) << "no handle to a closed window is left";
  EXPECT_NE(setKeysDialogWnd, nullptr);
  // The panel must survive, which shows that only the Load dialog was closed.
  EXPECT_NE(Params(), nullptr);
}

TEST_F(SetKeysDialog, ListsShowTheChannelsWithTargetsAndTheMarkedOnes) {
  OpenDialog();
  EXPECT_EQ(Channels(IDC_TARGETED_LIST), (std::vector<int>{0, 1, 3})) << "channel 6 is not in use";
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{1, 2})) << "marks without targets are listed";
}

// The left list is filled when the dialog opens and does not follow the targets.
TEST_F(SetKeysDialog, TheChannelsWithTargetsListIsFilledOnce) {
  OpenDialog();
  // Channel 4 gains a target and channel 0 loses its own while the dialog is open. A list that
  // followed the targets would now show 1, 3, 4.
  GiveTargets(4, 1, "t");
  mod->channelBlock[0]->SetValue(kChanTargetCount, 0, 0);
  EXPECT_EQ(Channels(IDC_TARGETED_LIST), (std::vector<int>{0, 1, 3}));
}

TEST_F(SetKeysDialog, ButtonsShowTheirPicturesAndFlyOffs) {
  // Set before opening, so the buttons have to take their pictures from the modifier when the
  // dialog is built.
  mod->keyInType = BEZKEY_FAST;
  mod->keyOutType = BEZKEY_LINEAR;
  OpenDialog();
  struct Case {
    int id;
    HIMAGELIST images;
    int image;
    int width, height;
    const char* tooltip;
  };
  // For the tangent buttons the image index is the tangent type itself, so one number checks both
  // the picture and the current fly-off entry. A null tooltip means that the button must have
  // none.
  const Case cases[] = {
      {IDC_SELECT_CHANNELS, arrowImages, 0, 16, 16, "Select Channels"},
      {IDC_DESELECT_CHANNELS, arrowImages, 1, 16, 16, "Deselect Channels"},
      {IDC_IN_TANGENT, inTangentImages, BEZKEY_FAST, 44, 35, nullptr},
      {IDC_OUT_TANGENT, outTangentImages, BEZKEY_LINEAR, 44, 35, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    UserAgent::ButtonView b = Button(Dialog(), c.id);
    // Without this check, a list that was never made would match a button that has no images, as
    // both would be null.
    ASSERT_NE(c.images, nullptr);
    EXPECT_EQ(b.images, c.images);
    EXPECT_EQ(b.shownImage, c.image);
    EXPECT_EQ(b.imageWidth, c.width);
    EXPECT_EQ(b.imageHeight, c.height);
    EXPECT_EQ(b.tooltipOn, c.tooltip != nullptr);
    EXPECT_EQ(b.tooltip, c.tooltip ? c.tooltip : "");
    bool tangent = c.id == IDC_IN_TANGENT || c.id == IDC_OUT_TANGENT;
    EXPECT_EQ(b.flyOffCount, tangent ? 6 : 0);
    if (tangent) {
      EXPECT_EQ(b.flyOffTimeOut, 0);
      EXPECT_EQ(b.flyOffDirection, 2);
      EXPECT_EQ(b.flyOffColumns, 1);
      EXPECT_EQ(b.flyOffCurrent, c.image) << "the fly-off shows the type in use";
    }
  }
}

// Picking a tangent type takes effect at once, without OK, and the button shows it.
TEST_F(SetKeysDialog, FlyOffsSetTheTangentTypesAtOnce) {
  OpenDialog();
  struct Case {
    int id;
    int entry;
  };
  // Each button is picked twice, in turn, so a later pick must replace the earlier one without
  // touching the other type. The last picks leave 5 for in and 0 for out.
  for (Case c : {Case{IDC_IN_TANGENT, 4}, Case{IDC_OUT_TANGENT, 2}, Case{IDC_IN_TANGENT, 5},
                 Case{IDC_OUT_TANGENT, 0}}) {
    ASSERT_TRUE(UserAgent::PickFlyOff(In(Dialog(), c.id), c.entry));
    EXPECT_EQ(c.id == IDC_IN_TANGENT ? mod->keyInType : mod->keyOutType, c.entry) << c.id;
    EXPECT_EQ(Button(Dialog(), c.id).shownImage, c.entry);
  }
  EXPECT_EQ(mod->keyInType, 5);
  EXPECT_EQ(mod->keyOutType, 0);
  EXPECT_NE(setKeysDialogWnd, nullptr);
}

TEST_F(SetKeysDialog, SelectAndDeselectButtonsMarkAndUnmarkTheSelectedRows) {
  OpenDialog();
  // Rows 0 and 2 are channels 0 and 3. Added to the marks 1 and 2 they give 0 to 3.
  ASSERT_TRUE(UserAgent::SelectRows(Targeted(), {0, 2}));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_SELECT_CHANNELS)));
  EXPECT_EQ(Marked(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{0, 1, 2, 3})) << "in channel order, once each";

  // The right list now has four rows, so rows 1 and 3 are channels 1 and 3, and 0 and 2 stay
  // marked. Channel 1 still has targets, which keeps it in the left list.
  ASSERT_TRUE(UserAgent::SelectRows(Selected(), {1, 3}));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_DESELECT_CHANNELS)));
  EXPECT_EQ(Marked(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{0, 2}));
  EXPECT_EQ(Channels(IDC_TARGETED_LIST), (std::vector<int>{0, 1, 3})) << "the left list stays";
}

TEST_F(SetKeysDialog, SelectingWithNothingSelectedChangesNothing) {
  OpenDialog();
  // No row has been selected in either list, so both buttons must leave the marks made by
  // OpenDialog alone.
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_SELECT_CHANNELS)));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_DESELECT_CHANNELS)));
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2}));
}

TEST_F(SetKeysDialog, DoubleClicksMarkOnTheLeftAndUnmarkOnTheRight) {
  OpenDialog();
  // Row 2 of the left list is channel 3.
  ASSERT_TRUE(UserAgent::DoubleClickRow(Targeted(), 2));
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{1, 2, 3}));

  // A double click on the left sets the mark and does not toggle it, so a marked channel stays
  // marked and is not listed twice.
  ASSERT_TRUE(UserAgent::DoubleClickRow(Targeted(), 1)) << "channel 1, already marked";
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{1, 2, 3}));

  // The right list reads 1, 2, 3 at this point, so row 1 is channel 2.
  ASSERT_TRUE(UserAgent::DoubleClickRow(Selected(), 1));
  EXPECT_EQ(Marked(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{1, 3}));
}

TEST_F(SetKeysDialog, SelectingInOneListClearsTheOther) {
  OpenDialog();
  ASSERT_TRUE(UserAgent::SelectRows(Targeted(), {0, 1}));
  ASSERT_EQ(SelectedRows(IDC_TARGETED_LIST), (std::vector<int>{0, 1}));
  ASSERT_TRUE(UserAgent::ClickRow(Selected(), 1));
  EXPECT_EQ(SelectedRows(IDC_SELECTED_LIST), std::vector<int>{1});
  EXPECT_EQ(SelectedRows(IDC_TARGETED_LIST), std::vector<int>{});
  // The Control click adds row 0 to the selected row 1, so the next click in the left list has two
  // rows to clear.
  ASSERT_TRUE(UserAgent::ClickRow(Selected(), 0, UserAgent::RowClick::Control));
  ASSERT_EQ(SelectedRows(IDC_SELECTED_LIST), (std::vector<int>{0, 1}));
  ASSERT_TRUE(UserAgent::ClickRow(Targeted(), 2));
  EXPECT_EQ(SelectedRows(IDC_TARGETED_LIST), std::vector<int>{2});
  EXPECT_EQ(SelectedRows(IDC_SELECTED_LIST), std::vector<int>{});
  EXPECT_EQ(Marked(), (std::vector<int>{1, 2})) << "selecting marks nothing";
}

// A channel marked while it had targets stays marked once they are gone, and
// the Selected Channels scope keys it.
TEST_F(SetKeysDialog, AMarkOutlivesTheTargetsAndIsKeyed) {
  OpenDialog();
  ASSERT_TRUE(UserAgent::DoubleClickRow(Targeted(), 2));  // channel 3
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_SCOPE_SELECTED)));
  // The scope is stored only by OK, so this must come before the Keys button is pressed.
  Ok();
  mod->channelBlock[3]->SetValue(kChanTargetCount, 0, 0);
  app.SetTime(10 * kFrame);
  PressKeys();
  // Channel 2 never had targets and channel 3 has just lost its own, yet both are keyed: this
  // scope goes by the marks alone.
  EXPECT_EQ(Keyed(kChanPercent), (std::vector<int>{1, 2, 3}));
  RightClickKeys();
  // OK destroyed the first dialog, so the helpers need the new handle. The new dialog fills its
  // left list afresh, which is why channel 3 is missing there.
  dialog = setKeysDialogWnd;
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Channels(IDC_TARGETED_LIST), (std::vector<int>{0, 1}));
}

// One row of choices, given both as controls and as stored values. The scope button scopeId
// matches exactly one 1 among all, current and selected. The button keyTypeId matches keyType: 0
// for Bezier, 1 for TCB, 2 for linear.
struct Settings {
  const char* name;
  int percent, progression, smoothing;
  int scopeId;
  int keyTypeId;
  int all, current, selected;
  int keyType;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Settings. Failures then show the row's name instead of raw bytes.
void PrintTo(const Settings& s, std::ostream* os) { *os << s.name; }

class SetKeysChoices : public SetKeysDialog, public testing::WithParamInterface<Settings> {};

// The dialog opens showing the stored choices, and OK stores what it shows.
TEST_P(SetKeysChoices, OpenShowingAndOkStoring) {
  const Settings& s = GetParam();
  // The members are written before OpenDialog because the controls take their state from them when
  // the dialog opens.
  mod->keyPercent = s.percent;
  mod->keyProgression = s.progression;
  mod->keySmoothing = s.smoothing;
  mod->keyAllWithTargets = s.all;
  mod->keyCurrentOnly = s.current;
  mod->keySelectedOnly = s.selected;
  mod->keyType = s.keyType;
  OpenDialog();
  EXPECT_EQ(IsChecked(IDC_KEY_PERCENT), s.percent == 1);
  EXPECT_EQ(IsChecked(IDC_KEY_PROGRESSION), s.progression == 1);
  EXPECT_EQ(IsChecked(IDC_KEY_SMOOTHING), s.smoothing == 1);
  for (int id : {IDC_SCOPE_SELECTED, IDC_SCOPE_ALL, IDC_SCOPE_CURRENT}) EXPECT_EQ(IsChecked(id), id == s.scopeId) << id;
  for (int id : {IDC_KEY_BEZIER, IDC_KEY_TCB, IDC_KEY_LINEAR}) EXPECT_EQ(IsChecked(id), id == s.keyTypeId) << id;

  // Back to the defaults through the controls, then OK stores them.
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_PERCENT), true));
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_PROGRESSION), false));
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_SMOOTHING), false));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_SCOPE_ALL)));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_KEY_BEZIER)));
  // The rows with progression 1 give this check its force: the box is already cleared while the
  // member must still hold 1.
  EXPECT_EQ(mod->keyProgression, s.progression) << "nothing is stored before OK";
  Ok();
  EXPECT_EQ(setKeysDialogWnd, nullptr);
  EXPECT_EQ(mod->keyPercent, 1);
  EXPECT_EQ(mod->keyProgression, 0);
  EXPECT_EQ(mod->keySmoothing, 0);
  EXPECT_EQ(mod->keyAllWithTargets, 1);
  EXPECT_EQ(mod->keyCurrentOnly, 0);
  EXPECT_EQ(mod->keySelectedOnly, 0);
  EXPECT_EQ(mod->keyType, 0);
}

// OK stores the choices made in the dialog.
TEST_P(SetKeysChoices, OkStoresWhatWasChosen) {
  const Settings& s = GetParam();
  OpenDialog();
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_PERCENT), s.percent == 1));
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_PROGRESSION), s.progression == 1));
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_SMOOTHING), s.smoothing == 1));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), s.scopeId)));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), s.keyTypeId)));
  Ok();
  EXPECT_EQ(setKeysDialogWnd, nullptr);
  EXPECT_EQ(mod->keyPercent, s.percent);
  EXPECT_EQ(mod->keyProgression, s.progression);
  EXPECT_EQ(mod->keySmoothing, s.smoothing);
  EXPECT_EQ(mod->keyAllWithTargets, s.all);
  EXPECT_EQ(mod->keyCurrentOnly, s.current);
  EXPECT_EQ(mod->keySelectedOnly, s.selected);
  EXPECT_EQ(mod->keyType, s.keyType);
  // Each row chooses at least one value, so the refusal message must not appear.
  EXPECT_EQ(BoxesShown(), 0);
}

// Together the rows cover each scope, each key type, each value alone and all three values at
// once. The names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, SetKeysChoices,
    testing::Values(Settings{"Defaults", 1, 0, 0, IDC_SCOPE_ALL, IDC_KEY_BEZIER, 1, 0, 0, 0},
                    Settings{"ProgressionSelectedTcb", 0, 1, 0, IDC_SCOPE_SELECTED, IDC_KEY_TCB, 0, 0, 1, 1},
                    Settings{"SmoothingCurrentLinear", 0, 0, 1, IDC_SCOPE_CURRENT, IDC_KEY_LINEAR, 0, 1, 0, 2},
                    Settings{"AllValuesSelectedBezier", 1, 1, 1, IDC_SCOPE_SELECTED, IDC_KEY_BEZIER, 0, 0, 1, 0}),
    [](const testing::TestParamInfo<Settings>& p) { return std::string(p.param.name); });

TEST_F(SetKeysDialog, OkWithNoValueSaysSoAndKeepsTheDialogAndSettings) {
  OpenDialog();
  // Percent is the only value checked by default, so clearing it leaves none.
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_PERCENT), false));
  // Scope and key type are moved off their defaults so that a refused OK which stored part of the
  // choices would be caught below.
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_SCOPE_CURRENT)));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_KEY_LINEAR)));
  Ok();
  ASSERT_EQ(BoxesShown(), 1);
  const UserAgent::MessageBoxShown& box = UserAgent::MessageBoxes()[0];
  EXPECT_EQ(box.text, "No values selected");
  EXPECT_EQ(box.caption, "Set Key Error");
  // The mask keeps only the button layout, so an icon flag would not affect the comparison.
  EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(setKeysDialogWnd, Dialog()) << "the dialog stays open";
  EXPECT_TRUE(IsWindow(Dialog()));
  EXPECT_EQ(mod->keyPercent, 1);
  EXPECT_EQ(mod->keyAllWithTargets, 1);
  EXPECT_EQ(mod->keyCurrentOnly, 0);
  EXPECT_EQ(mod->keyType, 0);

  // One value is enough for OK to pass. The scope and key type picked before the refusal are still
  // in the controls and are stored now, as 1 and 2.
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_SMOOTHING), true));
  Ok();
  EXPECT_EQ(setKeysDialogWnd, nullptr);
  EXPECT_EQ(mod->keySmoothing, 1);
  EXPECT_EQ(mod->keyPercent, 0);
  EXPECT_EQ(mod->keyCurrentOnly, 1);
  EXPECT_EQ(mod->keyType, 2);
}

// Closing gives back the button interfaces and the registration, whether by OK
// or because the panel closes; a new dialog can then open.
TEST_F(SetKeysDialog, ClosingReleasesItsButtonsAndRegistration) {
  for (bool byOk : {true, false}) {
    SCOPED_TRACE(byOk);
    Open();
    // Counted after the panel opens, so that only the dialog's own interfaces make the difference:
    // two arrow buttons and two tangent buttons, hence four.
    const int held = CustomControlInterfacesHeld();
    RightClickKeys();
    HWND opened = setKeysDialogWnd;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(CustomControlInterfacesHeld(), held + 4);
    // In the OK pass the release is checked before Close, which shows that the dialog gave
    // everything back itself and not through the closing panel.
    if (byOk) {
      ASSERT_TRUE(UserAgent::Click(In(opened, IDOK)));
      EXPECT_EQ(CustomControlInterfacesHeld(), held);
      EXPECT_FALSE(app.RegisteredDialogs().count(opened));
    }
    Close();
    EXPECT_FALSE(IsWindow(opened));
    EXPECT_EQ(setKeysDialogWnd, nullptr);
    EXPECT_FALSE(app.RegisteredDialogs().count(opened));
    EXPECT_EQ(mod->selectButton, nullptr);
    EXPECT_EQ(mod->inTangentButton, nullptr);
  }
  Open();
  RightClickKeys();
  EXPECT_NE(setKeysDialogWnd, nullptr);
}

// Messages before the dialog has its modifier are not handled.
TEST_F(SetKeysDialog, MessagesBeforeInitialisationAreIgnored) {
  HWND bare = CreateWindowExA(0, WC_DIALOG, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  // The procedure is called directly on a window that has no modifier attached. FALSE tells the
  // dialog manager that the message was not handled, and no error box may appear.
  EXPECT_EQ(SetKeysDlgProc(bare, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0), FALSE);
  EXPECT_EQ(SetKeysDlgProc(bare, WM_DESTROY, 0, 0), FALSE);
  EXPECT_EQ(BoxesShown(), 0);
  DestroyWindow(bare);
}

// The marks live in the channel blocks: they travel with the scene and show in
// the next dialog; the other choices belong to the modifier object and start
// at their defaults in the modifier the scene file makes.
class SetKeysInScene : public SetKeysDialog {
 protected:
  void SetUp() override {
    SetKeysDialog::SetUp();
    // The class must be registered for the host to be able to make the modifier again when the
    // scene file is opened.
    RegisterClassDesc(&morphChannelClassDesc);
    path = paneltest::ScratchFile("marks.scene");
  }
  void TearDown() override {
    // The base teardown runs while the class is still registered, and the scratch file is removed
    // last.
    SetKeysDialog::TearDown();
    UnregisterClassDesc(&morphChannelClassDesc);
    std::remove(path.c_str());
  }
  std::string path;
};

TEST_F(SetKeysInScene, MarksAreSavedWithTheSceneAndChoicesAreNot) {
  OpenDialog();
  // Row 0 marks channel 0, making the right list 0, 1, 2, and its row 2 then unmarks channel 2.
  // The result 0, 1 differs from the marks set by OpenDialog, so it can only come from these
  // clicks.
  ASSERT_TRUE(UserAgent::DoubleClickRow(Targeted(), 0));
  ASSERT_TRUE(UserAgent::DoubleClickRow(Selected(), 2));  // channel 2
  // The choices from here to OK differ from the defaults, so finding defaults after loading shows
  // that they were not saved.
  ASSERT_TRUE(UserAgent::PickFlyOff(In(Dialog(), IDC_IN_TANGENT), 3));
  ASSERT_TRUE(UserAgent::SetChecked(In(Dialog(), IDC_KEY_PROGRESSION), true));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_SCOPE_SELECTED)));
  ASSERT_TRUE(UserAgent::Click(In(Dialog(), IDC_KEY_TCB)));
  Ok();
  ASSERT_EQ(Marked(), (std::vector<int>{0, 1}));
  Close();

  std::string error;
  ASSERT_TRUE(app.SaveScene(path, error)) << error;
  ASSERT_TRUE(app.OpenScene(path, error)) << error;
  // Opening the file replaces the scene, so node and mod must be looked up again before Marked or
  // the panel helpers use them.
  node = app.GetScene().FindNode("Blob");
  ASSERT_NE(node, nullptr);
  mod = dynamic_cast<MorphChannelMod*>(node->TopModifier());
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(Marked(), (std::vector<int>{0, 1}));
  EXPECT_EQ(mod->keyPercent, 1);
  EXPECT_EQ(mod->keyProgression, 0);
  EXPECT_EQ(mod->keySelectedOnly, 0);
  EXPECT_EQ(mod->keyAllWithTargets, 1);
  EXPECT_EQ(mod->keyType, 0);
  EXPECT_EQ(mod->keyInType, 0);

  Open();
  RightClickKeys();
  dialog = setKeysDialogWnd;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Channels(IDC_SELECTED_LIST), (std::vector<int>{0, 1}));
  EXPECT_TRUE(IsChecked(IDC_SCOPE_ALL));
  EXPECT_TRUE(IsChecked(IDC_KEY_BEZIER));
  EXPECT_EQ(Button(Dialog(), IDC_IN_TANGENT).shownImage, 0);
}

}  // namespace
