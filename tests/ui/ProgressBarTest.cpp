// The progress bar made with CreateWindowExA: range, step, position and the
// count of messages it received.
#include "UiFixture.h"

namespace ui_test {
namespace {

using ProgressBarTest = UiTest;

TEST_F(ProgressBarTest, HundredStepsOverARangeOfHundredEndAtTheTop) {
  HWND dialog = OpenControls();
  HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 35, 25,
                             180, 15, dialog, nullptr, TestInstance(), nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetParent(bar), dialog);
  RECT r;
  GetClientRect(bar, &r);
  EXPECT_EQ(r.right, 180);
  EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 1, 0), 10);  // answers the previous step
  SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(SendMessageA(bar, PBM_STEPIT, 0, 0), i);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
  auto view = UserAgent::Snapshot(bar);
  ASSERT_TRUE(view && view->progress);
  EXPECT_EQ(view->progress->stepMessages, 100);
  EXPECT_EQ(view->progress->messages, 104);
  EXPECT_EQ(view->progress->position, 100);
}

TEST_F(ProgressBarTest, PositionsStayInTheRangeAndStepsPastTheEndWrap) {
  HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr,
                             nullptr, nullptr);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int position;
  } steps[] = {
      {PBM_SETRANGE, 0, MAKELPARAM(10, 20), 10},  // the position is pulled into the new range
      {PBM_SETPOS, 25, 0, 20},
      {PBM_SETPOS, 5, 0, 10},
      {PBM_DELTAPOS, 4, 0, 14},
      {PBM_SETSTEP, 4, 0, 14},
      {PBM_STEPIT, 0, 0, 18},
      {PBM_STEPIT, 0, 0, 12},  // 22 is past 20: starts over from the bottom
  };
  for (const Case& s : steps) {
    SendMessageA(bar, s.message, s.wParam, s.lParam);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), s.position) << "after message " << s.message;
  }
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 10);
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 20);
}

}  // namespace
}  // namespace ui_test
