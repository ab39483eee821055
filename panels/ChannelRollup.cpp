// The Channel Settings rollup: the current channel's limits, Progression and
// Smoothing, its selected-vertices switch, its targets with their material ids,
// and the buttons that add, delete and remove targets; and its refresh.
#include <cstring>

#include "eval/TargetPick.h"
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"
#include "plugin/ControlInterfaces.h"
#include "plugin/DialogModifier.h"
#include "panels/ImageLists.h"
#include "plugin/HostCalls.h"
#include "plugin/PanelState.h"
#include "panels/Rollups.h"
#include "plugin/HostInterface.h"
#include "resources/ResourceIds.h"

namespace {

// The largest finite single-precision value: Min and Max are otherwise unbounded.
constexpr float kLimitRange = 3.402823e38f;
constexpr int kNameBuffer = 256;
constexpr int kLastMaterialId = 99;

// The message handlers test this before using currentChannel, because the helpers below index the
// per-channel arrays without a check of their own.
bool IsChannel(int c) { return c >= 0 && c < kMaxChannels; }

// The channel's target count at time 0, within the slots a channel has.
int TargetCount(MorphChannelMod* mod, int c) {
  // The stored count is clamped because it bounds loops and slot indices: a stored -1 reads as 0,
  // and anything above kMaxTargets reads as kMaxTargets.
  int n = ReadIntAt0(mod->channelBlock[c], kChanTargetCount);
  return n < 0 ? 0 : (n > kMaxTargets ? kMaxTargets : n);
}

// Leaves held null when no interface is obtained, so callers test the slot again before they set
// limits. The limits are left to them because they differ from spinner to spinner.
void SetupSpinner(ISpinnerControl*& held, HWND window, int spinId, int editId, EditSpinnerType type,
                  float scale) {
  AcquireSpinner(held, window, spinId);
  if (!held) return;
  held->LinkToEdit(GetDlgItem(window, editId), type);
  held->SetScale(scale);
}

// Separate from InitDialog because Command also calls it when the material id spinner is not held.
void SetupMaterialIdSpinner(HWND window, MorphChannelMod* mod) {
  SetupSpinner(mod->materialIdSpinner, window, IDC_MTL_ID_SPIN, IDC_MTL_ID_EDIT, EDITTYPE_INT, 1.0f);
  if (mod->materialIdSpinner) mod->materialIdSpinner->SetLimits(0, kLastMaterialId, TRUE);
}

void SetupButton(ICustButton*& held, HWND window, int id, int image, const char* tooltip, bool check) {
  AcquireButton(held, window, id);
  if (!held) return;
  SetToolImage(held, toolButtonImages, image);
  held->SetTooltip(TRUE, tooltip);
  // Check buttons keep a pressed state that IsChecked can read back later; the others act only as
  // commands.
  if (check) held->SetType(CBT_CHECK);
}

void InitDialog(HWND window, MorphChannelMod* mod) {
  SetupSpinner(mod->minSpinner, window, IDC_MIN_SPIN, IDC_MIN_EDIT, EDITTYPE_FLOAT, 1.0f);
  if (mod->minSpinner) mod->minSpinner->SetLimits(-kLimitRange, kLimitRange, TRUE);
  SetupSpinner(mod->maxSpinner, window, IDC_MAX_SPIN, IDC_MAX_EDIT, EDITTYPE_FLOAT, 1.0f);
  if (mod->maxSpinner) mod->maxSpinner->SetLimits(-kLimitRange, kLimitRange, TRUE);
  SetupMaterialIdSpinner(window, mod);
  // No limits are given here: they depend on the channel's target count, so RefreshChannelSettings
  // sets them.
  SetupSpinner(mod->progressionSpinner, window, IDC_PROGRESSION_SPIN, IDC_PROGRESSION_EDIT, EDITTYPE_FLOAT, 1.0f);
  // The scale of 0.01 suits the 0 to 1 range set next; the scale of 1 used for the other spinners
  // would cross it in a single step.
  SetupSpinner(mod->smoothingSpinner, window, IDC_SMOOTHING_SPIN, IDC_SMOOTHING_EDIT, EDITTYPE_FLOAT, 0.01f);
  if (mod->smoothingSpinner) mod->smoothingSpinner->SetLimits(0.0f, 1.0f, TRUE);
  SetupButton(mod->pickButton, window, IDC_PICK_TARGET, kToolPickTarget, "Pick Morph Target", true);
  SetupButton(mod->compoundButton, window, IDC_COMPOUND_TARGET, kToolCompound, "Create Compound Target", false);
  SetupButton(mod->deleteTargetButton, window, IDC_DELETE_TARGET, kToolDeleteTarget, "Delete Last Channel", false);
  SetupButton(mod->removeChannelButton, window, IDC_REMOVE_CHANNEL, kToolRemoveChannel, "Remove Entire Channel",
              false);
  SetupButton(mod->selectedOnlyButton, window, IDC_SELECTED_ONLY, kToolSelectedOnly, "Morph Selected Vertices Only",
              true);
  // Does nothing while channelRollupWnd is null. BeginEditParams stores that handle once the
  // rollup has been added and ends with RefreshPanel, which fills these controls.
  mod->RefreshChannelSettings();
}

// Once the slots are null, the tests in RefreshChannelSettings and in the spinner handler skip
// these controls.
void Destroy(MorphChannelMod* mod) {
  ReleaseSpinner(mod->minSpinner);
  ReleaseSpinner(mod->maxSpinner);
  ReleaseSpinner(mod->progressionSpinner);
  ReleaseSpinner(mod->smoothingSpinner);
  ReleaseSpinner(mod->materialIdSpinner);
  ReleaseButton(mod->pickButton);
  ReleaseButton(mod->selectedOnlyButton);
  ReleaseButton(mod->compoundButton);
  ReleaseButton(mod->removeChannelButton);
  ReleaseButton(mod->deleteTargetButton);
}

// With nothing selected the list box answers LB_ERR, which is -1, so callers check the range
// before using the result as a slot.
int SelectedTarget(HWND window) {
  return static_cast<int>(SendDlgItemMessageA(window, IDC_TARGET_LIST, LB_GETCURSEL, 0, 0));
}

// Material ids are consecutive block parameters, one per slot, so slot 2 is read from
// kChanTargetMtlId + 2. The slot must already be in range. The value is set without notification,
// so showing it does not store it again.
void ShowMaterialId(MorphChannelMod* mod, int c, int slot) {
  if (mod->materialIdSpinner)
    mod->materialIdSpinner->SetValue(ReadIntAt0(mod->channelBlock[c], kChanTargetMtlId + slot), FALSE);
}

// Every slot loses its target and its name; the block starts over with defaults.
void RemoveChannel(MorphChannelMod* mod, int c) {
  // Covers all kMaxTargets slots and not just the counted ones, since DeleteLastTarget leaves
  // names behind in slots past the count.
  for (int i = 0; i < kMaxTargets; ++i) {
    mod->targetName[c][i] = "None";
    if (mod->channels[c].target[i]) mod->DeleteReference(TargetRef(c, i));
    mod->channels[c].target[i] = nullptr;
  }
  mod->ResetChannel(c);
  mod->channelName[c] = "None";
  // The refresh also empties the target list, through RefreshChannelSettings.
  mod->RefreshPanel(PanelTime());
}

// The last target goes; its slot keeps its name.
void DeleteLastTarget(MorphChannelMod* mod, int c) {
  int n = TargetCount(mod, c);
  // Without this return an empty channel would index slot -1.
  if (n == 0) return;
  mod->DeleteReference(TargetRef(c, n - 1));
  mod->channels[c].target[n - 1] = nullptr;
  // With three targets, slot 2 has just been emptied and the count becomes 2. The count must
  // follow the slot, because the list and the Progression limit are both built from it.
  mod->channelBlock[c]->SetValue(kChanTargetCount, 0, n - 1);
  mod->RefreshPanel(PanelTime());
}

void Command(HWND window, MorphChannelMod* mod, int id) {
  int c = mod->currentChannel;
  switch (id) {
    case IDC_PICK_TARGET:
      mod->currentTarget = TargetCount(mod, c);
      // The pick mode and its filter are objects outside the modifier, so both are pointed at this
      // one, and the filter is given its vertex count, before picking starts.
      TargetPickMode.mod = mod;
      TargetPickFilter.mod = mod;
      TargetPickFilter.requiredVertexCount = mod->inputVertexCount;
      if (hostInterface) hostInterface->HostStartPicking(&TargetPickMode);
      break;
    case IDC_COMPOUND_TARGET:
      mod->currentTarget = TargetCount(mod, c);
      mod->CreateCompoundTarget();
      break;
    case IDC_REMOVE_CHANNEL:
      RemoveChannel(mod, c);
      break;
    case IDC_DELETE_TARGET:
      DeleteLastTarget(mod, c);
      break;
    case IDC_SELECTED_ONLY:
      // While uiUpdating is set, the panel is being filled from the modifier, so a button message
      // is not taken as a user's change.
      if (mod->uiUpdating || !mod->selectedOnlyButton) break;
      mod->SetSelectedOnly(c, mod->selectedOnlyButton->IsChecked() ? 1 : 0);
      PanelRedraw(kRedrawSwitched);
      break;
    default:
      break;
  }
  // After every command, the list's own notifications among them, the material id
  // shown is the selected target's.
  if (!mod->materialIdSpinner) SetupMaterialIdSpinner(window, mod);
  mod->currentTarget = SelectedTarget(window);
  if (mod->currentTarget >= 0 && mod->currentTarget < kMaxTargets) ShowMaterialId(mod, c, mod->currentTarget);
}

// A limit change moves the row spinner's limits, when its row is shown and the
// limits are not overridden.
void LimitsChanged(MorphChannelMod* mod, int c) {
  // With ten rows to a page, channel 23 is row 3 on page 2; on page 1 it would be row 13, which is
  // not shown, so nothing is done.
  int row = c - mod->currentPage * kChannelsPerPage;
  if (row < 0 || row >= kChannelsPerPage) return;
  // The button's state decides while the button is held; without it, the switch stored in the main
  // block is read instead.
  if (mod->overrideButton && mod->overrideButton->IsChecked()) return;
  if (!mod->overrideButton && ReadIntAt0(mod->mainBlock, kMainOverrideLimits)) return;
  if (mod->percentSpinner[row]) mod->percentSpinner[row]->SetLimits(mod->GetMinPercent(c), mod->GetMaxPercent(c), TRUE);
}

void SpinnerChanged(HWND window, MorphChannelMod* mod, int id) {
  int c = mod->currentChannel;
  // Handled before the uiUpdating test below. The selection is read afresh, so the id goes to the
  // target now highlighted, and with no selection nothing is stored.
  if (id == IDC_MTL_ID_SPIN) {
    mod->currentTarget = SelectedTarget(window);
    if (mod->currentTarget >= 0 && mod->currentTarget < kMaxTargets && mod->materialIdSpinner)
      mod->channelBlock[c]->SetValue(kChanTargetMtlId + mod->currentTarget, 0, mod->materialIdSpinner->GetIVal());
    return;
  }
  // RefreshPanel sets this flag while it writes values into the spinners, so those changes are not
  // stored as edits.
  if (mod->uiUpdating) return;
  switch (id) {
    case IDC_MIN_SPIN:
      if (!mod->minSpinner) return;
      mod->SetMinPercent(c, mod->minSpinner->GetFVal());
      LimitsChanged(mod, c);
      return;
    case IDC_MAX_SPIN:
      if (!mod->maxSpinner) return;
      mod->SetMaxPercent(c, mod->maxSpinner->GetFVal());
      LimitsChanged(mod, c);
      return;
    case IDC_PROGRESSION_SPIN:
      if (!mod->progressionSpinner) return;
      // Progression and Smoothing are stored at the panel's time, whereas Min and Max above take
      // no time. Each change asks for a dragging redraw, and the button release in
      // ChannelRollupProc asks for the final one.
      mod->SetProgression(c, PanelTime(), mod->progressionSpinner->GetFVal());
      PanelRedraw(kRedrawDragging);
      return;
    case IDC_SMOOTHING_SPIN:
      if (!mod->smoothingSpinner) return;
      mod->SetSmoothing(c, PanelTime(), mod->smoothingSpinner->GetFVal());
      PanelRedraw(kRedrawDragging);
      return;
    default:
      return;
  }
}

}  // namespace

