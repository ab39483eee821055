// Window objects: destruction with their children and owned windows, stale
// handles, user data, visibility and enabling, text and relatives.
#include <algorithm>

#include "UiFixture.h"

namespace ui_test {
namespace {

using WindowTest = UiTest;

// A procedure that logs the order of WM_DESTROY and WM_NCDESTROY by window text.
std::vector<std::string>& DestroyLog() {
  // Lives for the whole run and is not cleared by SetUp, so a test that compares the log must
  // clear it first.
  static std::vector<std::string> log;
  return log;
}

LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  char text[32] = "";
  // The text is fetched for these two messages only. In Win32, GetWindowTextA on a window of the
  // same process sends WM_GETTEXT to this very procedure, so an unguarded call would recurse.
  if (message == WM_DESTROY || message == WM_NCDESTROY) GetWindowTextA(window, text, sizeof text);
  if (message == WM_DESTROY) {
    // Children still exist while their parent hears WM_DESTROY.
    DestroyLog().push_back(std::string("destroy ") + text +
                           (GetWindow(window, GW_CHILD) && IsWindow(GetWindow(window, GW_CHILD))
                                ? " with children"
                                : ""));
  }
  if (message == WM_NCDESTROY) DestroyLog().push_back(std::string("gone ") + text);
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND Make(const char* text, DWORD style, HWND parent) {
  // The class is registered once per run, because registering a name twice fails. The flag
  // outlasts a single test, so Make relies on the class surviving UserAgent::Reset. A failed
  // registration leaves the flag false and is tried again on the next call.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA cls{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, "TestLogging"};
    registered = RegisterClassA(&cls) != FALSE;
  }
  return CreateWindowExA(0, "TestLogging", text, style, 0, 0, 10, 10, parent, nullptr, nullptr,
                         nullptr);
}

TEST_F(WindowTest, DestroyingAWindowTakesItsChildrenAndOwnedWindowsFirst) {
  DestroyLog().clear();
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, nullptr);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, top);
  HWND grandchild = Make("grandchild", WS_CHILD | WS_VISIBLE, child);
  // A popup cannot be owned by a child window, so the owner becomes the top-level window above it,
  // as the GW_OWNER check below confirms.
  HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, child);  // owned by child's top-level window
  ASSERT_TRUE(top && child && grandchild && owned);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);

  EXPECT_TRUE(DestroyWindow(top));
  // The owned popup goes through both messages before its owner hears anything. Within the tree,
  // WM_DESTROY then runs from parent to child and WM_NCDESTROY from child to parent, so "top" is
  // first to be told and last to go. The grandchild has no suffix because it has no children.
  std::vector<std::string> expected = {"destroy owned",
                                       "gone owned",
                                       "destroy top with children",
                                       "destroy child with children",
                                       "destroy grandchild",
                                       "gone grandchild",
                                       "gone child",
                                       "gone top"};
  EXPECT_EQ(DestroyLog(), expected);
  for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, OwnedDialogIsDestroyedWithItsOwner) {
  HWND owner = Make("main", WS_POPUP | WS_VISIBLE, nullptr);
  HWND dialog = OpenControls(owner);
  HWND check = Item(dialog, kCheck);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(check));
  // Only the dialog uses the recording procedure; the owner logs elsewhere. A count of one
  // therefore means the dialog heard WM_DESTROY exactly once.
  EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
}

