// The file chooser and the Save and Load Animation Data dialogs as a person (and a
// host script, for the hidden Save and Load buttons) uses them.
#include <gtest/gtest.h>

#include "FilesFixture.h"
#include "files/ChooseDataFile.h"
#include "files/LoadDataDialog.h"
#include "host/win/CustomControls.h"

using namespace filetest;

namespace {

// Drives the dialogs through UserAgent and compares the rows, buttons and message boxes it reports
// with the state of the module. Every test starts with the panel open and the same channels.
class DataDialogs : public FilesTest {
 public:
  // Five channels are in use, and channel 3 is the one without targets. List rows therefore differ
  // from channel numbers: row 3 of a list of targeted channels is channel 4.
  void SetUp() override {
    FilesTest::SetUp();
    mod->mainBlock->SetValue(kMainNumChannels, 0, 5);
    for (int c : {0, 1, 2, 4}) GiveTargets(c);
    Open();
    // Counted after Open, so it covers the rollups only. A dialog that closes must bring the count
    // back to this number.
    heldByPanels = CustomControlInterfacesHeld();
  }
  // Button interfaces held by the rollups; every closed dialog released its own.
  int heldByPanels = 0;

  // Looks the page up on each call, so no window handle is kept across a Close or a new Open.
  // Returns null if no rollup has that title.
  HWND Params() {
    for (const auto& r : app->Panel().Rollups())
      if (r.title == "Parameters") return r.page;
    return nullptr;
  }
  // A missing control is reported but does not stop the test, so null can reach the caller.
  HWND In(HWND window, int id) {
    HWND control = UserAgent::FindControl(window, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  // The hidden Save and Load buttons, reached as a script does.
  void SaveTo(const fs::path& path) {
    // The answer must be queued before the command runs, because the chooser takes it while
    // InvokeCommand is still in progress.
    UserAgent::QueueFilePath(path.string());
    ASSERT_TRUE(UserAgent::InvokeCommand(In(Params(), IDC_SAVE)));
  }
  // Returns the global dialog handle as it is after the command: null if the dialog closed itself,
  // or the earlier window if the open dialog was kept.
  HWND LoadFrom(const fs::path& path) {
    UserAgent::QueueFilePath(path.string());
    UserAgent::Result r = UserAgent::InvokeCommand(In(Params(), IDC_LOAD));
    EXPECT_TRUE(r) << r.reason;
    return loadDialogWnd;
  }
  // The Save dialog opens from the context menu of the Save button, while its plain command saves
  // through the chooser.
  HWND OpenSaveDialog() {
    UserAgent::Result r = UserAgent::InvokeContextMenu(In(Params(), IDC_SAVE));
    EXPECT_TRUE(r) << r.reason;
    return saveDialogWnd;
  }

  // A window without a snapshot gives an empty view, so the checks on it fail by comparison
  // instead of reading an absent value.
  UserAgent::WindowView View(HWND window, int id) {
    auto view = UserAgent::Snapshot(In(window, id));
    return view.value_or(UserAgent::WindowView{});
  }
  // The texts are in the order shown, so comparing with a list checks order and count as well as
  // content.
  std::vector<std::string> Rows(HWND dialog, int id) {
    std::vector<std::string> texts;
    for (const auto& row : View(dialog, id).rows) texts.push_back(row.text);
    return texts;
  }
  std::vector<bool> Selection(HWND dialog, int id) {
    std::vector<bool> selected;
    for (const auto& row : View(dialog, id).rows) selected.push_back(row.selected);
    return selected;
  }
  UserAgent::ButtonView Button(HWND dialog, int id) { return View(dialog, id).button.value_or(UserAgent::ButtonView{}); }
  bool Checked(HWND dialog, int id) { return View(dialog, id).checked; }

  // A file of three incoming channels, each with a Linear Percent key of its number.
  fs::path ThreeChannels(const std::string& name = "three.bc") {
    // The 3 is the channel count; the three names follow, then one block per channel. The last
    // line of a block holds a time and a value, so Smile loads as {0, 1}, Grin as {0, 2} and Blink
    // as {0, 3}.
    WriteAll(Path(name),
             "Blendcraft Data\n1.2\n0\n1600\n160\n3\nSmile\nGrin\nBlink\n"
             "1\n0 3 1\n0 1 \n1\n0 3 1\n0 2 \n1\n0 3 1\n0 3 \n");
    return Path(name);
  }
  // Both arguments are positions in the lists as they are now, not channel numbers. Linking
  // removes the current channel from its list, so the same row means another channel on the next
  // call. The asserts end only this helper, not the calling test.
  void Link(HWND dialog, int currentRow, int incomingRow) {
    ASSERT_TRUE(UserAgent::ClickRow(In(dialog, IDC_CURRENT_LIST), currentRow));
    ASSERT_TRUE(UserAgent::ClickRow(In(dialog, IDC_INCOMING_LIST), incomingRow));
    ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_LINK_CHANNELS)));
  }
  // The pointer goes into the list of shown boxes, so fetch it again after any step that may show
  // or clear one.
  const UserAgent::MessageBoxShown* LastMessage() {
    const auto& boxes = UserAgent::MessageBoxes();
    return boxes.empty() ? nullptr : &boxes.back();
  }
};

