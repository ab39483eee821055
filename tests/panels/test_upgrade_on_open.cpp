// Opening the panels of a modifier from a scene whose channel blocks have the
// older stored layout: the update window with its progress bar while the blocks
// are converted, and no window when channel 0's block is current.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "PanelFixture.h"
#include "host/ClassDesc.h"
#include "plugin/MorphChannelClassDesc.h"

using namespace paneltest;

namespace {

// Holds the modifier as another dependent would and looks at the screen each time
// the modifier announces a change.
class Watcher : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return 0x7e57; }
  Class_ID ClassID() override { return Class_ID(0x7e57a12, 0x4f1e); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return held; }
  void SetReference(int, RefTargetHandle r) override { held = r; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage message) override {
    if (message == REFMSG_CHANGE && onChange) onChange();
    return REF_SUCCEED;
  }
  RefTargetHandle held = nullptr;
  std::function<void()> onChange;
};

constexpr const char* kUpdateCaption = "Updating Blendcraft File Format";

class UpgradeOnOpen : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    RegisterClassDesc(&morphChannelClassDesc);
    path = ScratchFile("upgrade.scene");
  }
  void TearDown() override {
    PanelTest::TearDown();
    UnregisterClassDesc(&morphChannelClassDesc);
    std::remove(path.c_str());
  }
  // Gives channels from `from` on blocks of the older layout; channel 2 holds two
  // targets, Percent 30 and Min 10. Saves the scene and opens it again, answering
  // the modifier read back.
  MorphChannelMod* SaveAndReopen(int from) {
    for (int c = from; c < kMaxChannels; ++c)
      mod->ReplaceReference(kFirstChannelRef + c, CreateParameterBlock(mod->channelDesc, kNumChannelParams, 0),
                            TRUE);
    GiveTargets(2, 2, "t");
    mod->channelBlock[2]->SetValue(kChanPercent, 0, 30.0f);
    mod->channelBlock[2]->SetValue(kChanMin, 0, 10.0f);
    mod->channelBlock[2]->SetValue(kChanMax, 0, 100.0f);
    mod->channelName[2] = "kept";
    std::string error;
    EXPECT_TRUE(app.SaveScene(path, error)) << error;
    EXPECT_TRUE(app.OpenScene(path, error)) << error;
    node = app.GetScene().FindNode("Blob");
    EXPECT_NE(node, nullptr);
    mod = node ? dynamic_cast<MorphChannelMod*>(node->TopModifier()) : nullptr;
    EXPECT_NE(mod, nullptr);
    return mod;
  }

  std::string path;
};

TEST_F(UpgradeOnOpen, OldBlocksAreConvertedBehindTheUpdateWindow) {
  MorphChannelMod* loaded = SaveAndReopen(0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->channelBlock[0]->GetVersion(), 0u);
  ASSERT_EQ(loaded->channelBlock[2]->GetVersion(), 0u);

  std::optional<UserAgent::WindowView> window;
  auto* watcher = new Watcher();
  watcher->MakeRefByID(FOREVER, 0, loaded);
  watcher->onChange = [&] {
    HWND update = UserAgent::FindWindowByCaption(kUpdateCaption);
    if (update) window = UserAgent::Snapshot(update);
  };
  Open();

  ASSERT_TRUE(window.has_value()) << "the update window was up while the modifier changed";
  EXPECT_TRUE(window->visible);
  ASSERT_EQ(window->children.size(), 1u);
  const UserAgent::WindowView& bar = window->children[0];
  EXPECT_EQ(bar.className, "msctls_progress32");
  ASSERT_TRUE(bar.progress.has_value());
  EXPECT_EQ(bar.progress->stepMessages, 100);
  EXPECT_EQ(bar.progress->position, 100);
  EXPECT_EQ(bar.progress->max, 100);

  EXPECT_EQ(UserAgent::FindWindowByCaption(kUpdateCaption), nullptr) << "the window is gone";
  EXPECT_EQ(app.RegisteredDialogs().size(), 3u) << "only the three rollups stay registered";
  for (int c = 0; c < kMaxChannels; ++c) EXPECT_EQ(loaded->channelBlock[c]->GetVersion(), 112u) << c;
  EXPECT_EQ(IntAt(loaded->channelBlock[2], kChanTargetCount), 2);
  // The rollups show the converted blocks.
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(2)).value, 30.0f);
  EXPECT_EQ(Spinner(Params(), RowPercentSpinId(2)).min, 10.0f);
  EXPECT_EQ(RowNames()[2], "kept");
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(2))));
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), (std::vector<std::string>{"t0", "t1"}));

  // Opening the panels again shows no window: every block is current now.
  window.reset();
  Close();
  Open();
  EXPECT_FALSE(window.has_value());
  watcher->DeleteThis();
}

TEST_F(UpgradeOnOpen, ACurrentFirstBlockOpensWithoutTheWindow) {
  MorphChannelMod* loaded = SaveAndReopen(1);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->channelBlock[0]->GetVersion(), 112u);
  bool shown = false;
  auto* watcher = new Watcher();
  watcher->MakeRefByID(FOREVER, 0, loaded);
  watcher->onChange = [&] { shown = shown || UserAgent::FindWindowByCaption(kUpdateCaption) != nullptr; };
  Open();
  EXPECT_FALSE(shown);
  EXPECT_EQ(loaded->channelBlock[2]->GetVersion(), 0u) << "only channel 0's block decides";
  EXPECT_EQ(app.Panel().Rollups().size(), 3u);
  watcher->DeleteThis();
}

}  // namespace