TEST_F(WindowTest, CallsOnADestroyedHandleFailSafely) {
  HWND dialog = OpenControls();
  HWND check = Item(dialog, kCheck);
  DestroyWindow(dialog);
  char text[8] = "x";
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(DestroyWindow(dialog));
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(GetWindowTextA(check, text, sizeof text), 0);
  EXPECT_FALSE(SetWindowTextA(check, "y"));
  EXPECT_FALSE(ShowWindow(check, SW_SHOW));
  EXPECT_FALSE(IsWindowVisible(check));
  EXPECT_FALSE(GetWindowRect(check, &r));
  // While the dialog lived this slot held 1234, so 0 shows that its user data is no longer
  // reachable through the handle.
  EXPECT_EQ(GetWindowLongA(dialog, GWL_USERDATA), 0);
  EXPECT_EQ(SetWindowLongA(dialog, GWL_USERDATA, 5), 0);
  EXPECT_EQ(GetDlgItem(dialog, kCheck), nullptr);
  EXPECT_FALSE(CheckDlgButton(dialog, kCheck, BST_CHECKED));
  EXPECT_EQ(SetFocus(check), nullptr);
  EXPECT_FALSE(EndDialog(dialog, 1));
  EXPECT_FALSE(UserAgent::Click(check));
  // The result of Click works both as a truth value and as a carrier of the reason for refusal.
  EXPECT_EQ(UserAgent::Click(check).reason, "no such window");
  EXPECT_FALSE(UserAgent::Snapshot(dialog));
  // A made-up value is as unknown as a stale one.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1)));
}

TEST_F(WindowTest, DestroyingTheWindowFromItsOwnCommandIsSafe) {
  HWND dialog = OpenControls();
  // The hook destroys the dialog, and with it the clicked button, while Click is still delivering
  // the command. Click must still report success afterwards without needing the window.
  recorder.onCommand = [](HWND window, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == IDOK) DestroyWindow(window);
  };
  EXPECT_TRUE(UserAgent::Click(Item(dialog, kOk)));
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(WindowTest, UserDataAndLongValues) {
  HWND dialog = OpenControls();
  // The address is narrowed to LONG, so the checks compare the narrowed value and not necessarily
  // the whole pointer.
  LONG pointerSized = static_cast<LONG>(reinterpret_cast<std::intptr_t>(&recorder));
  // SetWindowLongA returns the previous value, here the 1234 that OpenControls passed and
  // TestDialogProc stored at WM_INITDIALOG.
  EXPECT_EQ(SetWindowLongA(dialog, GWL_USERDATA, pointerSized), 1234);
  EXPECT_EQ(GetWindowLongA(dialog, GWL_USERDATA), pointerSized);
  EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongA(dialog, GWL_HINSTANCE)), TestInstance());
  EXPECT_EQ(GetWindowLongA(Item(dialog, kCheck), GWL_ID), kCheck);
  EXPECT_EQ(GetDlgCtrlID(Item(dialog, kCheck)), kCheck);
  EXPECT_NE(GetWindowLongA(dialog, GWL_STYLE) & WS_CAPTION, 0);
  // An index that is not known reads as 0.
  EXPECT_EQ(GetWindowLongA(dialog, 12345), 0);
}

TEST_F(WindowTest, VisibilityAndEnablingFollowTheParent) {
  HWND dialog = OpenControls();
  HWND check = Item(dialog, kCheck);
  EXPECT_TRUE(IsWindowVisible(check));
  EXPECT_TRUE(ShowWindow(dialog, SW_HIDE));  // answers the earlier visibility
  // The check box keeps its own WS_VISIBLE style, but IsWindowVisible also looks at the ancestors.
  EXPECT_FALSE(IsWindowVisible(check));
  EXPECT_EQ(UserAgent::Click(check).reason, "inside a hidden window");
  ShowWindow(dialog, SW_SHOW);
  // EnableWindow answers whether the window was disabled before, so FALSE here is not a failure.
  EXPECT_FALSE(EnableWindow(dialog, FALSE));  // was enabled
  EXPECT_TRUE(IsWindowEnabled(check));        // its own state is unchanged
  // Unlike IsWindowEnabled, Click also takes the parent's state into account, so it refuses a
  // control that is itself enabled.
  EXPECT_EQ(UserAgent::Click(check).reason, "inside a disabled window");
  EXPECT_TRUE(EnableWindow(dialog, TRUE));  // was disabled
  EXPECT_TRUE(UserAgent::Click(check));
}

