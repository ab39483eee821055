// The About rollup: it only records its modifier and tells the host when the
// panel is activated with the mouse.
#include "plugin/DialogModifier.h"
#include "plugin/HostCalls.h"
#include "panels/Rollups.h"

INT_PTR AboutRollupProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (MessageModifier(window, message, lParam) && message == WM_MOUSEACTIVATE) PanelActivated();
  return FALSE;
}
