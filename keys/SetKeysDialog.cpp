// The Set Keys dialog: the channels marked for the Selected Channels scope (kept
// in the channel blocks at once), which values get keys, in which channels, the
// default key type and the Bezier tangent types (kept in the modifier on OK).
#include "keys/SetKeysDialog.h"

#include "host/win/CustomControls.h"
#include "keys/KeyTypes.h"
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

// The Set Keys dialog keeps its marks in the channel blocks.
const ChannelMarks kKeyMarks = {
    [](MorphChannelMod* mod, int c) { return mod->GetKeySelected(c); },
    [](MorphChannelMod* mod, int c, int mark) { mod->SetKeySelected(c, mark); },
};

// Gives exactly 0 or 1, the form the modifier's int fields store; an indeterminate box counts as
// 0.
int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

void Check(HWND dialog, int id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Runs on WM_INITDIALOG. The button pointers go into the modifier, where Command reads them and
// WM_DESTROY releases them.
void InitDialog(HWND dialog, MorphChannelMod* mod) {
  ShowWindow(dialog, SW_SHOW);
  CenterWindow(dialog, hostMainWnd);
  if (loadDialogWnd) {
    HWND load = loadDialogWnd;
    // DestroyWindow sends WM_DESTROY before it returns, so the global can change during the call;
    // the copy in load keeps the old value to compare with.
    DestroyWindow(load);
    // The Load dialog clears its own handle; a handle left behind is stale.
    if (loadDialogWnd == load) loadDialogWnd = nullptr;
  }
  SetupArrowButton(mod->deselectButton, dialog, IDC_DESELECT_CHANNELS, kDeselectImage, "Deselect Channels");
  SetupArrowButton(mod->selectButton, dialog, IDC_SELECT_CHANNELS, kSelectImage, "Select Channels");
  SetupTangentButton(mod->inTangentButton, dialog, IDC_IN_TANGENT, inTangentImages, mod->keyInType);
  SetupTangentButton(mod->outTangentButton, dialog, IDC_OUT_TANGENT, outTangentImages, mod->keyOutType);

  FillMarkedChannelLists(dialog, mod, kKeyMarks);

  Check(dialog, IDC_KEY_PERCENT, mod->keyPercent);
  Check(dialog, IDC_KEY_PROGRESSION, mod->keyProgression);
  Check(dialog, IDC_KEY_SMOOTHING, mod->keySmoothing);
  Check(dialog, IDC_SCOPE_SELECTED, mod->keySelectedOnly);
  Check(dialog, IDC_SCOPE_ALL, mod->keyAllWithTargets);
  Check(dialog, IDC_SCOPE_CURRENT, mod->keyCurrentOnly);
  // At most one of the three type boxes gets checked, since each compares the same keyType with a
  // different constant.
  Check(dialog, IDC_KEY_BEZIER, mod->keyType == kKeyBezier);
  Check(dialog, IDC_KEY_TCB, mod->keyType == kKeyTCB);
  Check(dialog, IDC_KEY_LINEAR, mod->keyType == kKeyLinear);
}

// OK stores the choices and closes, unless no value is chosen.
void Accept(HWND dialog, MorphChannelMod* mod) {
  int percent = Checked(dialog, IDC_KEY_PERCENT);
  int progression = Checked(dialog, IDC_KEY_PROGRESSION);
  int smoothing = Checked(dialog, IDC_KEY_SMOOTHING);
  // Tested before any field is written, so a refused OK leaves the modifier as it was and the
  // dialog open for another try.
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
  // There is no final else: with none of the three checked, keyType keeps its earlier value.
  if (Checked(dialog, IDC_KEY_BEZIER)) mod->keyType = kKeyBezier;
  else if (Checked(dialog, IDC_KEY_TCB)) mod->keyType = kKeyTCB;
  else if (Checked(dialog, IDC_KEY_LINEAR)) mod->keyType = kKeyLinear;
  // The dialog is modeless, so it ends with DestroyWindow rather than EndDialog. WM_DESTROY is
  // handled inside this call, so the buttons are already released when it returns.
  DestroyWindow(dialog);
}

// Tangent types are written to the modifier as soon as their button sends a command, so they stay
// even if the dialog closes without OK. Ids not handled here go to the channel lists, which change
// the marks through kKeyMarks.
INT_PTR Command(HWND dialog, MorphChannelMod* mod, int id, int code) {
  switch (id) {
    case IDOK: Accept(dialog, mod); return TRUE;
    case IDC_IN_TANGENT:
      if (mod->inTangentButton) mod->keyInType = mod->inTangentButton->GetCurFlyOff();
      return TRUE;
    case IDC_OUT_TANGENT:
      if (mod->outTangentButton) mod->keyOutType = mod->outTangentButton->GetCurFlyOff();
      return TRUE;
    default: return MarkedChannelListsCommand(dialog, mod, kKeyMarks, id, code) ? TRUE : FALSE;
  }
}

}  // namespace

INT_PTR SetKeysDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // For WM_INITDIALOG, lParam carries the modifier that OpenSetKeysDialog gave to
  // CreateDialogParamA. Windows sends some messages before that one, so a null modifier must be
  // expected here.
  MorphChannelMod* mod = MessageModifier(hDlg, message, lParam);
  if (!mod) return message == WM_INITDIALOG ? TRUE : FALSE;
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(hDlg, mod);
      return TRUE;
    case WM_DESTROY:
      ReleaseButton(mod->deselectButton);
      ReleaseButton(mod->selectButton);
      ReleaseButton(mod->inTangentButton);
      ReleaseButton(mod->outTangentButton);
      PanelUnregisterDialog(hDlg);
      // Clearing the handle lets OpenSetKeysDialog create the dialog again; the comparison keeps
      // the handle of a different window intact.
      if (setKeysDialogWnd == hDlg) setKeysDialogWnd = nullptr;
      return TRUE;
    case WM_COMMAND: return Command(hDlg, mod, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
  }
}

void OpenSetKeysDialog(MorphChannelMod* mod) {
  if (!mod) return;
  // While the dialog is open, a second call creates nothing and its mod argument goes unused.
  // WM_INITDIALOG runs inside CreateDialogParamA, so InitDialog finishes before setKeysDialogWnd
  // is assigned.
  if (!setKeysDialogWnd)
    setKeysDialogWnd = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCE(IDD_SET_KEYS), hostMainWnd,
                                          SetKeysDlgProc, reinterpret_cast<LPARAM>(mod));
  PanelRegisterDialog(setKeysDialogWnd);
}
