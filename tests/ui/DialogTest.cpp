// Dialogs from templates: creation order, init parameter, units, modal runs.
#include "UiFixture.h"

namespace ui_test {
namespace {

using DialogTest = UiTest;

TEST_F(DialogTest, InitDialogComesOnceAfterTheControlsWithTheInitParameter) {
  recorder.messages.clear();
  // Created directly, not through OpenControls, because the test needs its own init parameter and
  // the messages sent during creation.
  HWND dialog = CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kControlsDialog), nullptr,
                                   TestDialogProc, 1234);
  ASSERT_NE(dialog, nullptr);
  auto inits = recorder.Of(WM_INITDIALOG);
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].lParam, 1234);
  // Set while WM_INITDIALOG was handled. A check made after creation could not show that the
  // controls were there in time.
  EXPECT_TRUE(recorder.controlsExistedAtInit);
  EXPECT_EQ(GetWindowLongA(dialog, GWL_USERDATA), 1234);
  // The template's WS_VISIBLE shows the dialog only once it is initialised.
  EXPECT_TRUE(IsWindowVisible(dialog));
  char caption[32];
  GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Controls");
}

TEST_F(DialogTest, TemplateNamesByNumberAndByHashString) {
  HWND byId = CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kEmptyDialog), GetDesktopWindow(),
                                 TestDialogProc, 0);
  // A name starting with # is read as a decimal number, so "#303" means the same as
  // MAKEINTRESOURCE(303).
  HWND byName = CreateDialogParamA(TestInstance(), "#303", GetDesktopWindow(), TestDialogProc, 0);
  EXPECT_NE(byId, nullptr);
  EXPECT_NE(byName, nullptr);
  DestroyWindow(byId);
  DestroyWindow(byName);
}

TEST_F(DialogTest, MissingTemplatesAndUnknownControlClassesFail) {
  struct Case {
    HINSTANCE instance;
    LPCSTR name;
  } cases[] = {
      {TestInstance(), MAKEINTRESOURCE(999)},
      {reinterpret_cast<HINSTANCE>(0x1234), MAKEINTRESOURCE(kControlsDialog)},
      {TestInstance(), "#abc"},
      {TestInstance(), MAKEINTRESOURCE(kBrokenDialog)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateDialogParamA(c.instance, c.name, nullptr, TestDialogProc, 0), nullptr);
    // The modal call reports failure as -1, not as null like the modeless one, which keeps it
    // apart from a dialog that ended with 0.
    EXPECT_EQ(DialogBoxParamA(c.instance, c.name, nullptr, TestDialogProc, 0), -1);
  }
  // A dialog whose control cannot be made never reaches its procedure.
  EXPECT_TRUE(recorder.Of(WM_INITDIALOG).empty());
  // The broken template gets as far as a dialog window before its control fails, so this also
  // shows that no half-built dialog stays behind.
  EXPECT_TRUE(UserAgent::TopLevelWindows().empty());
}

// The base units are 6 by 13 pixels: x is multiplied by 6/4 and y by 13/8, rounded to the nearest
// pixel. A height of 150 gives 243.75 and so 244.
TEST_F(DialogTest, DialogUnitsBecomePixelsWithTheBaseUnitsOfMsSansSerif8) {
  // The owner stands at 100, 200 instead of the origin, so a dialog placed relative to the screen
  // and not to its owner would be noticed.
  HWND owner = CreateWindowExA(0, WC_STATIC, "Main", WS_POPUP | WS_VISIBLE, 100, 200, 800, 600,
                               nullptr, nullptr, nullptr, nullptr);
  HWND dialog = OpenControls(owner);
  RECT r;
  GetWindowRect(dialog, &r);
  // x 10 -> 15, y 20 -> 33 (32.5 rounded as MulDiv does), 200 x 150 -> 300 x 244.
  EXPECT_EQ(r.left, 100 + 15);
  EXPECT_EQ(r.top, 200 + 33);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 244);
  RECT check;
  GetWindowRect(Item(dialog, kCheck), &check);
  // GetWindowRect answers in screen coordinates, so the dialog's corner is subtracted to get the
  // position inside it.
  EXPECT_EQ(check.left - r.left, 15);
  EXPECT_EQ(check.top - r.top, 16);
  EXPECT_EQ(check.right - check.left, 90);
  EXPECT_EQ(check.bottom - check.top, 16);
  RECT client;
  GetClientRect(Item(dialog, kCheck), &client);
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.right, 90);
  // All four edges are converted by themselves: 3 gives 4.5 and so 5, 5 gives 8.125 and so 8, 108
  // gives 162, and 226 gives 367.25 and so 367.
  RECT units{3, 5, 108, 226};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(units.left, 5);
  EXPECT_EQ(units.top, 8);
  EXPECT_EQ(units.right, 162);
  EXPECT_EQ(units.bottom, 367);
}

TEST_F(DialogTest, StaticBitmapShowsTheBitmapNamedInItsText) {
  HWND dialog = OpenControls();
  auto view = UserAgent::Snapshot(dialog);
  ASSERT_TRUE(view);
  bool found = false;
  for (const auto& child : view->children)
    if (child.className == WC_STATIC && child.bitmapId == kBannerBitmap) found = true;
  EXPECT_TRUE(found);
  // Exactly one bitmap is alive while the dialog is open, which gives the zero after its
  // destruction a meaning.
  EXPECT_EQ(LiveBitmapCount(), 1);
  DestroyWindow(dialog);
  // The static owned its picture and deleted it with itself.
  EXPECT_EQ(LiveBitmapCount(), 0);
}

