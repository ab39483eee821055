// The Save Blendcraft Animation Data dialog: the channels chosen for "Selected
// Channels" (kept in the modifier at once) and the save scope (kept on OK).
#include "files/SaveDataDialog.h"

#include "panels/ChannelList.h"
#include "files/LoadDataDialog.h"
#include "host/win/CustomControls.h"
#include "model/MorphChannelMod.h"
#include "panels/ControlInterfaces.h"
#include "panels/DialogModifier.h"
#include "panels/PanelHost.h"
#include "panels/PanelState.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kSelectImage = 0;
constexpr int kDeselectImage = 1;

// This dialog's own button interfaces; the Set Keys dialog's buttons of the same
// ids hold theirs.
ICustButton* selectButton = nullptr;
ICustButton* deselectButton = nullptr;

HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }

int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void RebuildSelectedList(HWND dialog, MorphChannelMod* mod) {
  HWND list = List(dialog, IDC_SELECTED_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int inUse = mod->ChannelsInUse();
  for (int c = 0; c < inUse; ++c)
    if (mod->saveSelected[c]) AddChannelRow(list, mod, c);
}

void MarkSelectedRows(HWND list, MorphChannelMod* mod, int mark) {
  int rows[100] = {};
  int n = SelectedRows(list, rows);
  for (int i = 0; i < n; ++i)
    if (int c = RowChannel(list, rows[i]); c >= 0) mod->saveSelected[c] = mark;
}

void InitDialog(HWND dialog, MorphChannelMod* mod) {
  saveDialogWnd = dialog;
  ShowWindow(dialog, SW_SHOW);
  CenterWindow(dialog, hostMainWnd);
  CloseLoadDataDialog();
  SetupArrowButton(deselectButton, dialog, IDC_DESELECT_CHANNELS, kDeselectImage, "Deselect Channels");
  SetupArrowButton(selectButton, dialog, IDC_SELECT_CHANNELS, kSelectImage, "Select Channels");
  HWND targeted = List(dialog, IDC_TARGETED_LIST);
  HWND selected = List(dialog, IDC_SELECTED_LIST);
  int inUse = mod->ChannelsInUse();
  for (int c = 0; c < inUse; ++c) {
    if (mod->GetTargetCount(c) > 0) AddChannelRow(targeted, mod, c);
    if (mod->saveSelected[c]) AddChannelRow(selected, mod, c);
  }
  if (mod->saveSelectedOnly) CheckDlgButton(dialog, IDC_SCOPE_SELECTED, BST_CHECKED);
  if (mod->saveAllWithData) CheckDlgButton(dialog, IDC_SCOPE_ALL, BST_CHECKED);
  if (mod->saveCurrentOnly) CheckDlgButton(dialog, IDC_SCOPE_CURRENT, BST_CHECKED);
}

void TargetedListCommand(HWND dialog, MorphChannelMod* mod, int code) {
  HWND list = List(dialog, IDC_TARGETED_LIST);
  if (code == LBN_SELCHANGE) {
    SendMessageA(List(dialog, IDC_SELECTED_LIST), LB_SETSEL, FALSE, -1);
  } else if (code == LBN_DBLCLK) {
    int c = RowChannel(list, FocusRow(list));
    if (c >= 0 && !mod->saveSelected[c]) {
      mod->saveSelected[c] = 1;
      RebuildSelectedList(dialog, mod);
    }
  }
}

void SelectedListCommand(HWND dialog, MorphChannelMod* mod, int code) {
  HWND list = List(dialog, IDC_SELECTED_LIST);
  if (code == LBN_SELCHANGE) {
    SendMessageA(List(dialog, IDC_TARGETED_LIST), LB_SETSEL, FALSE, -1);
  } else if (code == LBN_DBLCLK) {
    int row = FocusRow(list);
    int c = RowChannel(list, row);
    if (c < 0) return;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    mod->saveSelected[c] = 0;
    RebuildSelectedList(dialog, mod);
  }
}

INT_PTR Command(HWND dialog, MorphChannelMod* mod, int id, int code) {
  switch (id) {
    case IDOK:
      mod->saveAllWithData = Checked(dialog, IDC_SCOPE_ALL);
      mod->saveCurrentOnly = Checked(dialog, IDC_SCOPE_CURRENT);
      mod->saveSelectedOnly = Checked(dialog, IDC_SCOPE_SELECTED);
      DestroyWindow(dialog);
      return TRUE;
    case IDC_SELECT_CHANNELS:
      MarkSelectedRows(List(dialog, IDC_TARGETED_LIST), mod, 1);
      RebuildSelectedList(dialog, mod);
      return TRUE;
    case IDC_DESELECT_CHANNELS:
      MarkSelectedRows(List(dialog, IDC_SELECTED_LIST), mod, 0);
      RebuildSelectedList(dialog, mod);
      return TRUE;
    case IDC_TARGETED_LIST: TargetedListCommand(dialog, mod, code); return TRUE;
    case IDC_SELECTED_LIST: SelectedListCommand(dialog, mod, code); return TRUE;
    default: return FALSE;
  }
}

INT_PTR SaveDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StoreDialogModifier(dialog, lParam);
    if (MorphChannelMod* mod = DialogModifier(dialog)) InitDialog(dialog, mod);
    return TRUE;
  }
  MorphChannelMod* mod = DialogModifier(dialog);
  if (!mod) return FALSE;
  switch (message) {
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