// Fills the rollup from the current channel. It can run without uiUpdating set, for example from
// RowSelected, so the spinner values are set with notification off.
void MorphChannelMod::RefreshChannelSettings() {
  if (!channelRollupWnd || !IsChannel(currentChannel)) return;
  int c = currentChannel;
  TimeValue t = PanelTime();
  if (maxSpinner) maxSpinner->SetValue(GetMaxPercent(c), FALSE);
  if (minSpinner) minSpinner->SetValue(GetMinPercent(c), FALSE);
  int n = TargetCount(this, c);
  if (progressionSpinner) {
    // Each target adds 100 to the range: three targets give 0 to 300, and a channel without
    // targets gives 0 to 0.
    progressionSpinner->SetLimits(0.0f, static_cast<float>(n) * 100.0f, FALSE);
    progressionSpinner->SetValue(GetProgression(c, t), FALSE);
  }
  if (smoothingSpinner) smoothingSpinner->SetValue(GetSmoothing(c, t), FALSE);
  if (selectedOnlyButton) selectedOnlyButton->SetCheck(GetSelectedOnly(c) ? TRUE : FALSE);
  // Every refresh that gets this far ends picking, including those that come through RefreshPanel.
  if (hostInterface) hostInterface->HostStopPicking();
  currentTarget = 0;
  HWND caption = GetDlgItem(channelRollupWnd, IDC_CHANNEL_CAPTION);
  char text[kNameBuffer] = {};
  GetWindowTextA(caption, text, kNameBuffer);
  // Unchanged text is not written again. Only 255 characters are read back, so a longer name never
  // compares equal and is written each time.
  if (std::strcmp(text, channelName[c].data()) != 0) SetWindowTextA(caption, channelName[c].data());
  HWND list = GetDlgItem(channelRollupWnd, IDC_TARGET_LIST);
  // Emptied before the return below, so a channel without targets does not keep showing the
  // previous channel's list.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (n == 0) return;
  for (int slot = 0; slot < n; ++slot)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(targetName[c][slot].data()));
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no selection notification, so the material id of slot 0 is shown directly.
  ShowMaterialId(this, c, currentTarget);
}

INT_PTR ChannelRollupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MorphChannelMod* mod = MessageModifier(window, message, lParam);
  if (!mod) return message == WM_INITDIALOG ? TRUE : FALSE;
  if (PassRollupMouse(window, message, wParam, lParam)) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(window, mod);
      return TRUE;
    case WM_DESTROY:
      Destroy(mod);
      return FALSE;
    case WM_COMMAND:
      if (IsChannel(mod->currentChannel)) Command(window, mod, LOWORD(wParam));
      return FALSE;
    case CC_SPINNER_CHANGE:
      if (IsChannel(mod->currentChannel)) SpinnerChanged(window, mod, LOWORD(wParam));
      return FALSE;
    case CC_SPINNER_BUTTONUP:
      // Only the two spinners that redraw while dragging need the redraw on release.
      if (LOWORD(wParam) == IDC_PROGRESSION_SPIN || LOWORD(wParam) == IDC_SMOOTHING_SPIN)
        PanelRedraw(kRedrawReleased);
      return FALSE;
    default:
      return FALSE;
  }
}
