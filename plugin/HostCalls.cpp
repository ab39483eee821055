// The module's host calls, made only while a host interface is recorded.
#include "plugin/HostCalls.h"

#include "plugin/HostInterface.h"
#include "plugin/PanelState.h"

// Each wrapper tests hostInterface on every call, so dialog code can use them without a test of
// its own. PassRollupMouse sits on top of two of them and sorts a rollup's messages into
// activation and mouse input.
TimeValue PanelTime() { return hostInterface ? hostInterface->HostCurrentTime() : 0; }

void PanelRedraw(DWORD flag) {
  if (hostInterface) hostInterface->HostRedraw(hostInterface->HostCurrentTime(), flag);
}

void PanelRegisterDialog(HWND window) {
  if (hostInterface && window) hostInterface->HostRegisterDialog(window);
}

void PanelUnregisterDialog(HWND window) {
  if (hostInterface && window) hostInterface->HostUnregisterDialog(window);
}

void PanelRollupMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hostInterface) hostInterface->HostRollupMouse(window, message, wParam, lParam);
}

void PanelActivated() {
  if (hostInterface) hostInterface->HostPanelActivated();
}

// The answer depends on the message alone: a mouse message answers true even when no host
// interface is recorded to take it.
bool PassRollupMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE: PanelActivated(); return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: PanelRollupMouse(window, message, wParam, lParam); return true;
    default: return false;
  }
}
