// The About rollup: it only records its modifier and tells the host when the
// panel is activated with the mouse.
#include "panels/DialogModifier.h"
#include "panels/PanelHost.h"
#include "panels/Rollups.h"

INT_PTR AboutRollupProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StoreDialogModifier(window, lParam);
    return FALSE;
  }
  if (!DialogModifier(window)) return FALSE;
  if (message == WM_MOUSEACTIVATE) PanelActivated();
  return FALSE;
}
