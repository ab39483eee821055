// The rollups' commands that lead elsewhere: the Set Keys dialog on a right click of
// Keys, the hidden Save and Load commands and the Save button's context menu, the
// modeless dialogs closed with the panels, target picking and compound targets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "plugin/PanelState.h"

using namespace paneltest;

namespace {

constexpr const char* kSetKeys = "Set Keys";
constexpr const char* kSaveData = "Save Blendcraft Animation Data";
constexpr const char* kLoadData = "Load Blendcraft Animation Data";

class PanelCommands : public PanelTest {
 protected:
  void TearDown() override {
    PanelTest::TearDown();
    if (!dataPath.empty()) std::remove(dataPath.c_str());
  }
  // Top-level windows showing this caption.
  int Windows(const std::string& caption) {
    int n = 0;
    for (HWND w : UserAgent::TopLevelWindows())
      if (auto v = UserAgent::Snapshot(w); v && v->text == caption) ++n;
    return n;
  }
  HWND Window(const std::string& caption) { return UserAgent::FindWindowByCaption(caption); }
  bool Registered(HWND w) { return app.RegisteredDialogs().count(w) > 0; }

  std::string dataPath;
};

TEST_F(PanelCommands, RightClickOnKeysOpensOneSetKeysDialogOverTheMainWindow) {
  Open();
  ASSERT_TRUE(UserAgent::RightClick(In(Params(), IDC_KEYS)));
  HWND dialog = Window(kSetKeys);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(UserAgent::Snapshot(dialog)->visible);
  EXPECT_EQ(GetParent(dialog), app.HostMainWindow());
  EXPECT_TRUE(Registered(dialog));
  EXPECT_EQ(mod->channelBlock[0]->GetController(kChanPercent), nullptr) << "a right click creates no keys";

  ASSERT_TRUE(UserAgent::RightClick(In(Params(), IDC_KEYS)));
  EXPECT_EQ(Windows(kSetKeys), 1) << "a second right click opens no second dialog";
  EXPECT_EQ(Window(kSetKeys), dialog);
}

// The panels close every open modeless dialog with them, and the next panels can
// open new ones.
TEST_F(PanelCommands, ClosingThePanelsClosesTheOpenDialogs) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Open();
    ASSERT_TRUE(UserAgent::RightClick(In(Params(), IDC_KEYS)));
    ASSERT_TRUE(UserAgent::InvokeContextMenu(In(Params(), IDC_SAVE)));
    HWND keys = Window(kSetKeys);
    HWND save = Window(kSaveData);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(Registered(keys));
    EXPECT_TRUE(Registered(save));

    Close();
    EXPECT_FALSE(IsWindow(keys));
    EXPECT_FALSE(IsWindow(save));
    EXPECT_EQ(setKeysDialogWnd, nullptr);
    EXPECT_EQ(saveDialogWnd, nullptr);
    EXPECT_TRUE(app.RegisteredDialogs().empty());
  }
}

TEST_F(PanelCommands, TheSaveButtonsContextMenuOpensTheSaveDialogOnce) {
  Open();
  ASSERT_TRUE(UserAgent::InvokeContextMenu(In(Params(), IDC_LOAD)));
  ASSERT_TRUE(UserAgent::InvokeContextMenu(In(Params(), IDC_KEYS)));
  EXPECT_EQ(Windows(kSaveData), 0) << "only the Save button has the menu";
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(UserAgent::InvokeContextMenu(In(Params(), IDC_SAVE)));
  EXPECT_EQ(Windows(kSaveData), 1);
  EXPECT_TRUE(Registered(Window(kSaveData)));
  EXPECT_FALSE(View(Params(), IDC_SAVE).visible) << "the button itself stays hidden";
}

// Save asks for a file and writes the keyed channels; Load asks for one and opens
// the Load dialog on it, and nothing when the person cancels.
TEST_F(PanelCommands, TheHiddenSaveAndLoadCommandsWork) {
  GiveTargets(0, 1, "t");
  mod->channelName[0] = "smile";
  Open();
  app.SetTime(800);
  ASSERT_TRUE(UserAgent::PressButton(In(Params(), IDC_KEYS)));
  dataPath = ScratchFile("commands.bc");
  std::remove(dataPath.c_str());

  UserAgent::QueueFilePath(dataPath);
  ASSERT_TRUE(UserAgent::InvokeCommand(In(Params(), IDC_SAVE)));
  ASSERT_FALSE(UserAgent::FileDialogRequests().empty());
  EXPECT_TRUE(UserAgent::FileDialogRequests().back().save);
  std::FILE* written = std::fopen(dataPath.c_str(), "rb");
  ASSERT_NE(written, nullptr) << "the file was written";
  char first[32] = {};
  EXPECT_NE(std::fgets(first, sizeof first, written), nullptr);
  std::fclose(written);
  EXPECT_EQ(std::string(first).substr(0, 15), "Blendcraft Data");

  UserAgent::QueueFileCancel();
  ASSERT_TRUE(UserAgent::InvokeCommand(In(Params(), IDC_LOAD)));
  EXPECT_FALSE(UserAgent::FileDialogRequests().back().save);
  EXPECT_EQ(Windows(kLoadData), 0) << "cancelled: no dialog";

  UserAgent::QueueFilePath(dataPath);
  ASSERT_TRUE(UserAgent::InvokeCommand(In(Params(), IDC_LOAD)));
  EXPECT_EQ(std::string(mod->dataFilePath.data()), dataPath);
  HWND load = Window(kLoadData);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(GetParent(load), app.HostMainWindow());

  Close();
  EXPECT_FALSE(IsWindow(load));
  EXPECT_EQ(loadDialogWnd, nullptr);
}

// Pick starts the host's pick mode for the current channel; a pick on a node with
// as many vertices as the modifier's input adds it as the next target.
TEST_F(PanelCommands, PickAddsThePickedNodeAsTheNextTarget) {
  SceneNode* other = app.GetScene().CreateNode("Other", new PlaneObject());
  mod->mainBlock->SetValue(kMainNumChannels, 0, 5);
  Open();
  app.DrawViews(0);
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(4))));
  ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_PICK_TARGET)));
  EXPECT_NE(app.ActivePickMode(), nullptr);
  EXPECT_TRUE(Button(Channel(), IDC_PICK_TARGET).checked) << "shown pressed while picking";
  EXPECT_EQ(app.PickNode(node), PickOutcome::kNotHit) << "the edited node is refused";
  EXPECT_EQ(app.PickNode(other), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(app.ActivePickMode(), nullptr);
  EXPECT_FALSE(Button(Channel(), IDC_PICK_TARGET).checked);
  EXPECT_EQ(IntAt(mod->channelBlock[4], kChanTargetCount), 1);
  EXPECT_EQ(mod->channels[4].target[0], other->GetObjectRef());
  app.DrawViews(0);
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), (std::vector<std::string>{"Other"}));
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "Other");
}

TEST_F(PanelCommands, PlusAddsACompoundTargetShownAtOnce) {
  Open();
  app.DrawViews(0);
  ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_COMPOUND_TARGET)));
  EXPECT_EQ(IntAt(mod->channelBlock[0], kChanTargetCount), 1);
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), (std::vector<std::string>{"Compound Target"}));
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "Unnamed");
  EXPECT_EQ(RowNames()[0], "Unnamed");
  EXPECT_EQ(Spinner(Channel(), IDC_PROGRESSION_SPIN).max, 100.0f);
}

}  // namespace