TEST_F(DataDialogs, TheChooserAsksWithTheFiltersFlagsAndFolderOfItsMode) {
  KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 1.0f}});
  SaveTo("smile");
  ThreeChannels();
  HWND dialog = LoadFrom(Path("three.bc"));
  ASSERT_NE(dialog, nullptr);
  std::string animation = app->HostDirectory(3);
  EXPECT_EQ(fs::path(animation), folder / "animation");

  const auto& requests = UserAgent::FileDialogRequests();
  // One request comes from the save and one from the load, in that order; the indices below rely
  // on it.
  ASSERT_EQ(requests.size(), 2u);
  using Filters = std::vector<std::pair<std::string, std::string>>;
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].filters, (Filters{{"Blendcraft *.bc", "*.bc"}, {"All files *.*", "*.*"}}));
  EXPECT_EQ(requests[0].flags, 0x6u);
  EXPECT_FALSE(requests[1].save);
  // Only loading offers the .rec filter, since channel files are imported but not offered as a
  // save format.
  EXPECT_EQ(requests[1].filters,
            (Filters{{"Blendcraft *.bc", "*.bc"}, {"Corvanta/Alias files *.rec", "*.rec"}, {"All files *.*", "*.*"}}));
  EXPECT_EQ(requests[1].flags, 0x1804u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.title, "Save/Load Blendcraft Data");
    EXPECT_EQ(r.defaultExt, "bc");
    EXPECT_EQ(r.filterIndex, 1u);
    EXPECT_EQ(r.initialDir, animation);
  }
  EXPECT_EQ(requests[0].path, (folder / "animation" / "smile.bc").string()) << "a name without extension gets .bc";
  EXPECT_TRUE(fs::exists(folder / "animation" / "smile.bc"));
  EXPECT_EQ(requests[1].proposedName, requests[0].path) << "each chooser proposes the last path chosen";
  EXPECT_EQ(mod->dataFilePath, Path("three.bc").string().c_str());

  UserAgent::QueueFileCancel();
  CStr kept = "kept";
  // The destination holds "kept", yet the chooser proposes the path of the last load. The proposal
  // comes from the last path chosen, not from the argument, and a cancel does not change it.
  EXPECT_EQ(ChooseDataFile(kept, 1), 0);
  EXPECT_EQ(kept, "kept") << "a cancel leaves the destination";
  EXPECT_EQ(UserAgent::FileDialogRequests().back().proposedName, Path("three.bc").string());
}

TEST_F(DataDialogs, TheSaveDialogListsChannelsWithTargetsAndTheChosenOnes) {
  mod->saveSelected[3] = 1;  // chosen, without targets
  mod->saveSelected[4] = 1;
  mod->saveSelected[7] = 1;  // not in use
  // The scope is held in separate flags. Clearing one and setting the other makes Selected the one
  // option checked when the dialog opens.
  mod->saveAllWithData = 0;
  mod->saveSelectedOnly = 1;
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(UserAgent::Snapshot(dialog)->text, "Save Blendcraft Animation Data");
  // Channel 3 is missing for want of targets. The right list below shows it all the same, because
  // that list goes by the chosen flag and whether the channel is in use, which drops channel 7.
  EXPECT_EQ(Rows(dialog, IDC_TARGETED_LIST), (std::vector<std::string>{"ch0", "ch1", "ch2", "ch4"}));
  EXPECT_EQ(Rows(dialog, IDC_SELECTED_LIST), (std::vector<std::string>{"ch3", "ch4"}));
  // Each row carries its channel number, which is how row 3 can stand for channel 4.
  EXPECT_EQ(View(dialog, IDC_TARGETED_LIST).rows[3].data, 4);
  EXPECT_TRUE(Checked(dialog, IDC_SCOPE_SELECTED));
  EXPECT_FALSE(Checked(dialog, IDC_SCOPE_ALL));
  EXPECT_FALSE(Checked(dialog, IDC_SCOPE_CURRENT));
  EXPECT_EQ(Button(dialog, IDC_SELECT_CHANNELS).tooltip, "Select Channels");
  EXPECT_EQ(Button(dialog, IDC_SELECT_CHANNELS).shownImage, 0);
  EXPECT_EQ(Button(dialog, IDC_DESELECT_CHANNELS).tooltip, "Deselect Channels");
  EXPECT_EQ(Button(dialog, IDC_DESELECT_CHANNELS).shownImage, 1);
  EXPECT_EQ(Button(dialog, IDC_DESELECT_CHANNELS).images, arrowImages);
  EXPECT_TRUE(app->RegisteredDialogs().count(dialog));

  EXPECT_EQ(OpenSaveDialog(), dialog) << "a second right click brings no new dialog";
  // Counted over all top-level windows, because an equal handle alone would not reveal a second
  // dialog left open beside the first.
  int open = 0;
  for (HWND top : UserAgent::TopLevelWindows())
    if (UserAgent::Snapshot(top)->text == "Save Blendcraft Animation Data") ++open;
  EXPECT_EQ(open, 1);
}

