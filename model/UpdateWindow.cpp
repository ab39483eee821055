// The update window's procedure and its progress bar, 100 steps for 100 channels.
#include "model/UpdateWindow.h"

#include "host/win/CommCtrl.h"
#include "host/win/CustomControls.h"
#include "host/win/WinUser.h"
#include "model/MorphChannelMod.h"
#include "plugin/PanelState.h"
#include "plugin/HostInterface.h"
#include "plugin/ModuleInstance.h"

// Runs the block conversion inside WM_INITDIALOG, so the bar must exist before
// UpgradeChannelBlocks is called. The window and bar handles are shared through the panel state:
// StepUpgradeProgress and EndUpgradeWindow reach the dialog through them and do nothing while they
// are null. WM_DESTROY clears both, and messages that arrive before the user data is set are left
// unhandled.
INT_PTR UpdateWindowProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    updateDialogWnd = window;
    if (hostInterface) hostInterface->HostRegisterDialog(window);
    SetWindowLongA(window, GWL_USERDATA, static_cast<LONG>(lParam));
    CenterWindow(window, hostMainWnd);
    // A dialog normally appears only after WM_INITDIALOG returns; the conversion runs before that,
    // so the window is shown here.
    ShowWindow(window, SW_SHOW);
    updateProgressWnd = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 35, 25,
                                        180, 15, window, nullptr, ModuleInstance(), nullptr);
    SendMessageA(updateProgressWnd, PBM_SETSTEP, 1, 0);
    SendMessageA(updateProgressWnd, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendMessageA(updateProgressWnd, PBM_SETPOS, 0, 0);
    reinterpret_cast<MorphChannelMod*>(lParam)->UpgradeChannelBlocks();
    return TRUE;
  }
  if (GetWindowLongA(window, GWL_USERDATA) == 0) return FALSE;
  if (message == WM_DESTROY) {
    if (hostInterface) hostInterface->HostUnregisterDialog(window);
    // The handles name this window and its bar only while they exist.
    updateDialogWnd = nullptr;
    updateProgressWnd = nullptr;
    return TRUE;
  }
  return FALSE;
}

void StepUpgradeProgress() {
  if (updateProgressWnd) SendMessageA(updateProgressWnd, PBM_STEPIT, 0, 0);
}

void EndUpgradeWindow() {
  if (updateDialogWnd) EndDialog(updateDialogWnd, 0);
}
