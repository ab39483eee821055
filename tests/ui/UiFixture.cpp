// The test module's templates, bitmaps and recording dialog procedure.
#include "UiFixture.h"

namespace ui_test {

namespace {

// Holds the dialog templates and bitmaps as static tables, and the fixture that makes them usable
// in a test. SetUp clears the recorder and binds the tables to the test instance. OpenControls
// then creates a dialog whose messages go to TestDialogProc, which stores the chosen ones in the
// one shared Recorder and runs the hooks a test has set there. TearDown destroys the remaining
// top-level windows before it checks that interfaces, bitmaps and image lists have all been
// released.
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

// Order matters: a radio group runs from one WS_GROUP control to the next. A1 opens the first
// group, the "Group B" box opens the second, and the edit field closes it, so B1 needs no WS_GROUP
// of its own. The id -1 is shared by both group boxes and the banner, so it does not single out
// one control.
const DialogControl kControls[] = {
    {WC_BUTTON, "OK", kOk, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 130, 40, 14},
    {WC_BUTTON, "Cancel", kCancel, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 60, 130, 40, 14},
    {WC_BUTTON, "Check", kCheck, kVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 60, 10},
    {WC_BUTTON, "Group A", -1, kVisible | BS_GROUPBOX, 5, 22, 90, 50},
    {WC_BUTTON, "A1", kRadioA1, kVisible | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 30, 50,
     10},
    {WC_BUTTON, "A2", kRadioA2, kVisible | BS_AUTORADIOBUTTON, 10, 42, 50, 10},
    {WC_BUTTON, "A3", kRadioA3, kVisible | BS_AUTORADIOBUTTON, 10, 54, 50, 10},
    {WC_BUTTON, "Group B", -1, kVisible | BS_GROUPBOX | WS_GROUP, 100, 22, 90, 50},
    {WC_BUTTON, "B1", kRadioB1, kVisible | BS_AUTORADIOBUTTON, 105, 30, 50, 10},
    {WC_BUTTON, "B2", kRadioB2, kVisible | BS_AUTORADIOBUTTON, 105, 42, 50, 10},
    {WC_EDIT, "", kName, kVisible | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 10, 76, 60,
     12},
    {WC_LISTBOX, "", kSingleList, kVisible | LBS_NOTIFY | WS_VSCROLL, 10, 90, 50, 30},
    {WC_LISTBOX, "", kExtendedList, kVisible | LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL, 70, 90,
     50, 30},
    {WC_LISTBOX, "", kQuietList, kVisible | WS_VSCROLL, 130, 90, 50, 30},
    {SPINNERWINDOWCLASS, "", kSpinner, kVisible, 150, 76, 7, 10},
    {CUSTEDITWINDOWCLASS, "", kSpinnerEdit, kVisible, 120, 76, 26, 12},
    {CUSTBUTTONWINDOWCLASS, "Tool", kCustButton, kVisible, 160, 5, 20, 20},
    {WC_BUTTON, "Hidden", kHiddenButton, WS_CHILD | BS_PUSHBUTTON, 110, 130, 40, 14},
    {WC_BUTTON, "Disabled", kDisabledButton, kVisible | WS_DISABLED | BS_PUSHBUTTON, 150, 130, 40,
     14},
    {WC_STATIC, "#500", kBanner, kVisible | SS_BITMAP, 100, 5, 40, 10},
};

const DialogControl kPopupControls[] = {
    {WC_BUTTON, "OK", kOk, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 30, 40, 14},
};

// The valid button stands before the unknown class, so a loader that goes in template order has
// already made one child when creation fails.
const DialogControl kBrokenControls[] = {
    {WC_BUTTON, "OK", kOk, kVisible | BS_PUSHBUTTON, 10, 30, 40, 14},
    {"NoSuchClass", "", 7, kVisible, 10, 10, 40, 14},
};

// The control counts of the popup and broken dialogs are written by hand and must change with
// their arrays. The popup has no WS_VISIBLE, unlike the others.
const DialogTemplate kDialogs[] = {
    {kControlsDialog, "Controls", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
     10, 20, 200, 150, "MS Sans Serif", 8, kControls, static_cast<int>(std::size(kControls))},
    {kPopupDialog, "Popup", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 3, 5, 100, 50, "MS Sans Serif",
     8, kPopupControls, 1},
    {kBrokenDialog, "Broken", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 50, "MS Sans Serif", 8,
     kBrokenControls, 2},
    {kEmptyDialog, "Page", WS_CHILD | WS_VISIBLE, 0, 0, 108, 40, "MS Sans Serif", 8, nullptr, 0},
};

// G is grey, not green, although R and B are plain red and blue.
constexpr COLORREF G = RGB(200, 200, 200);
constexpr COLORREF R = RGB(255, 0, 0);
constexpr COLORREF B = RGB(0, 0, 255);
constexpr COLORREF W = RGB(255, 255, 255);

// All four rows are the same, four red pixels and then four blue, so a test on this bitmap cannot
// notice rows stored upside down.
const COLORREF kBannerPixels[8 * 4] = {
    R, R, R, R, B, B, B, B, R, R, R, R, B, B, B, B, R, R, R, R, B, B, B, B, R, R, R, R, B, B, B, B,
};

// Three 4 x 2 images side by side; grey is the mask colour.
const COLORREF kStripPixels[12 * 2] = {
    G, R, R, G, B, B, B, B, W, G, G, W, R, R, R, R, G, G, G, G, W, W, W, W,
};

// Width times height must equal the length of the pixel array. The strip has 12 x 2 = 24 values:
// its top row is G R R G, B B B B, W G G W and its second row R R R R, G G G G, W W W W.
const BitmapResource kBitmaps[] = {
    {kBannerBitmap, 8, 4, kBannerPixels},
    {kStripBitmap, 12, 2, kStripPixels},
};

const ModuleResources kResources = {kDialogs, static_cast<int>(std::size(kDialogs)), kBitmaps,
                                    static_cast<int>(std::size(kBitmaps)), nullptr};

}  // namespace

// A message missing from this list still reaches the hooks in TestDialogProc, but Of and Commands
// will never find it.
bool Recorded(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_DESTROY:
    case WM_CONTEXTMENU:
    case WM_MOUSEACTIVATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CUSTEDIT_ENTER:
    case CC_SPINNER_CHANGE:
    case CC_SPINNER_BUTTONDOWN:
    case CC_SPINNER_BUTTONUP:
      return true;
    default:
      return false;
  }
}