TEST_F(DataDialogs, TheSaveDialogChoosesChannelsAtOnceAndTheScopeOnOk) {
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  HWND left = In(dialog, IDC_TARGETED_LIST);
  HWND right = In(dialog, IDC_SELECTED_LIST);
  // Rows 1 and 3 are ch1 and ch4.
  ASSERT_TRUE(UserAgent::SelectRows(left, {1, 3}));
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_SELECT_CHANNELS)));
  EXPECT_EQ(Rows(dialog, IDC_SELECTED_LIST), (std::vector<std::string>{"ch1", "ch4"}));
  // The flags are set as soon as the arrow is clicked, before OK. The sum is 2 only when both are
  // 1.
  EXPECT_EQ(mod->saveSelected[1] + mod->saveSelected[4], 2);

  ASSERT_TRUE(UserAgent::ClickRow(right, 0));
  EXPECT_EQ(Selection(dialog, IDC_TARGETED_LIST), std::vector<bool>(4, false)) << "selecting in one list clears the other";
  ASSERT_TRUE(UserAgent::ClickRow(left, 0));
  EXPECT_EQ(Selection(dialog, IDC_SELECTED_LIST), std::vector<bool>(2, false));

  ASSERT_TRUE(UserAgent::DoubleClickRow(left, 1));
  EXPECT_EQ(Rows(dialog, IDC_SELECTED_LIST), (std::vector<std::string>{"ch1", "ch4"})) << "already chosen";
  // ch0 is added last but listed first: the right list is in channel order, not in order of
  // choice.
  ASSERT_TRUE(UserAgent::DoubleClickRow(left, 0));
  EXPECT_EQ(Rows(dialog, IDC_SELECTED_LIST), (std::vector<std::string>{"ch0", "ch1", "ch4"}));
  // Row 1 of the right list is ch1 at this point. A double click on the left chooses a channel and
  // one on the right drops it.
  ASSERT_TRUE(UserAgent::DoubleClickRow(right, 1));
  EXPECT_EQ(Rows(dialog, IDC_SELECTED_LIST), (std::vector<std::string>{"ch0", "ch4"}));
  EXPECT_EQ(mod->saveSelected[1], 0);
  ASSERT_TRUE(UserAgent::SelectRows(right, {0, 1}));
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_DESELECT_CHANNELS)));
  EXPECT_TRUE(Rows(dialog, IDC_SELECTED_LIST).empty());
  EXPECT_EQ(Rows(dialog, IDC_TARGETED_LIST).size(), 4u) << "the left list does not change";

  // Clicking the option changes only the dialog. All three flags are written on OK, so the old
  // scope flag has to be cleared along with setting the new one.
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_SCOPE_CURRENT)));
  EXPECT_EQ(mod->saveCurrentOnly, 0) << "the scope is kept on OK only";
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
  EXPECT_EQ(saveDialogWnd, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(app->RegisteredDialogs().count(dialog));
  EXPECT_EQ(mod->saveCurrentOnly, 1);
  EXPECT_EQ(mod->saveAllWithData, 0);
  EXPECT_EQ(mod->saveSelectedOnly, 0);
  // The two arrow buttons are held while the dialog is open and have to be released as it closes.
  EXPECT_EQ(CustomControlInterfacesHeld(), heldByPanels);
}

