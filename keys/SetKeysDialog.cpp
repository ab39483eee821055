// The Set Keys dialog: the channels marked for the Selected Channels scope (kept
// in the channel blocks at once), which values get keys, in which channels, the
// default key type and the Bezier tangent types (kept in the modifier on OK).
#include "keys/SetKeysDialog.h"

#include "host/win/CustomControls.h"
#include "keys/KeyTypes.h"
#include "model/MorphChannelMod.h"
#include "panels/ChannelList.h"
#include "panels/ControlInterfaces.h"
#include "panels/DialogModifier.h"
#include "panels/PanelHost.h"
#include "panels/PanelState.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kSelectImage = 0;
constexpr int kDeselectImage = 1;

HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void MarkSelected(HWND list, MorphChannelMod* mod, int mark) {
  int items[kMaxChannels] = {};
  int n = SelectedRows(list, items);
  for (int i = 0; i < n; ++i) {
    int ch = RowChannel(list, items[i]);
    if (ch >= 0) mod->SetKeySelected(ch, mark);
  }
}

void ClearSelection(HWND list) {
  int items[kMaxChannels] = {};
  int n = SelectedRows(list, items);
  for (int i = 0; i < n; ++i) SendMessageA(list, LB_SETSEL, FALSE, items[i]);
}

