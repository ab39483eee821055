// The main window and the command panel: rollups made from a module's dialog
// templates, stacked in order, opened and closed, and removed.
#include <gtest/gtest.h>

#include "app/hostapp/HostApp.h"
#include "host/win/Resource.h"

namespace {

// Two small dialog templates and a logging dialog procedure stand in for a real module. The
// fixture binds the templates to an instance handle, the tests ask the host for rollups by that
// handle and a template number, and the resulting windows are checked by handle, visibility, title
// and rectangle. The last test needs no templates, as it looks only at the main window's lifetime.
const DialogControl kButton[] = {{"BUTTON", "Press", 1001, WS_CHILD | WS_VISIBLE, 4, 4, 50, 14}};
const DialogTemplate kTemplates[] = {
    {500, "", WS_CHILD | WS_VISIBLE, 0, 0, 108, 60, "MS Sans Serif", 8, kButton, 1},
    {501, "", WS_CHILD | WS_VISIBLE, 0, 0, 108, 30, "MS Sans Serif", 8, kButton, 1},
};
// The 2 is the number of entries in kTemplates and has to change with it.
const ModuleResources kResources = {kTemplates, 2, nullptr, 0, nullptr};

// The messages the page's procedure saw, with WM_INITDIALOG's parameter.
struct PageLog {
  // Static because the dialog procedure is a free function with no object to write to. The values
  // therefore outlast a test, and SetUp sets the count back to 0.
  static inline int inits = 0;
  static inline LPARAM initParam = 0;
};

INT_PTR PageProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ++PageLog::inits;
    PageLog::initParam = lParam;
    return TRUE;
  }
  // FALSE leaves every other message to the dialog's default handling.
  return FALSE;
}

class CommandPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any rollup is added, since the templates are looked up through this
    // instance.
    BindModuleResources(instance, &kResources);
    PageLog::inits = 0;
  }
  RECT Rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }
  static inline char token = 0;
  // The address of a static byte makes a handle that is not null and that no other object shares.
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&token);
  HostApp app;
};

TEST_F(CommandPanelTest, TheMainWindowHoldsThePanel) {
  HWND main = app.HostMainWindow();
  ASSERT_TRUE(IsWindow(main));
  char text[32] = {};
  GetWindowTextA(main, text, sizeof(text));
  EXPECT_STREQ(text, "Blendcraft");
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(GetParent(app.Panel().PanelWindow()), main);
}

TEST_F(CommandPanelTest, RollupsAreMadeFromTheTemplateAndStackedInOrder) {
  HWND first = app.HostAddRollup(instance, 500, PageProc, "Parameters", 42, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(PageLog::inits, 1);
  // The 42 given to HostAddRollup arrives as the lParam of WM_INITDIALOG, which is how a page gets
  // at its owner's data.
  EXPECT_EQ(PageLog::initParam, 42);
  EXPECT_NE(GetDlgItem(first, 1001), nullptr);
  HWND second = app.HostAddRollup(instance, 501, PageProc, "About", 7, APPENDROLL_CLOSED);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_FALSE(IsWindowVisible(second)) << "a rollup added closed shows only its title";

  const auto& rollups = app.Panel().Rollups();
  ASSERT_EQ(rollups.size(), 2u);
  EXPECT_EQ(rollups[0].title, "Parameters");
  EXPECT_EQ(rollups[1].title, "About");
  char title[32] = {};
  GetWindowTextA(rollups[0].frame, title, sizeof(title));
  EXPECT_STREQ(title, "Parameters");
  // Frames are stacked without a gap. A closed one is exactly as high as its title, and opening it
  // below must make it higher.
  EXPECT_EQ(Rect(rollups[1].frame).top, Rect(rollups[0].frame).bottom);
  EXPECT_EQ(Rect(rollups[1].frame).bottom - Rect(rollups[1].frame).top, CommandPanel::kTitleHeight);

  ASSERT_TRUE(app.Panel().SetRollupOpen(second, true));
  EXPECT_TRUE(IsWindowVisible(second));
  EXPECT_GT(Rect(rollups[1].frame).bottom - Rect(rollups[1].frame).top, CommandPanel::kTitleHeight);
}

TEST_F(CommandPanelTest, DeletingARollupDestroysItAndMovesTheOthersUp) {
  HWND first = app.HostAddRollup(instance, 500, PageProc, "One", 0, 0);
  HWND second = app.HostAddRollup(instance, 501, PageProc, "Two", 0, 0);
  // Kept so that the second rollup can be shown to take over the exact place of the deleted one.
  LONG top = Rect(app.Panel().Rollups()[0].frame).top;
  app.HostDeleteRollup(first);
  EXPECT_FALSE(IsWindow(first));
  ASSERT_EQ(app.Panel().Rollups().size(), 1u);
  EXPECT_EQ(app.Panel().Rollups()[0].page, second);
  EXPECT_EQ(Rect(app.Panel().Rollups()[0].frame).top, top);
  // Deleting a page that is already gone, or null, has no effect on the rollups that remain.
  app.HostDeleteRollup(first);
  app.HostDeleteRollup(nullptr);
  EXPECT_EQ(app.Panel().Rollups().size(), 1u);
}

TEST_F(CommandPanelTest, AMissingTemplateMakesNoRollup) {
  // Number 999 is in no template, and the null instance has no resources bound to it. Both calls
  // fail before a page gets WM_INITDIALOG, so the count stays 0.
  EXPECT_EQ(app.HostAddRollup(instance, 999, PageProc, "None", 0, 0), nullptr);
  EXPECT_EQ(app.HostAddRollup(nullptr, 500, PageProc, "None", 0, 0), nullptr);
  EXPECT_TRUE(app.Panel().Rollups().empty());
  EXPECT_EQ(PageLog::inits, 0);
}

TEST(CommandPanelLifetime, TheHostsWindowsGoWithIt) {
  HWND main = nullptr;
  {
    // The inner block ends the host's life while the handle outside it can still be checked.
    HostApp app;
    main = app.HostMainWindow();
    EXPECT_TRUE(IsWindow(main));
  }
  EXPECT_FALSE(IsWindow(main));
}

}  // namespace