TEST_F(DataDialogs, TheLoadSaveAndSetKeysDialogsCloseEachOther) {
  // The three dialogs are opened in turn so that each opening has another one to close. The global
  // handle and IsWindow are both checked, since either could be left behind without the other.
  HWND save = OpenSaveDialog();
  ASSERT_NE(save, nullptr);
  HWND load = LoadFrom(ThreeChannels());
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(saveDialogWnd, nullptr) << "the Load dialog closes the Save dialog";
  EXPECT_FALSE(IsWindow(save));
  EXPECT_FALSE(app->RegisteredDialogs().count(save));
  EXPECT_FALSE(app->RegisteredDialogs().count(load)) << "the Load dialog is not registered";

  // This is the opposite direction from the step above: now the Load dialog is open and the Save
  // dialog has to close it.
  save = OpenSaveDialog();
  EXPECT_EQ(loadDialogWnd, nullptr) << "the Save dialog closes the Load dialog";
  EXPECT_FALSE(IsWindow(load));

  ASSERT_TRUE(UserAgent::RightClick(In(Params(), IDC_KEYS)));
  HWND setKeys = setKeysDialogWnd;
  ASSERT_NE(setKeys, nullptr);
  load = LoadFrom(Path("three.bc"));
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(setKeysDialogWnd, nullptr) << "the Load dialog closes the Set Keys dialog";
  EXPECT_FALSE(IsWindow(setKeys));
  EXPECT_EQ(saveDialogWnd, nullptr);

  ASSERT_TRUE(UserAgent::RightClick(In(Params(), IDC_KEYS)));
  EXPECT_NE(setKeysDialogWnd, nullptr);
  EXPECT_EQ(loadDialogWnd, nullptr) << "the Set Keys dialog closes the Load dialog";
  EXPECT_FALSE(IsWindow(load));

  // Opening Save closes Load again, so at the count below only the Save dialog adds to the
  // rollups' own interfaces.
  LoadFrom(Path("three.bc"));
  OpenSaveDialog();
  EXPECT_EQ(CustomControlInterfacesHeld(), heldByPanels + 2) << "the Save dialog holds its two buttons";
  // Closing the panel also closes the dialog still open. The count then falls to 0, not to
  // heldByPanels, because the rollups are gone too.
  Close();
  EXPECT_EQ(loadDialogWnd, nullptr);
  EXPECT_EQ(saveDialogWnd, nullptr);
  EXPECT_EQ(CustomControlInterfacesHeld(), 0) << "every dialog released its buttons";
}

TEST_F(DataDialogs, LinksPairCurrentAndIncomingChannelsAndADoubleClickRemovesOne) {
  HWND dialog = LoadFrom(ThreeChannels());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(UserAgent::Snapshot(dialog)->text, "Load Blendcraft Animation Data");
  EXPECT_EQ(Rows(dialog, IDC_CURRENT_LIST), (std::vector<std::string>{"ch0", "ch1", "ch2", "ch4"}));
  EXPECT_EQ(Rows(dialog, IDC_INCOMING_LIST), (std::vector<std::string>{"Smile", "Grin", "Blink"}));
  EXPECT_TRUE(Rows(dialog, IDC_LINK_LIST).empty());
  EXPECT_EQ(Button(dialog, IDC_LINK_CHANNELS).tooltip, "Link Channels");
  EXPECT_EQ(Button(dialog, IDC_LINK_CHANNELS).shownImage, 2);

  // Only a current channel is selected here. The link button needs a row in both lists and
  // otherwise does nothing.
  ASSERT_TRUE(UserAgent::ClickRow(In(dialog, IDC_CURRENT_LIST), 1));
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_LINK_CHANNELS)));
  EXPECT_TRUE(Rows(dialog, IDC_LINK_LIST).empty()) << "no incoming channel selected";
  EXPECT_EQ(mod->linkCount, 0);

  Link(dialog, 1, 1);
  EXPECT_EQ(Rows(dialog, IDC_CURRENT_LIST), (std::vector<std::string>{"ch0", "ch2", "ch4"}));
  EXPECT_EQ(Rows(dialog, IDC_INCOMING_LIST).size(), 3u) << "an incoming channel can be linked again";
  // With ch1 gone, row 0 is ch0; once that is linked, row 0 is ch2. The two calls therefore make
  // ch0 <-> Grin and ch2 <-> Smile.
  Link(dialog, 0, 1);
  Link(dialog, 0, 0);
  EXPECT_EQ(Rows(dialog, IDC_LINK_LIST), (std::vector<std::string>{"ch1 <-> Grin", "ch0 <-> Grin", "ch2 <-> Smile"}));
  EXPECT_EQ(Rows(dialog, IDC_CURRENT_LIST), (std::vector<std::string>{"ch4"}));

  // Removes the middle link. The array must close the gap, so ch2 <-> Smile moves from index 2 to
  // 1, and the linked flag of ch0 is cleared so that it can be linked again.
  ASSERT_TRUE(UserAgent::DoubleClickRow(In(dialog, IDC_LINK_LIST), 1));
  EXPECT_EQ(Rows(dialog, IDC_LINK_LIST), (std::vector<std::string>{"ch1 <-> Grin", "ch2 <-> Smile"}));
  EXPECT_EQ(Rows(dialog, IDC_CURRENT_LIST), (std::vector<std::string>{"ch0", "ch4"})) << "back at its place";
  ASSERT_EQ(mod->linkCount, 2);
  EXPECT_EQ(mod->links[1].current, 2);
  EXPECT_EQ(mod->links[1].incoming, 0);
  EXPECT_EQ(mod->linked[0], 0);

  ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
  EXPECT_EQ(loadDialogWnd, nullptr);
  // Grin carries the value 2 and Smile the value 1, so these keys show that each link took its own
  // incoming channel. ch0 gets nothing, as its link was removed.
  EXPECT_EQ(KeysOf(1, kChanPercent), (std::vector<Key>{{0, 2.0f}}));
  EXPECT_EQ(KeysOf(2, kChanPercent), (std::vector<Key>{{0, 1.0f}}));
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
  EXPECT_TRUE(UserAgent::MessageBoxes().empty());
}