TEST_F(WindowTest, TextAndRelatives) {
  HWND dialog = OpenControls();
  HWND check = Item(dialog, kCheck);
  char small[4];
  // Four bytes hold three characters and the terminator, and the count returned leaves the
  // terminator out. GetWindowTextLengthA below still gives the full 5 of "Check".
  EXPECT_EQ(GetWindowTextA(check, small, sizeof small), 3);
  EXPECT_STREQ(small, "Che");  // cut to the buffer and always ended
  EXPECT_EQ(GetWindowTextLengthA(check), 5);
  EXPECT_TRUE(SetDlgItemTextA(dialog, kCheck, "Other"));
  char text[16];
  EXPECT_EQ(GetDlgItemTextA(dialog, kCheck, text, sizeof text), 5u);
  EXPECT_STREQ(text, "Other");
  // An unknown id must also empty the buffer, which still held "Other" from the call before.
  EXPECT_EQ(GetDlgItemTextA(dialog, 9999, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetParent(check), dialog);
  // The dialog was opened without an owner. GetParent on an owned popup would give the owner in
  // Win32.
  EXPECT_EQ(GetParent(dialog), nullptr);
  char cls[16];
  GetClassNameA(check, cls, sizeof cls);
  EXPECT_STREQ(cls, "BUTTON");
  // With TRUE the value is written as signed, giving "-12". Read back as signed it succeeds; read
  // as unsigned, the minus sign makes the conversion fail, which shows only in ok.
  EXPECT_TRUE(SetDlgItemInt(dialog, kName, static_cast<UINT>(-12), TRUE));
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, kName, &ok, TRUE)), -12);
  EXPECT_TRUE(ok);
  GetDlgItemInt(dialog, kName, &ok, FALSE);
  EXPECT_FALSE(ok);
}

TEST_F(WindowTest, ActiveWindowFollowsShowingAndFallsBackToTheOwner) {
  HWND owner = Make("main", WS_POPUP | WS_VISIBLE, nullptr);
  EXPECT_EQ(GetActiveWindow(), owner);
  HWND dialog = OpenControls(owner);
  EXPECT_EQ(GetActiveWindow(), dialog);
  DestroyWindow(dialog);
  // Destroying the active dialog hands activation back to its owner and does not leave it empty.
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(WindowTest, CenterWindowCentresOverTheParent) {
  // The owner spans 100 to 500 across and 100 to 400 down, so its centre is (300, 250), the point
  // checked below.
  HWND owner = CreateWindowExA(0, WC_STATIC, "Main", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
  HWND dialog = OpenControls(owner);
  CenterWindow(dialog, owner);
  RECT r;
  GetWindowRect(dialog, &r);
  EXPECT_EQ((r.left + r.right) / 2, 300);
  EXPECT_EQ((r.top + r.bottom) / 2, 250);
  // Without a parent the dialog is centred over the desktop; only the horizontal centre is
  // compared.
  CenterWindow(dialog, nullptr);
  GetWindowRect(dialog, &r);
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ((r.left + r.right) / 2, (desk.left + desk.right) / 2);
}

TEST_F(WindowTest, UnknownClassesAndChildrenWithoutParentAreRefused) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  // The class is known here, so the refusal comes from WS_CHILD with a null parent.
  EXPECT_EQ(
      CreateWindowExA(0, WC_BUTTON, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  // Class names compare without case, as in Windows.
  HWND bar = CreateWindowExA(0, "MSCTLS_PROGRESS32", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
  EXPECT_NE(bar, nullptr);
  // Lower-case "button" collides with the built-in "BUTTON", so the same case-blind comparison
  // makes this registration fail.
  WNDCLASSA again{0, DefWindowProcA, 0, 0, nullptr, nullptr, nullptr, "button"};
  EXPECT_FALSE(RegisterClassA(&again));
}

}  // namespace
}  // namespace ui_test
