// Cursors, the accelerator switch and the debug log.
#include "UiFixture.h"

namespace ui_test {
namespace {

using HostHelpersTest = UiTest;

// Exercises small host services: stock cursors, a global accelerator switch, the debug log, and
// the user agent's text dump and window lookups. The first three cases call free functions and
// read the state back through a matching query. The last two open the controls dialog and examine
// its window tree through UserAgent.
TEST_F(HostHelpersTest, StockCursorsAndSetCursorAnsweringThePrevious) {
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(wait, arrow);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);  // one handle per stock cursor
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
  // Puts a known cursor in place first, because the answer checked next is the cursor being
  // replaced.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
}

TEST_F(HostHelpersTest, AcceleratorsSwitch) {
  DisableAccelerators();
  EXPECT_FALSE(AcceleratorsEnabled());
  EnableAccelerators();
  EXPECT_TRUE(AcceleratorsEnabled());
}

TEST_F(HostHelpersTest, DebugPrintWritesFormattedLines) {
  DebugPrint("Destroy Dialog");
  DebugPrint("channel %d at %.1f\n", 12, 2.5);
  // One entry per call: the first text needs no newline to stand alone, and the newline ending the
  // second is not stored.
  ASSERT_EQ(DebugLog().size(), 2u);
  EXPECT_EQ(DebugLog()[0], "Destroy Dialog");
  EXPECT_EQ(DebugLog()[1], "channel 12 at 2.5");
}

TEST_F(HostHelpersTest, DescribeListsTheTreeReadably) {
  HWND dialog = OpenControls();
  CheckDlgButton(dialog, kCheck, BST_CHECKED);
  std::string text = UserAgent::Describe(dialog);
  EXPECT_NE(text.find("#32770 id=0 \"Controls\""), std::string::npos) << text;
  // The two leading spaces are part of the match, since a control is indented under its dialog.
  EXPECT_NE(text.find("  BUTTON id=400 \"Check\""), std::string::npos) << text;
  EXPECT_NE(text.find("checked"), std::string::npos);
  EXPECT_NE(text.find("\"Hidden\" ("), std::string::npos);
  EXPECT_NE(text.find("hidden"), std::string::npos);
  EXPECT_NE(text.find("bitmap=500"), std::string::npos);
}

TEST_F(HostHelpersTest, FindingWindowsByCaptionAndControlsById) {
  HWND dialog = OpenControls();
  // The page gets the dialog as its parent, so the caption search has to look below the top level
  // while TopLevelWindows still answers the dialog alone.
  HWND page =
      CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kEmptyDialog), dialog, TestDialogProc, 0);
  EXPECT_EQ(UserAgent::FindWindowByCaption("Controls"), dialog);
  EXPECT_EQ(UserAgent::FindWindowByCaption("Page"), page);
  EXPECT_EQ(UserAgent::FindWindowByCaption("Nothing"), nullptr);
  EXPECT_EQ(UserAgent::FindControl(dialog, kCheck), GetDlgItem(dialog, kCheck));
  EXPECT_EQ(UserAgent::FindControl(dialog, 9999), nullptr);
  std::vector<HWND> tops = UserAgent::TopLevelWindows();
  EXPECT_EQ(tops, std::vector<HWND>{dialog});
}

}  // namespace
}  // namespace ui_test