TEST_F(DataDialogs, CancelKeepsTheOptionsForTheNextOpening) {
  HWND dialog = LoadFrom(ThreeChannels());
  ASSERT_NE(dialog, nullptr);
  // These are the settings of a first opening, which the steps below change one by one.
  EXPECT_FALSE(Checked(dialog, IDC_IMPORT_NAMES));
  EXPECT_TRUE(Checked(dialog, IDC_IMPORT_ENTIRE));
  EXPECT_TRUE(Checked(dialog, IDC_KEY_BEZIER));
  EXPECT_EQ(Button(dialog, IDC_IN_TANGENT).flyOffCount, 6);
  EXPECT_EQ(Button(dialog, IDC_IN_TANGENT).images, inTangentImages);
  EXPECT_EQ(Button(dialog, IDC_OUT_TANGENT).images, outTangentImages);

  ASSERT_TRUE(UserAgent::SetChecked(In(dialog, IDC_IMPORT_NAMES), true));
  ASSERT_TRUE(UserAgent::SetChecked(In(dialog, IDC_IMPORT_ENTIRE), false));
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_KEY_LINEAR)));
  ASSERT_TRUE(UserAgent::PickFlyOff(In(dialog, IDC_IN_TANGENT), 3));
  ASSERT_TRUE(UserAgent::PickFlyOff(In(dialog, IDC_OUT_TANGENT), 4));
  // A link is made so that Cancel has something to discard: the options outlive the dialog, but
  // the link does not.
  Link(dialog, 0, 0);
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDCANCEL)));
  EXPECT_EQ(loadDialogWnd, nullptr);
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr) << "nothing is loaded";
  // Unlike the scope in the Save dialog, these options are kept even when the dialog is cancelled.
  // Key type 2 is the Linear choice.
  EXPECT_EQ(mod->importNames, 1);
  EXPECT_EQ(mod->importEntire, 0);
  EXPECT_EQ(mod->recKeyType, 2);
  EXPECT_EQ(mod->recInType, 3);
  EXPECT_EQ(mod->recOutType, 4);

  // A new dialog has to show the stored options, so this checks the way from the module to the
  // controls as the first half checked the way back.
  dialog = LoadFrom(Path("three.bc"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Checked(dialog, IDC_IMPORT_NAMES));
  EXPECT_FALSE(Checked(dialog, IDC_IMPORT_ENTIRE));
  EXPECT_TRUE(Checked(dialog, IDC_KEY_LINEAR));
  EXPECT_FALSE(Checked(dialog, IDC_KEY_BEZIER));
  EXPECT_EQ(Button(dialog, IDC_IN_TANGENT).shownImage, 3);
  EXPECT_EQ(Button(dialog, IDC_OUT_TANGENT).shownImage, 4);
  EXPECT_TRUE(Rows(dialog, IDC_LINK_LIST).empty()) << "links start afresh";
  EXPECT_EQ(mod->linkCount, 0);
  EXPECT_EQ(Rows(dialog, IDC_CURRENT_LIST).size(), 4u);
}

