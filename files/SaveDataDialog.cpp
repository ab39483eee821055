// The Save Blendcraft Animation Data dialog: the channels chosen for "Selected
// Channels" (kept in the modifier at once) and the save scope (kept on OK).
#include "files/SaveDataDialog.h"

#include "files/LoadDataDialog.h"
#include "host/win/CustomControls.h"
#include "model/MorphChannelMod.h"
#include "plugin/ControlInterfaces.h"
#include "plugin/DialogModifier.h"
#include "files/MarkedChannelLists.h"
#include "plugin/HostCalls.h"
#include "plugin/PanelState.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kSelectImage = 0;
constexpr int kDeselectImage = 1;

// This dialog's own button interfaces; the Set Keys dialog's buttons of the same
// ids hold theirs.
ICustButton* selectButton = nullptr;
ICustButton* deselectButton = nullptr;

int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// The Save dialog keeps its marks in the modifier's saveSelected flags.
const ChannelMarks kSaveMarks = {
    [](MorphChannelMod* mod, int c) { return mod->saveSelected[c]; },
    [](MorphChannelMod* mod, int c, int mark) { mod->saveSelected[c] = mark; },
};

void InitDialog(HWND dialog, MorphChannelMod* mod) {
  saveDialogWnd = dialog;
  ShowWindow(dialog, SW_SHOW);
  CenterWindow(dialog, hostMainWnd);
  CloseLoadDataDialog();
  SetupArrowButton(deselectButton, dialog, IDC_DESELECT_CHANNELS, kDeselectImage, "Deselect Channels");
  SetupArrowButton(selectButton, dialog, IDC_SELECT_CHANNELS, kSelectImage, "Select Channels");
  FillMarkedChannelLists(dialog, mod, kSaveMarks);
  if (mod->saveSelectedOnly) CheckDlgButton(dialog, IDC_SCOPE_SELECTED, BST_CHECKED);
  if (mod->saveAllWithData) CheckDlgButton(dialog, IDC_SCOPE_ALL, BST_CHECKED);
  if (mod->saveCurrentOnly) CheckDlgButton(dialog, IDC_SCOPE_CURRENT, BST_CHECKED);
}

INT_PTR Command(HWND dialog, MorphChannelMod* mod, int id, int code) {
  switch (id) {
    case IDOK:
      mod->saveAllWithData = Checked(dialog, IDC_SCOPE_ALL);
      mod->saveCurrentOnly = Checked(dialog, IDC_SCOPE_CURRENT);
      mod->saveSelectedOnly = Checked(dialog, IDC_SCOPE_SELECTED);
      DestroyWindow(dialog);
      return TRUE;
    default: return MarkedChannelListsCommand(dialog, mod, kSaveMarks, id, code) ? TRUE : FALSE;
  }
}

INT_PTR SaveDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  MorphChannelMod* mod = MessageModifier(dialog, message, lParam);
  if (!mod) return message == WM_INITDIALOG ? TRUE : FALSE;
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, mod);
      return TRUE;
    case WM_DESTROY:
      ReleaseButton(selectButton);
      ReleaseButton(deselectButton);
      PanelUnregisterDialog(dialog);
      if (saveDialogWnd == dialog) saveDialogWnd = nullptr;
      return TRUE;
    case WM_COMMAND: return Command(dialog, mod, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
  }
}

}  // namespace

void OpenSaveDataDialog(MorphChannelMod* mod) {
  if (!saveDialogWnd)
    CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCE(IDD_SAVE_DATA), hostMainWnd, SaveDataDialogProc,
                       reinterpret_cast<LPARAM>(mod));
  PanelRegisterDialog(saveDialogWnd);
}

void CloseSaveDataDialog() {
  if (!saveDialogWnd) return;
  HWND open = saveDialogWnd;
  DestroyWindow(open);
  // The dialog clears its own handle; one left behind is stale.
  if (saveDialogWnd == open) saveDialogWnd = nullptr;
}
