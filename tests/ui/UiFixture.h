// A small module of our own for the window tests: dialog templates and bitmaps
// bound to a made-up instance handle, and a dialog procedure that records every
// message it receives.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/win/CommCtrl.h"
#include "host/win/CustomControls.h"
#include "host/win/Resource.h"
#include "host/win/UserAgent.h"
#include "host/win/WinGdi.h"
#include "host/win/WinUser.h"

namespace ui_test {

inline HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(0x7e57); }

enum DialogId {
  kControlsDialog = 300,
  kPopupDialog = 301,
  kBrokenDialog = 302,
  kEmptyDialog = 303
};
enum ControlId {
  kOk = IDOK,
  kCancel = IDCANCEL,
  kCheck = 400,
  kRadioA1 = 401,
  kRadioA2 = 402,
  kRadioA3 = 403,
  kRadioB1 = 404,
  kRadioB2 = 405,
  kName = 410,
  kSingleList = 420,
  kExtendedList = 421,
  kQuietList = 422,
  kSpinner = 430,
  kSpinnerEdit = 431,
  kCustButton = 440,
  kHiddenButton = 441,
  kDisabledButton = 442,
  kBanner = -1,
};
constexpr int kBannerBitmap = 500;
constexpr int kStripBitmap = 501;

// What the recording procedure saw.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The messages a test looks at; the procedure ignores the rest.
bool Recorded(UINT message);

struct Recorder {
  std::vector<Received> messages;
  // Run inside WM_INITDIALOG when set, e.g. to end the dialog at once.
  std::function<void(HWND)> onInit;
  // Run on WM_COMMAND when set.
  std::function<void(HWND, WPARAM, LPARAM)> onCommand;
  bool controlsExistedAtInit = false;

  std::vector<Received> Of(UINT message) const;
  // The WM_COMMAND codes sent by control id, in order.
  std::vector<WORD> Commands(int id) const;
};

Recorder& TheRecorder();
INT_PTR TestDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A modeless dialog of the controls template with the recorder as init parameter.
  HWND OpenControls(HWND parent = nullptr);
  HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
  Recorder& recorder = TheRecorder();
};

}  // namespace ui_test