// Each failure while the dialog opens shows its message with its owner and closes it.
TEST_F(DataDialogs, FilesThatCannotBeShownCloseTheDialogWithTheirMessage) {
  struct Case {
    const char* name;
    std::string text;  // none: the file is missing
    const char* message;
    bool ownedByMainWindow;
  };
  // The names match the count of 101, so the file is complete and it is the count that is refused.
  std::string many = "Blendcraft Data\n1.2\n0\n1600\n160\n101\n";
  for (int i = 0; i < 101; ++i) many += "n\n";
  const Case cases[] = {
      {"a missing file", "", "Error Opening File", false},
      {"another kind of file", "hello\n", "File Does not appear to be either Blendcraft or Corvanta", true},
      {"version 1.1", "Blendcraft Data\n1.1\n0\n1600\n160\n1\na\n",
       "File Does not appear to be either Blendcraft or Corvanta", true},
      {"101 channels", many, "Error Reading File", false},
      {"ticks per frame 0", "Blendcraft Data\n1.2\n0\n1600\n0\n1\na\n", "Error Reading File", false},
      {"a name too long", "Blendcraft Data\n1.2\n0\n1600\n160\n1\n" + std::string(257, 'a') + "\n",
       "Error Reading File", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the boxes of the previous case, so that exactly one box can be expected for each
    // file.
    UserAgent::Reset();
    // The file of the previous case must go first, because the missing file case writes none and
    // would otherwise read the old one.
    fs::remove(Path("bad.bc"));
    if (!c.text.empty()) WriteAll(Path("bad.bc"), c.text);
    mod->dataFilePath = Path("bad.bc").string().c_str();
    // Opened directly, without the chooser, so the path set above is used as it is.
    OpenLoadDataDialog(mod);
    EXPECT_EQ(loadDialogWnd, nullptr);
    ASSERT_EQ(UserAgent::MessageBoxes().size(), 1u);
    const auto& box = UserAgent::MessageBoxes()[0];
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, "Blendcraft");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    // A file that is not recognised is reported with the main window as owner. The other errors
    // are reported with the dialog as owner, and its handle is no longer a window by the time it
    // is checked here.
    if (c.ownedByMainWindow) {
      EXPECT_EQ(box.owner, hostMainWnd);
    } else {
      EXPECT_NE(box.owner, nullptr);
      EXPECT_NE(box.owner, hostMainWnd);
      EXPECT_FALSE(IsWindow(box.owner)) << "owned by the dialog, closed since";
    }
    EXPECT_EQ(CustomControlInterfacesHeld(), heldByPanels);
  }
  // The comma makes the write happen before the load. This file has two lines and no records, yet
  // the dialog opens, because the records are not needed until the file is applied.
  HWND channel = (WriteAll(Path("c.rec"), "DEFINITION\nwhatever\n"), LoadFrom(Path("c.rec")));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(Rows(channel, IDC_INCOMING_LIST), (std::vector<std::string>{"Corvanta/Alias Channel"}));
  EXPECT_EQ(mod->fileKind, 1);
}

TEST_F(DataDialogs, AFailedApplyKeepsTheDialogAndIsOneUndoStep) {
  KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 9.0f}});
  KeyWith(1, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 8.0f}});
  // The blocks differ in their second number, 3 in the good one and 4 in the bad one. The failure
  // therefore comes only after the first link has been applied.
  WriteAll(Path("half.bc"), "Blendcraft Data\n1.2\n0\n1600\n160\n2\ngood\nbad\n1\n0 3 1\n0 5 \n1\n0 4 1\n0 6 \n");
  HWND dialog = LoadFrom(Path("half.bc"));
  ASSERT_NE(dialog, nullptr);
  Link(dialog, 0, 0);
  // Row 0 is ch1 here, since the call above took ch0 off the list.
  Link(dialog, 0, 1);
  // Taken before OK, so that the failed load can be seen to add exactly one step.
  int steps = theHold.NumUndoSteps();
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
  ASSERT_NE(LastMessage(), nullptr);
  EXPECT_EQ(LastMessage()->text, "Error Reading File");
  EXPECT_EQ(LastMessage()->caption, "Blendcraft");
  EXPECT_EQ(LastMessage()->owner, hostMainWnd);
  EXPECT_EQ(loadDialogWnd, dialog) << "the dialog stays open with its links";
  EXPECT_EQ(Rows(dialog, IDC_LINK_LIST).size(), 2u);
  // Unlike a channel file, which is checked whole before anything changes, this kind of file is
  // applied link by link. The single undo step is what takes the first link back.
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 5.0f}})) << "the first link was applied";
  EXPECT_EQ(KeysOf(1, kChanPercent), (std::vector<Key>{{0, 8.0f}}));
  ASSERT_EQ(theHold.NumUndoSteps(), steps + 1);
  EXPECT_EQ(theHold.UndoName(), "Load Blendcraft Data");
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 9.0f}}));
}