TEST_F(DialogTest, ModalDialogEndedDuringInitReturnsItsResultWithoutTheHandler) {
  bool handlerRan = false;
  UserAgent::SetModalHandler([&](HWND) { handlerRan = true; });
  // EndDialog during WM_INITDIALOG settles the result before the modal run starts waiting, so
  // there is no moment at which a person could act.
  recorder.onInit = [](HWND window) { EndDialog(window, 42); };
  INT_PTR result =
      DialogBoxParamA(TestInstance(), MAKEINTRESOURCE(kPopupDialog), nullptr, TestDialogProc, 7);
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(handlerRan);
  ASSERT_EQ(recorder.Of(WM_INITDIALOG).size(), 1u);
  EXPECT_EQ(recorder.Of(WM_INITDIALOG)[0].lParam, 7);
  // The dialog is destroyed by the modal run, with WM_DESTROY to its procedure.
  EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
  EXPECT_TRUE(UserAgent::TopLevelWindows().empty());
}

TEST_F(DialogTest, ModalHandlerPlaysThePersonWhileTheOwnerIsDisabled) {
  HWND owner = CreateWindowExA(0, WC_STATIC, "Main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
  recorder.onCommand = [](HWND window, WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == IDOK) EndDialog(window, 5);
  };
  // Both start with the opposite of what is expected, so the test also fails if the handler never
  // runs.
  bool ownerEnabledInside = true, dialogVisibleInside = false;
  // The handler is called from within DialogBoxParamA, once the dialog is ready for a person. Its
  // click on OK leads to onCommand, which ends the dialog with 5, and that becomes the result of
  // the modal call.
  UserAgent::SetModalHandler([&](HWND dialog) {
    ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
    dialogVisibleInside = IsWindowVisible(dialog) != FALSE;
    EXPECT_EQ(GetParent(dialog), owner);
    EXPECT_TRUE(UserAgent::Click(GetDlgItem(dialog, IDOK)));
  });
  EXPECT_EQ(
      DialogBoxParamA(TestInstance(), MAKEINTRESOURCE(kPopupDialog), owner, TestDialogProc, 0), 5);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(dialogVisibleInside);
  // The modal run has to enable the owner again, or the main window would stay dead after the
  // dialog closes.
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// A modal call must return even if nobody ends the dialog, otherwise a test that forgets to answer
// would hang.
TEST_F(DialogTest, ModalDialogLeftOpenEndsWithCancel) {
  struct Case {
    const char* name;
    bool installHandler;
  } cases[] = {{"no handler", false}, {"handler that does nothing", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both branches are spelled out as std::function because a lambda and an empty function have
    // no common type. The empty one stands for no handler.
    UserAgent::SetModalHandler(c.installHandler ? std::function<void(HWND)>([](HWND) {})
                                                : std::function<void(HWND)>());
    EXPECT_EQ(
        DialogBoxParamA(TestInstance(), MAKEINTRESOURCE(kPopupDialog), nullptr, TestDialogProc, 0),
        IDCANCEL);
    EXPECT_TRUE(UserAgent::TopLevelWindows().empty());
  }
}

TEST_F(DialogTest, CloseBoxSendsCancelToTheProcedureAndNeedsASystemMenu) {
  HWND dialog = OpenControls();
  EXPECT_TRUE(UserAgent::CloseWindow(dialog));
  // The close box arrives as an ordinary IDCANCEL command, so a procedure handles it together with
  // its Cancel button.
  EXPECT_EQ(recorder.Commands(IDCANCEL), std::vector<WORD>{BN_CLICKED});
  // The procedure decides: this one did not destroy itself.
  EXPECT_TRUE(IsWindow(dialog));
  UserAgent::SetModalHandler([](HWND popup) {
    UserAgent::Result closed = UserAgent::CloseWindow(popup);
    EXPECT_FALSE(closed);
    EXPECT_EQ(closed.reason, "the window has no close box");
  });
  // The handler leaves the popup open after the refusal, so the run ends by itself with cancel.
  // The result is not looked at here.
  DialogBoxParamA(TestInstance(), MAKEINTRESOURCE(kPopupDialog), nullptr, TestDialogProc, 0);
}

TEST_F(DialogTest, TopLevelDialogFocusesItsFirstTabStopAndAChildDialogDoesNot) {
  HWND dialog = OpenControls();
  EXPECT_EQ(GetFocus(), Item(dialog, kOk));
  // The focus is taken away first. Otherwise a child dialog that wrongly took it could not be told
  // from one that left it alone.
  SetFocus(nullptr);
  HWND page =
      CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kEmptyDialog), dialog, TestDialogProc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetParent(page), dialog);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(DialogTest, ANewTopLevelDialogTakesTheFocusFromAnEditOfAnother) {
  HWND first = OpenControls();
  ASSERT_TRUE(UserAgent::TypeText(Item(first, kName), "typed"));
  recorder.messages.clear();
  // Both dialogs come from the same template and so hold the same control ids. This one is created
  // directly to keep the messages sent while it opens.
  HWND second = CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kControlsDialog), nullptr,
                                   TestDialogProc, 0);
  EXPECT_EQ(GetFocus(), Item(second, kOk));
  bool heard = false;
  // The window has to match as well as the id, since the second dialog also has a kName whose
  // messages would look alike.
  for (const Received& r : recorder.messages)
    if (r.window == first && r.wParam == MAKEWPARAM(kName, EN_KILLFOCUS)) heard = true;
  EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace ui_test
