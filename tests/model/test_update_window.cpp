// The update window of dialog 228 as the Parameters rollup opens it over the host's
// main window: its progress bar, the conversion inside its initialisation, and the
// host calls around it; and the view redraw that changing operations end with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hostapp/HostApp.h"
#include "host/win/UserAgent.h"
#include "host/win/WinUser.h"
#include "ModelFixture.h"
#include "model/UpdateWindow.h"
#include "plugin/PanelState.h"
#include "plugin/MorphChannelClassDesc.h"

using namespace modeltest;

namespace {

class UpdateWindow : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    instance = StartModule();
    hostInterface = &app;
    hostMainWnd = app.HostMainWindow();
    UserAgent::Reset();
  }
  void TearDown() override {
    hostInterface = nullptr;
    hostMainWnd = nullptr;
    paramsRollupWnd = nullptr;
    ModelTest::TearDown();
  }
  INT_PTR Open(MorphChannelMod* m) {
    return DialogBoxParamA(instance, MAKEINTRESOURCE(228), hostMainWnd, UpdateWindowProc,
                           reinterpret_cast<LPARAM>(m));
  }

  HostApp app;
  HINSTANCE instance = nullptr;
};

// The old blocks come from a scene file, as a scene of the earlier layout holds them.
TEST_F(UpdateWindow, ConvertsEveryBlockWhileTheBarStepsOncePerChannel) {
  Registered modClass(&morphChannelClassDesc);
  HolderDesc holderDesc;
  Registered holderClass(&holderDesc);
  MakeOldBlocks(mod);
  Holder* material = Watch(mod->channelBlock[3]);
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {mod, material}, error)) << error;
  std::vector<RefTargetHandle> loaded;
  ASSERT_TRUE(LoadSceneBytes(bytes, loaded, error)) << error;
  auto* back = static_cast<MorphChannelMod*>(loaded[0]);
  auto* materialBack = static_cast<Holder*>(loaded[1]);
  holders.push_back(materialBack);
  ASSERT_EQ(back->channelBlock[0]->GetVersion(), 0u);
  Control* percent3 = back->channelBlock[3]->GetController(kChanPercent);
  app.SetTime(960);
  app.ClearRedraws();

  // The modifier's closing change notification is the last message before the
  // window ends: look at the window and its bar at each, keeping the last look.
  bool seen = false;
  std::optional<UserAgent::WindowView> window;
  std::optional<UserAgent::WindowView> bar;
  bool registered = false;
  Holder* node = Watch(back);
  node->onMessage = [&](RefMessage m) {
    if (m != REFMSG_CHANGE || !updateDialogWnd) return;
    seen = true;
    window = UserAgent::Snapshot(updateDialogWnd);
    bar = UserAgent::Snapshot(updateProgressWnd);
    registered = app.RegisteredDialogs().count(updateDialogWnd) > 0;
  };

  EXPECT_EQ(Open(back), 0);

  ASSERT_TRUE(seen);
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->text, "Updating Blendcraft File Format");
  EXPECT_TRUE(window->visible);
  EXPECT_TRUE(registered);
  ASSERT_TRUE(bar.has_value());
  ASSERT_TRUE(bar->progress.has_value());
  EXPECT_EQ(bar->className, "msctls_progress32");
  EXPECT_EQ(bar->style, 0x50800000u);
  EXPECT_EQ(bar->progress->stepMessages, 100);
  EXPECT_EQ(bar->progress->min, 0);
  EXPECT_EQ(bar->progress->max, 100);
  EXPECT_EQ(bar->progress->step, 1);
  EXPECT_EQ(bar->progress->position, 100);
  EXPECT_EQ(bar->rect.right - bar->rect.left, 180);
  EXPECT_EQ(bar->rect.bottom - bar->rect.top, 15);

  // Afterwards: the window is gone, unregistered, and its handles cleared.
  EXPECT_EQ(updateDialogWnd, nullptr);
  EXPECT_EQ(updateProgressWnd, nullptr);
  EXPECT_TRUE(app.RegisteredDialogs().empty());
  for (int c = 0; c < kMaxChannels; ++c) EXPECT_EQ(back->channelBlock[c]->GetVersion(), 112u) << c;
  EXPECT_EQ(materialBack->held, back->channelBlock[3]);
  EXPECT_EQ(back->channelBlock[3]->GetController(kChanPercent), percent3);
  EXPECT_EQ(FloatAt(back->channelBlock[3], kChanMin), 10.0f);
  ASSERT_FALSE(app.Redraws().empty());
  EXPECT_EQ(app.Redraws().back(), (RedrawRecord{960, 8}));
  // The loaded modifier goes first; its watcher's slot is cleared as it goes.
  back->DeleteThis();
}

TEST_F(UpdateWindow, MessagesBeforeInitialisationAreIgnored) {
  HWND stray = CreateWindowExA(0, "STATIC", "stray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(UpdateWindowProc(stray, WM_DESTROY, 0, 0), FALSE);
  EXPECT_EQ(UpdateWindowProc(stray, WM_COMMAND, 1, 0), FALSE);
  DestroyWindow(stray);
}

TEST_F(UpdateWindow, ConversionWithoutTheWindowStillConverts) {
  mod->ReplaceReference(kFirstChannelRef, CreateParameterBlock(mod->channelDesc, 33, 0), TRUE);
  mod->UpgradeChannelBlocks();
  EXPECT_EQ(mod->channelBlock[0]->GetVersion(), 112u);
}

TEST_F(UpdateWindow, ViewRedrawOnlyWhileThePanelsAreOpen) {
  app.SetTime(320);
  app.ClearRedraws();
  mod->ResetChannel(0);
  EXPECT_TRUE(app.Redraws().empty()) << "panels closed";
  HWND rollup = CreateWindowExA(0, "STATIC", "Parameters", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance,
                                nullptr);
  ASSERT_NE(rollup, nullptr);
  paramsRollupWnd = rollup;
  mod->ResetChannel(0);
  ASSERT_EQ(app.Redraws().size(), 1u);
  EXPECT_EQ(app.Redraws().back(), (RedrawRecord{320, 8}));
  DestroyWindow(rollup);
}

}  // namespace