TEST_F(DataDialogs, AFileGoneBeforeOkIsReportedTwiceAndClosesTheDialog) {
  HWND dialog = LoadFrom(ThreeChannels());
  ASSERT_NE(dialog, nullptr);
  Link(dialog, 0, 0);
  // The dialog has already read the names, but OK opens the file again to get the keys, and that
  // is where it fails.
  fs::remove(Path("three.bc"));
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
  const auto& boxes = UserAgent::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Error Opening File");
  // The failed open is reported with the dialog as owner and the failed load then with the main
  // window. Here the dialog closes, whereas a file that opens but cannot be applied keeps it open.
  EXPECT_EQ(boxes[0].owner, dialog);
  EXPECT_EQ(boxes[1].text, "Error Reading File");
  EXPECT_EQ(boxes[1].owner, hostMainWnd);
  EXPECT_EQ(loadDialogWnd, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(CustomControlInterfacesHeld(), heldByPanels);
}

TEST_F(DataDialogs, ALoadIsOneUndoStepThatUndoRestores) {
  // The pointer is kept because undo must bring back this very controller with both its keys, not
  // a new one with equal keys.
  Control* before = KeyWith(1, kChanPercent, BEZIER_FLOAT_CLASS_ID, {{0, 3.0f}, {160, 4.0f}});
  KeyWith(1, kChanProgression, LININTERP_FLOAT_CLASS_ID, {{0, 100.0f}});
  HWND dialog = LoadFrom(ThreeChannels());
  ASSERT_NE(dialog, nullptr);
  // Links ch1 to Blink, whose single key has the value 3. The key at 160 has to disappear, since
  // the load replaces the keys instead of merging them.
  Link(dialog, 1, 2);
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
  ASSERT_EQ(loadDialogWnd, nullptr);
  EXPECT_EQ(KeysOf(1, kChanPercent), (std::vector<Key>{{0, 3.0f}}));
  // The incoming channel has no Progression keys, and the old ones go too. A channel file, by
  // contrast, leaves Progression alone.
  EXPECT_TRUE(KeysOf(1, kChanProgression).empty());
  EXPECT_EQ(theHold.UndoName(), "Load Blendcraft Data");
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(Ctrl(1, kChanPercent), before);
  EXPECT_EQ(KeysOf(1, kChanPercent), (std::vector<Key>{{0, 3.0f}, {160, 4.0f}}));
  EXPECT_EQ(KeysOf(1, kChanProgression), (std::vector<Key>{{0, 100.0f}}));
}

// A Load records what it replaces once: its undo step is as large for five
// thousand keys as for one.
TEST_F(DataDialogs, ALoadsUndoStepDoesNotGrowWithItsKeys) {
  std::vector<int> sizes;
  for (int count : {1, 5000}) {
    SCOPED_TRACE(count);
    // Both rounds start from the same single key, so the key count in the file is the only
    // difference between the two sizes.
    KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 9.0f}});
    std::string keys;
    // Times rise by 10 and values by 1, so all keys are distinct and the count read back must
    // equal the count written.
    for (int i = 0; i < count; ++i) keys += std::to_string(i * 10) + " " + std::to_string(i) + " ";
    WriteAll(Path("many.bc"), "Blendcraft Data\n1.2\n0\n1600\n160\n1\nMany\n1\n0 3 " + std::to_string(count) +
                                  "\n" + keys + "\n");
    HWND dialog = LoadFrom(Path("many.bc"));
    ASSERT_NE(dialog, nullptr);
    Link(dialog, 0, 0);
    ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
    ASSERT_EQ(KeysOf(0, kChanPercent).size(), static_cast<std::size_t>(count));
    EXPECT_EQ(theHold.UndoName(), "Load Blendcraft Data");
    // Measured before Undo, while the load is the latest step. Undo and Redo then show that the
    // small step still restores the old key and all the loaded ones.
    sizes.push_back(theHold.UndoStepSize());
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 9.0f}}));
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(KeysOf(0, kChanPercent).size(), static_cast<std::size_t>(count));
  }
  EXPECT_EQ(sizes[0], sizes[1]);
}