void RefillSelectedList(HWND dialog, MorphChannelMod* mod) {
  HWND list = List(dialog, IDC_SELECTED_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int inUse = mod->ChannelsInUse();
  for (int ch = 0; ch < inUse; ++ch)
    if (mod->GetKeySelected(ch)) AddChannelRow(list, mod, ch);
}

int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void Check(HWND dialog, int id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void InitDialog(HWND dialog, MorphChannelMod* mod) {
  ShowWindow(dialog, SW_SHOW);
  CenterWindow(dialog, hostMainWnd);
  if (loadDialogWnd) {
    HWND load = loadDialogWnd;
    DestroyWindow(load);
    // The Load dialog clears its own handle; a handle left behind is stale.
    if (loadDialogWnd == load) loadDialogWnd = nullptr;
  }
  SetupArrowButton(mod->deselectButton, dialog, IDC_DESELECT_CHANNELS, kDeselectImage, "Deselect Channels");
  SetupArrowButton(mod->selectButton, dialog, IDC_SELECT_CHANNELS, kSelectImage, "Select Channels");
  SetupTangentButton(mod->inTangentButton, dialog, IDC_IN_TANGENT, inTangentImages, mod->keyInType);
  SetupTangentButton(mod->outTangentButton, dialog, IDC_OUT_TANGENT, outTangentImages, mod->keyOutType);

  HWND targeted = List(dialog, IDC_TARGETED_LIST);
  HWND selected = List(dialog, IDC_SELECTED_LIST);
  int inUse = mod->ChannelsInUse();
  for (int ch = 0; ch < inUse; ++ch) {
    if (mod->GetTargetCount(ch) > 0) AddChannelRow(targeted, mod, ch);
    if (mod->GetKeySelected(ch)) AddChannelRow(selected, mod, ch);
  }

  Check(dialog, IDC_KEY_PERCENT, mod->keyPercent);
  Check(dialog, IDC_KEY_PROGRESSION, mod->keyProgression);
  Check(dialog, IDC_KEY_SMOOTHING, mod->keySmoothing);
  Check(dialog, IDC_SCOPE_SELECTED, mod->keySelectedOnly);
  Check(dialog, IDC_SCOPE_ALL, mod->keyAllWithTargets);
  Check(dialog, IDC_SCOPE_CURRENT, mod->keyCurrentOnly);
  Check(dialog, IDC_KEY_BEZIER, mod->keyType == kKeyBezier);
  Check(dialog, IDC_KEY_TCB, mod->keyType == kKeyTCB);
  Check(dialog, IDC_KEY_LINEAR, mod->keyType == kKeyLinear);
}

// OK stores the choices and closes, unless no value is chosen.
void Accept(HWND dialog, MorphChannelMod* mod) {
  int percent = Checked(dialog, IDC_KEY_PERCENT);
  int progression = Checked(dialog, IDC_KEY_PROGRESSION);
  int smoothing = Checked(dialog, IDC_KEY_SMOOTHING);
  if (!percent && !progression && !smoothing) {
    MessageBoxA(nullptr, "No values selected", "Set Key Error", MB_OK);
    return;
  }
  mod->keyPercent = percent;
  mod->keyProgression = progression;
  mod->keySmoothing = smoothing;
  mod->keyAllWithTargets = Checked(dialog, IDC_SCOPE_ALL);
  mod->keyCurrentOnly = Checked(dialog, IDC_SCOPE_CURRENT);
  mod->keySelectedOnly = Checked(dialog, IDC_SCOPE_SELECTED);
  if (Checked(dialog, IDC_KEY_BEZIER)) mod->keyType = kKeyBezier;
  else if (Checked(dialog, IDC_KEY_TCB)) mod->keyType = kKeyTCB;
  else if (Checked(dialog, IDC_KEY_LINEAR)) mod->keyType = kKeyLinear;
  DestroyWindow(dialog);
}

void TargetedListChanged(HWND dialog, MorphChannelMod* mod, int code) {
  HWND list = List(dialog, IDC_TARGETED_LIST);
  if (code == LBN_SELCHANGE) {
    ClearSelection(List(dialog, IDC_SELECTED_LIST));
  } else if (code == LBN_DBLCLK) {
    int ch = RowChannel(list, FocusRow(list));
    if (ch >= 0 && !mod->GetKeySelected(ch)) {
      mod->SetKeySelected(ch, 1);
      RefillSelectedList(dialog, mod);
    }
  }
}

void SelectedListChanged(HWND dialog, MorphChannelMod* mod, int code) {
  HWND list = List(dialog, IDC_SELECTED_LIST);
  if (code == LBN_SELCHANGE) {
    ClearSelection(List(dialog, IDC_TARGETED_LIST));
  } else if (code == LBN_DBLCLK) {
    int item = FocusRow(list);
    int ch = RowChannel(list, item);
    if (ch < 0) return;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
    mod->SetKeySelected(ch, 0);
    RefillSelectedList(dialog, mod);
  }
}

INT_PTR Command(HWND dialog, MorphChannelMod* mod, int id, int code) {
  switch (id) {
    case IDOK: Accept(dialog, mod); return TRUE;
    case IDC_IN_TANGENT:
      if (mod->inTangentButton) mod->keyInType = mod->inTangentButton->GetCurFlyOff();
      return TRUE;
    case IDC_OUT_TANGENT:
      if (mod->outTangentButton) mod->keyOutType = mod->outTangentButton->GetCurFlyOff();
      return TRUE;
    case IDC_SELECT_CHANNELS:
      MarkSelected(List(dialog, IDC_TARGETED_LIST), mod, 1);
      RefillSelectedList(dialog, mod);
      return TRUE;
    case IDC_DESELECT_CHANNELS:
      MarkSelected(List(dialog, IDC_SELECTED_LIST), mod, 0);
      RefillSelectedList(dialog, mod);
      return TRUE;
    case IDC_TARGETED_LIST: TargetedListChanged(dialog, mod, code); return TRUE;
    case IDC_SELECTED_LIST: SelectedListChanged(dialog, mod, code); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

INT_PTR SetKeysDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StoreDialogModifier(hDlg, lParam);
    MorphChannelMod* mod = DialogModifier(hDlg);
    if (mod) InitDialog(hDlg, mod);
    return TRUE;
  }
  MorphChannelMod* mod = DialogModifier(hDlg);
  if (!mod) return FALSE;
  switch (message) {
    case WM_DESTROY:
      ReleaseButton(mod->deselectButton);
      ReleaseButton(mod->selectButton);
      ReleaseButton(mod->inTangentButton);
      ReleaseButton(mod->outTangentButton);
      PanelUnregisterDialog(hDlg);
      if (setKeysDialogWnd == hDlg) setKeysDialogWnd = nullptr;
      return TRUE;
    case WM_COMMAND: return Command(hDlg, mod, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
  }
}

void OpenSetKeysDialog(MorphChannelMod* mod) {
  if (!mod) return;
  if (!setKeysDialogWnd)
    setKeysDialogWnd = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCE(IDD_SET_KEYS), hostMainWnd,
                                          SetKeysDlgProc, reinterpret_cast<LPARAM>(mod));
  PanelRegisterDialog(setKeysDialogWnd);
}
