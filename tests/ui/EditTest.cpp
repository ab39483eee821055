// Edits: EN_CHANGE on every change of text, and the focus notifications.
#include "UiFixture.h"

namespace ui_test {
namespace {

using EditTest = UiTest;

TEST_F(EditTest, EveryTextChangeNotifiesWhoeverMadeIt) {
  HWND dialog = OpenControls();
  HWND edit = Item(dialog, kName);
  std::string textAtChange;
  // The text is read back during the notification, which proves that the edit already holds the
  // new text when the parent is told.
  recorder.onCommand = [&](HWND window, WPARAM wParam, LPARAM) {
    // The low word names the control and the high word the event. Typing also moves the focus, so
    // other codes from the same edit must be passed over.
    if (LOWORD(wParam) == kName && HIWORD(wParam) == EN_CHANGE) {
      char text[64];
      GetDlgItemTextA(window, kName, text, sizeof text);
      textAtChange = text;
    }
  };
  struct Case {
    const char* how;
    std::function<void()> change;
    const char* text;
  } cases[] = {
      {"SetWindowTextA", [&] { SetWindowTextA(edit, "one"); }, "one"},
      {"SetDlgItemTextA", [&] { SetDlgItemTextA(dialog, kName, "two"); }, "two"},
      {"WM_SETTEXT", [&] { SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("three")); },
       "three"},
      {"the same text again", [&] { SetWindowTextA(edit, "three"); }, "three"},
      {"typing", [&] { EXPECT_TRUE(UserAgent::TypeText(edit, "four")); }, "four"},
      {"typing nothing", [&] { EXPECT_TRUE(UserAgent::TypeText(edit, "")); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    recorder.messages.clear();
    // No case expects this text, so a value left from the previous case cannot hide a missing
    // notification.
    textAtChange = "unset";
    c.change();
    std::vector<WORD> codes = recorder.Commands(kName);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 1);
    EXPECT_EQ(textAtChange, c.text);
  }
}

TEST_F(EditTest, FocusMovesWithKillFocusBeforeSetFocus) {
  HWND dialog = OpenControls();
  HWND edit = Item(dialog, kName);
  // The dialog opens with the focus on its first tab stop. Starting from no focus leaves the
  // edit's own notification as the sole command.
  SetFocus(nullptr);
  recorder.messages.clear();
  EXPECT_TRUE(UserAgent::Focus(edit));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(recorder.Commands(kName), std::vector<WORD>{EN_SETFOCUS});
  EXPECT_TRUE(UserAgent::Focus(edit));  // already there: nothing new
  EXPECT_EQ(recorder.Commands(kName).size(), 1u);
  EXPECT_TRUE(UserAgent::Click(Item(dialog, kCheck)));  // a click takes the focus along
  EXPECT_EQ(GetFocus(), Item(dialog, kCheck));
  std::vector<Received> commands = recorder.Of(WM_COMMAND);
  // Asserted because entries 1 and 2 are read next. The three are the edit gaining the focus, the
  // edit losing it, and the click, so a parent can take over the edited text before it handles the
  // button.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[1].wParam, MAKEWPARAM(kName, EN_KILLFOCUS));
  EXPECT_EQ(commands[2].wParam, MAKEWPARAM(kCheck, BN_CLICKED));
}

TEST_F(EditTest, FocusLeavesAnEditThatIsHiddenDisabledOrDestroyed) {
  struct Case {
    const char* how;
    std::function<void(HWND dialog, HWND edit)> act;
  } cases[] = {
      {"hidden", [](HWND, HWND edit) { ShowWindow(edit, SW_HIDE); }},
      {"disabled", [](HWND, HWND edit) { EnableWindow(edit, FALSE); }},
      {"dialog hidden", [](HWND dialog, HWND) { ShowWindow(dialog, SW_HIDE); }},
      {"dialog destroyed", [](HWND dialog, HWND) { DestroyWindow(dialog); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND dialog = OpenControls();
    HWND edit = Item(dialog, kName);
    // Typing puts the focus into the edit. The record is cleared afterwards so that gaining the
    // focus and the text change are not counted.
    ASSERT_TRUE(UserAgent::TypeText(edit, "name"));
    recorder.messages.clear();
    // Hiding or destroying the dialog counts as well as acting on the edit itself: the focus may
    // not stay on a control that can no longer be used.
    c.act(dialog, edit);
    EXPECT_EQ(GetFocus(), nullptr);
    // The parent heard the edit lose the focus before anything was destroyed.
    EXPECT_EQ(recorder.Commands(kName), std::vector<WORD>{EN_KILLFOCUS});
    DestroyWindow(dialog);
  }
}

TEST_F(EditTest, ReadOnlyAndDisabledFieldsRefuseTyping) {
  HWND dialog = OpenControls();
  HWND edit = Item(dialog, kName);
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_EQ(UserAgent::TypeText(edit, "x").reason, "read-only");
  // Read-only is lifted before disabling, so the next refusal can have just one cause.
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  EnableWindow(edit, FALSE);
  EXPECT_EQ(UserAgent::TypeText(edit, "x").reason, "disabled");
  // SetFocus otherwise returns the window that had the focus before, which is the dialog's first
  // tab stop here. Null therefore means the disabled edit was refused.
  EXPECT_EQ(SetFocus(edit), nullptr);
  EXPECT_TRUE(recorder.Commands(kName).empty());
  EXPECT_FALSE(UserAgent::TypeText(Item(dialog, kOk), "x"));
}

TEST_F(EditTest, TypedTextIsCutToTheLimit) {
  HWND dialog = OpenControls();
  HWND edit = Item(dialog, kName);
  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  // Text beyond the limit is dropped without a refusal: with a limit of 3, "abcdef" succeeds and
  // leaves "abc".
  EXPECT_TRUE(UserAgent::TypeText(edit, "abcdef"));
  char text[16];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "abc");
}

}  // namespace
}  // namespace ui_test