TEST_F(DataDialogs, OkWithoutLinksClosesAndChangesNothing) {
  for (const char* name : {"three.bc", "c.rec"}) {
    SCOPED_TRACE(name);
    // The channel file has a valid record, so it is the lack of links that leaves the channels
    // unchanged.
    if (std::string(name) == "c.rec") WriteAll(Path(name), "DEFINITION\na\nb\n  parameter_vertex( 0, 0, 0, 1 )\n");
    else ThreeChannels();
    HWND dialog = LoadFrom(Path(name));
    ASSERT_NE(dialog, nullptr);
    app->ClearRedraws();
    ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
    EXPECT_EQ(loadDialogWnd, nullptr);
    // Goes over all possible channels, not just the five in use.
    for (int c = 0; c < kMaxChannels; ++c) EXPECT_EQ(Ctrl(c, kChanPercent), nullptr) << c;
    EXPECT_TRUE(UserAgent::MessageBoxes().empty());
  }
}

TEST_F(DataDialogs, AChannelFileLoadsThroughTheDialogWithItsKeyType) {
  WriteAll(Path("c.rec"), "DEFINITION\na\nb\n  parameter_vertex( 0, 0, 0, 0.5 )\n  parameter_vertex( 2, 0, 0, 1 )\n");
  HWND dialog = LoadFrom(Path("c.rec"));
  ASSERT_NE(dialog, nullptr);
  // The key type has to be chosen before OK, which applies the file.
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDC_KEY_TCB)));
  // Row 3 is ch4, as ch3 has no targets and is not listed. The records at frames 0 and 2 become
  // {0, 50} and {320, 100}.
  Link(dialog, 3, 0);
  ASSERT_TRUE(UserAgent::Click(In(dialog, IDOK)));
  EXPECT_EQ(loadDialogWnd, nullptr);
  EXPECT_EQ(ClassOf(4, kChanPercent), TCBINTERP_FLOAT_CLASS_ID);
  EXPECT_EQ(KeysOf(4, kChanPercent), (std::vector<Key>{{0, 50.0f}, {320, 100.0f}}));
  EXPECT_EQ(theHold.UndoName(), "Load Blendcraft Data");
}

TEST_F(DataDialogs, ALoadOfAnotherFileReopensTheDialogOnIt) {
  HWND first = LoadFrom(ThreeChannels("a.bc"));
  ASSERT_NE(first, nullptr);
  Link(first, 0, 2);
  // The handle alone could be that of a rebuilt dialog, so the surviving link is checked as well.
  EXPECT_EQ(LoadFrom(Path("a.bc")), first) << "the same file keeps the open dialog";
  EXPECT_EQ(Rows(first, IDC_LINK_LIST).size(), 1u);

  // Has one channel where the first file had three, so rows or a count left over from the old file
  // would show below.
  WriteAll(Path("b.bc"), "Blendcraft Data\n1.2\n0\n1600\n160\n1\nOnly\n1\n0 3 1\n0 7 \n");
  HWND second = LoadFrom(Path("b.bc"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(Rows(second, IDC_INCOMING_LIST), (std::vector<std::string>{"Only"}));
  EXPECT_TRUE(Rows(second, IDC_LINK_LIST).empty());
  EXPECT_EQ(mod->incomingCount, 1);
  Link(second, 0, 0);
  ASSERT_TRUE(UserAgent::Click(In(second, IDOK)));
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 7.0f}}));

  UserAgent::QueueFileCancel();
  // The command is sent directly because LoadFrom would queue a path, and here the chooser must
  // meet the cancel. The dialog was closed by OK above, so a null handle means that none was
  // opened.
  ASSERT_TRUE(UserAgent::InvokeCommand(In(Params(), IDC_LOAD)));
  EXPECT_EQ(loadDialogWnd, nullptr) << "a cancelled chooser opens nothing";
}

TEST_F(DataDialogs, TheHiddenButtonsAreForScriptsOnly) {
  // Click and RightClick act as a person would and refuse hidden controls, while the Invoke calls
  // used elsewhere reach them as a script does.
  EXPECT_FALSE(UserAgent::Click(In(Params(), IDC_LOAD))) << "a person cannot reach the hidden Load button";
  EXPECT_FALSE(UserAgent::RightClick(In(Params(), IDC_SAVE)));
  EXPECT_FALSE(UserAgent::InvokeCommand(nullptr));
  // A null handle and a made-up one must both be refused with a false result, and neither may open
  // a dialog.
  EXPECT_FALSE(UserAgent::InvokeContextMenu(reinterpret_cast<HWND>(0x1234)));
  EXPECT_EQ(saveDialogWnd, nullptr);
  EXPECT_EQ(loadDialogWnd, nullptr);
}

}  // namespace