std::vector<Received> Recorder::Of(UINT message) const {
  std::vector<Received> found;
  for (const Received& r : messages)
    if (r.message == message) found.push_back(r);
  return found;
}

// WM_COMMAND packs the control id in the low word and the notification code in the high word. The
// id is narrowed to WORD before comparing, so -1 matches 0xFFFF.
std::vector<WORD> Recorder::Commands(int id) const {
  std::vector<WORD> codes;
  for (const Received& r : messages)
    if (r.message == WM_COMMAND && LOWORD(r.wParam) == static_cast<WORD>(id))
      codes.push_back(HIWORD(r.wParam));
  return codes;
}

// A dialog procedure is a plain function with no context argument, so it reaches the recorder
// through this static, the same object that UiTest::recorder refers to.
Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

INT_PTR TestDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder& r = TheRecorder();
  // Stored before any hook runs, so messages caused by a hook, such as WM_DESTROY, come later in
  // the list.
  if (Recorded(message)) r.messages.push_back(Received{window, message, wParam, lParam});
  if (message == WM_INITDIALOG) {
    SetWindowLongA(window, GWL_USERDATA, static_cast<LONG>(lParam));
    // Notes whether the children were already there when WM_INITDIALOG arrived.
    r.controlsExistedAtInit = GetDlgItem(window, kOk) != nullptr;
    if (r.onInit) r.onInit(window);
    // TRUE leaves the choice of the initial focus to the dialog manager.
    return TRUE;
  }
  if (message == WM_COMMAND && r.onCommand) {
    r.onCommand(window, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

void UiTest::SetUp() {
  // Assigns through the reference, so it also drops hooks and messages left in the shared recorder
  // by the previous test.
  recorder = Recorder{};
  UserAgent::Reset();
  ClearDebugLog();
  BindModuleResources(TestInstance(), &kResources);
  InitCommonControls();
  InitCustomControls(TestInstance());
}

// Every window a test made is gone and every interface it took was given back.
void UiTest::TearDown() {
  // Destroying an owner takes its owned windows along, so a later handle may already be stale;
  // DestroyWindow then just returns FALSE.
  for (HWND top : UserAgent::TopLevelWindows()) DestroyWindow(top);
  EXPECT_TRUE(UserAgent::TopLevelWindows().empty());
  EXPECT_EQ(CustomControlInterfacesHeld(), 0);
  EXPECT_EQ(LiveBitmapCount(), 0);
  EXPECT_EQ(LiveImageListCount(), 0);
  // Comes after the checks, so nothing it clears can affect the counts they read.
  UserAgent::Reset();
}

HWND UiTest::OpenControls(HWND parent) {
  HWND dialog = CreateDialogParamA(TestInstance(), MAKEINTRESOURCE(kControlsDialog), parent,
                                   TestDialogProc, 1234);
  EXPECT_NE(dialog, nullptr);
  // Drops what creation recorded, including WM_INITDIALOG, so tests count only later messages.
  // Hooks and controlsExistedAtInit are kept.
  recorder.messages.clear();
  return dialog;
}

}  // namespace ui_test
