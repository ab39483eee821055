// The Parameters rollup: paging through the channels ten at a time, the channel
// names and Percent Morph spinners, the number of channels in use, the three
// switches and the Materials, Keys and file commands; and the refresh that
// brings the panel up to date after each evaluation.
#include <cstring>
#include <string>

#include "files/ChooseDataFile.h"
#include "files/LoadDataDialog.h"
#include "files/SaveDataDialog.h"
#include "keys/SetKeysDialog.h"
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"
#include "model/UpdateWindow.h"
#include "plugin/ControlInterfaces.h"
#include "plugin/DialogModifier.h"
#include "panels/ImageLists.h"
#include "plugin/HostCalls.h"
#include "plugin/PanelState.h"
#include "panels/Rollups.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

namespace {

// The row spinners' limits while Override Limits is on.
constexpr float kOverrideMin = -999.9f;
constexpr float kOverrideMax = 9999.9f;
// Names are compared and read up to 255 characters.
constexpr int kNameBuffer = 256;
// 100 channels at ten to a page give pages 0 to 9, so this is 9.
constexpr int kLastPage = kMaxChannels / kChannelsPerPage - 1;

// The channel of row 0 on the page shown.
int PageBase(const MorphChannelMod* mod) {
  // Clamping keeps base + row a valid channel index: page 9 starts at 90 and its last row is 99,
  // and a page of 12 would also start at 90.
  int page = mod->currentPage < 0 ? 0 : (mod->currentPage > kLastPage ? kLastPage : mod->currentPage);
  return page * kChannelsPerPage;
}

bool IsChannel(int c) { return c >= 0 && c < kMaxChannels; }

// Reads the main block and not the button, because SetupParamsRollup needs the answer before the
// button is acquired.
int OverrideLimitsOn(MorphChannelMod* mod) { return ReadIntAt0(mod->mainBlock, kMainOverrideLimits) != 0; }

// The row spinners' limits follow Override Limits; the values they show stay.
void SetRowLimits(MorphChannelMod* mod, int overrideOn) {
  int base = PageBase(mod);
  for (int r = 0; r < kChannelsPerPage; ++r) {
    ISpinnerControl* spinner = mod->percentSpinner[r];
    if (!spinner) continue;
    if (overrideOn) spinner->SetLimits(kOverrideMin, kOverrideMax, FALSE);
    else spinner->SetLimits(mod->GetMinPercent(base + r), mod->GetMaxPercent(base + r), FALSE);
  }
}

// Writes a channel name into a window whose text differs from it.
void ShowName(HWND window, const CStr& name) {
  if (!window) return;
  char text[kNameBuffer] = {};
  GetWindowTextA(window, text, kNameBuffer);
  // Writing to an edit control raises EN_CHANGE, so text that already matches is left alone. A
  // name longer than the buffer never matches and is written each time.
  if (std::strcmp(text, name.data()) != 0) SetWindowTextA(window, name.data());
}

void ShowRowNames(HWND rollup, MorphChannelMod* mod) {
  int base = PageBase(mod);
  for (int r = 0; r < kChannelsPerPage; ++r) ShowName(GetDlgItem(rollup, RowNameId(r)), mod->channelName[base + r]);
}

// The caption is in the other rollup, which may not be open.
void ShowCaption(MorphChannelMod* mod) {
  if (channelRollupWnd && IsChannel(mod->currentChannel))
    ShowName(GetDlgItem(channelRollupWnd, IDC_CHANNEL_CAPTION), mod->channelName[mod->currentChannel]);
}

// A button showing one picture whatever its state.
void SetupCommandButton(ICustButton*& held, HWND window, int id, int image, const char* tooltip) {
  AcquireButton(held, window, id);
  if (!held) return;
  SetToolImage(held, toolButtonImages, image);
  held->SetTooltip(TRUE, tooltip);
}

// A check button for a main-block switch, showing its released and pressed pictures.
void SetupSwitch(ICustButton*& held, HWND window, int id, int released, int pressed, const char* tooltip,
                 int checked) {
  AcquireButton(held, window, id);
  if (!held) return;
  // The same pair of pictures is given twice, so a disabled switch looks the same as an enabled
  // one.
  held->SetImage(toolButtonImages, released, pressed, released, pressed, 20, 20);
  held->SetTooltip(TRUE, tooltip);
  held->SetType(CBT_CHECK);
  held->SetCheck(checked ? TRUE : FALSE);
}

void SetupIntSpinner(ISpinnerControl*& held, HWND window, int spinId, int editId, float max, int value) {
  AcquireSpinner(held, window, spinId);
  if (!held) return;
  held->SetLimits(0.0f, max, TRUE);
  held->LinkToEdit(GetDlgItem(window, editId), EDITTYPE_INT);
  // Set without notification: a change of either integer spinner makes SpinnerChanged run
  // SetupParamsRollup again.
  held->SetValue(value, FALSE);
}

// A button that is not held counts as off.
int Checked(ICustButton* button) { return button && button->IsChecked() ? 1 : 0; }

// The count is read before the rows are set up, so that rows of channels in use
// are enabled from the start.
void InitDialog(HWND window, MorphChannelMod* mod) {
  mod->numChannels = ReadIntAt0(mod->mainBlock, kMainNumChannels);
  // Finds its modifier through the window's user data, which must therefore be stored before this
  // call.
  SetupParamsRollup(window);
  SetupIntSpinner(mod->countSpinner, window, IDC_NUM_CHANNELS_SPIN, IDC_NUM_CHANNELS_EDIT,
                  static_cast<float>(kMaxChannels), mod->numChannels);
  SetupIntSpinner(mod->pageSpinner, window, IDC_PAGE_SPIN, IDC_PAGE_EDIT, static_cast<float>(kLastPage),
                  mod->currentPage);
  // Blocks of the older stored layout are converted now, behind the update window.
  IParamBlock* first = mod->channelBlock[0];
  // Channel 0's version alone decides whether the update window opens. DialogBoxParamA is modal,
  // so this function returns only after that window has ended.
  if (first && first->GetVersion() == 0)
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCE(IDD_UPGRADE), hostMainWnd, UpdateWindowProc,
                    reinterpret_cast<LPARAM>(mod));
}

// Empties every control slot of this rollup. Code that can run later tests for null, as
// LimitsChanged does when it falls back from the override button to the main block.
void Destroy(MorphChannelMod* mod) {
  DebugPrint("Destroy Dialog");
  for (int r = 0; r < kChannelsPerPage; ++r) {
    ReleaseSpinner(mod->percentSpinner[r]);
    ReleaseButton(mod->rowButton[r]);
  }
  ReleaseSpinner(mod->pageSpinner);
  ReleaseSpinner(mod->countSpinner);
  ReleaseButton(mod->overrideButton);
  ReleaseButton(mod->relativeButton);
  ReleaseButton(mod->useOriginButton);
  ReleaseButton(mod->materialButton);
  ReleaseButton(mod->keysButton);
}

void NameEdited(HWND window, MorphChannelMod* mod, int row, WORD code) {
  switch (code) {
    case EN_SETFOCUS:
      // While a name has the focus, RefreshPanel leaves the names alone and so does not overwrite
      // what is being typed. Accelerators are off so that typed letters do not act as the host's
      // shortcuts. EN_KILLFOCUS must undo both.
      mod->nameEditIdle = 0;
      DisableAccelerators();
      return;
    case EN_KILLFOCUS:
      mod->nameEditIdle = 1;
      EnableAccelerators();
      return;
    case EN_CHANGE: {
      // RefreshPanel writes names with uiUpdating set; those changes are not edits.
      if (mod->uiUpdating) return;
      HWND edit = GetDlgItem(window, RowNameId(row));
      int length = GetWindowTextLengthA(edit);
      // One extra character makes room for the terminating null: a five-letter name needs six.
      // GetWindowTextA returns the length without it, and the resize trims the string to that.
      std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
      text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
      if (text.empty()) {
        text = "None";
        // This raises a nested EN_CHANGE that stores the same "None", after which the code below
        // stores it once more with no further effect.
        SetWindowTextA(edit, text.c_str());
      }
      int c = PageBase(mod) + row;
      mod->channelName[c] = text.c_str();
      if (c == mod->currentChannel && channelRollupWnd)
        SetDlgItemTextA(channelRollupWnd, IDC_CHANNEL_CAPTION, text.c_str());
      return;
    }
    default:
      return;
  }
}

void RowSelected(MorphChannelMod* mod, int row) {
  mod->currentChannel = PageBase(mod) + row;
  // The check buttons toggle independently, so the row is made exclusive by hand. Checking the
  // chosen button last also keeps it pressed when the user clicks the row that was already
  // current.
  for (int r = 0; r < kChannelsPerPage; ++r)
    if (mod->rowButton[r]) mod->rowButton[r]->SetCheck(FALSE);
  if (mod->rowButton[row]) mod->rowButton[row]->SetCheck(TRUE);
  mod->RefreshChannelSettings();
}

void SetSwitch(MorphChannelMod* mod, int param, ICustButton* button) {
  mod->mainBlock->SetValue(param, 0, Checked(button));
  PanelRedraw(kRedrawSwitched);
}

INT_PTR Command(HWND window, MorphChannelMod* mod, WPARAM wParam) {
  int id = LOWORD(wParam);
  WORD code = HIWORD(wParam);
  // Row controls have consecutive ids, so the distance from row 0's id is the row number. The
  // upper bound is the id just past the last row.
  if (id >= RowNameId(0) && id < RowNameId(kChannelsPerPage)) {
    NameEdited(window, mod, id - RowNameId(0), code);
    return FALSE;
  }
  if (id >= RowButtonId(0) && id < RowButtonId(kChannelsPerPage)) {
    RowSelected(mod, id - RowButtonId(0));
    return FALSE;
  }
  switch (id) {
    case IDC_OVERRIDE_LIMITS: {
      int on = Checked(mod->overrideButton);
      mod->mainBlock->SetValue(kMainOverrideLimits, 0, on);
      // This switch alters only what the row spinners accept, so unlike SetSwitch it asks for no
      // redraw.
      SetRowLimits(mod, on);
      return FALSE;
    }
    case IDC_RELATIVE:
      SetSwitch(mod, kMainRelative, mod->relativeButton);
      return FALSE;
    case IDC_USE_ORIGIN:
      SetSwitch(mod, kMainUseOrigin, mod->useOriginButton);
      return FALSE;
    case IDC_MATERIALS:
      mod->CreateMorphingMaterial();
      return FALSE;
    case IDC_KEYS:
      // A left press creates the keys at once and a right click opens the options. Both codes
      // arrive because SetupParamsRollup turns on the button's notifications for them.
      if (code == BN_BUTTONDOWN) mod->CreateKeys();
      else if (code == BN_RIGHTCLICK) OpenSetKeysDialog(mod);
      return TRUE;
    case IDC_SAVE:
      mod->WriteAnimationFile();
      return FALSE;
    case IDC_LOAD:
      // When no file is chosen, the load dialog is not opened.
      if (!ChooseDataFile(mod->dataFilePath, 0)) return TRUE;
      OpenLoadDataDialog(mod);
      return FALSE;
    default:
      return FALSE;
  }
}

void SpinnerChanged(HWND window, MorphChannelMod* mod, int id) {
  if (id == IDC_NUM_CHANNELS_SPIN) {
    if (!mod->countSpinner) return;
    int v = mod->countSpinner->GetIVal();
    mod->mainBlock->SetValue(kMainNumChannels, 0, v);
    // The cached count must be updated with the block, because SetupParamsRollup enables rows by
    // numChannels.
    mod->numChannels = v;
    SetupParamsRollup(window);
  } else if (id == IDC_PAGE_SPIN) {
    if (!mod->pageSpinner) return;
    // Stored first, since the setup and the names below work out their channels from currentPage.
    mod->currentPage = mod->pageSpinner->GetIVal();
    SetupParamsRollup(window);
    // Names written here come back as edit changes, which store them again.
    ShowRowNames(window, mod);
  } else if (id >= RowPercentSpinId(0) && id < RowPercentSpinId(kChannelsPerPage)) {
    ISpinnerControl* spinner = mod->percentSpinner[id - RowPercentSpinId(0)];
    if (mod->uiUpdating || !spinner) return;
    // On page 3, row 4 writes channel 34, at the time the panel shows.
    mod->SetPercent(PageBase(mod) + id - RowPercentSpinId(0), PanelTime(), spinner->GetFVal());
    PanelRedraw(kRedrawDragging);
  }
}

}  // namespace

// Connects the rows and buttons to the page now shown. It runs at initialisation and again
// whenever the page or the channel count changes, so it has to work on controls that are already
// held.
void SetupParamsRollup(HWND window) {
  MorphChannelMod* mod = DialogModifier(window);
  if (!mod) return;
  int base = PageBase(mod);
  for (int r = 0; r < kChannelsPerPage; ++r) {
    ReleaseSpinner(mod->percentSpinner[r]);
    ReleaseButton(mod->rowButton[r]);
  }
  for (int r = 0; r < kChannelsPerPage; ++r) {
    AcquireSpinner(mod->percentSpinner[r], window, RowPercentSpinId(r));
    if (mod->percentSpinner[r])
      mod->percentSpinner[r]->LinkToEdit(GetDlgItem(window, RowPercentEditId(r)), EDITTYPE_FLOAT);
  }
  int overrideOn = OverrideLimitsOn(mod);
  // The limits come before the values, which RefreshPanel sets at the end.
  SetRowLimits(mod, overrideOn);
  for (int r = 0; r < kChannelsPerPage; ++r) {
    AcquireButton(mod->rowButton[r], window, RowButtonId(r));
    ICustButton* button = mod->rowButton[r];
    if (!button) continue;
    button->SetImage(rowButtonImages, kRowNotCurrent, kRowCurrent, kRowDisabled, kRowDisabled, 10, 13);
    button->SetTooltip(TRUE, "Select Channel");
    button->SetType(CBT_CHECK);
    button->SetCheck(FALSE);
  }
  // The current channel may be on another page: channel 23 seen from page 1 gives row 13, and no
  // button is checked.
  int row = mod->currentChannel - base;
  if (row >= 0 && row < kChannelsPerPage && mod->rowButton[row]) mod->rowButton[row]->SetCheck(TRUE);

  SetupSwitch(mod->overrideButton, window, IDC_OVERRIDE_LIMITS, kToolLimitsHeld, kToolLimitsOverridden,
              "Override Limits", overrideOn);
  SetupCommandButton(mod->materialButton, window, IDC_MATERIALS, kToolMaterials,
                     "Put Morph Material to Material Editor");
  SetupCommandButton(mod->keysButton, window, IDC_KEYS, kToolKeys, "Left click to Create Keys Rt. click for Options");
  if (mod->keysButton) {
    mod->keysButton->SetButtonDownNotify(TRUE);
    mod->keysButton->SetRightClickNotify(TRUE);
  }
  SetupSwitch(mod->relativeButton, window, IDC_RELATIVE, kToolRelativeReleased, kToolRelativePressed,
              "Relative Morph", ReadIntAt0(mod->mainBlock, kMainRelative));
  SetupSwitch(mod->useOriginButton, window, IDC_USE_ORIGIN, kToolOriginReleased, kToolOriginPressed,
              "Set Coordinate System to Selected Vertex", ReadIntAt0(mod->mainBlock, kMainUseOrigin));

  for (int r = 0; r < kChannelsPerPage; ++r) {
    // With 25 channels in use, page 2 starts at 20, so rows 0 to 4 are enabled and rows 5 to 9 are
    // not.
    BOOL inUse = base + r < mod->numChannels ? TRUE : FALSE;
    if (mod->percentSpinner[r]) mod->percentSpinner[r]->Enable(inUse);
    if (mod->rowButton[r]) mod->rowButton[r]->Enable(inUse);
  }
  mod->RefreshPanel(PanelTime());
  // RefreshPanel may return early, for instance before paramsRollupWnd is set. The channel
  // settings have their own guard and are refreshed here in either case.
  mod->RefreshChannelSettings();
}

void MorphChannelMod::RefreshPanel(TimeValue t) {
  // The panel may belong to another modifier or be closed; only the modifier it edits may write to
  // it.
  if (!paramsRollupWnd || DialogModifier(paramsRollupWnd) != this) return;
  // The old value is restored at the end instead of 0, so a refresh inside another one does not
  // clear the flag for the outer one.
  int wasUpdating = uiUpdating;
  uiUpdating = 1;
  int base = PageBase(this);
  for (int r = 0; r < kChannelsPerPage; ++r)
    if (percentSpinner[r]) percentSpinner[r]->SetValue(GetPercent(base + r, t), FALSE);
  RefreshChannelSettings();
  if (nameEditIdle) {
    ShowRowNames(paramsRollupWnd, this);
    ShowCaption(this);
  }
  uiUpdating = wasUpdating;
}

INT_PTR ParamsRollupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_CONTEXTMENU:
      // For this message wParam is the window that was right-clicked, so only the Save button
      // opens the save options.
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(window, IDC_SAVE)) OpenSaveDataDialog(mod);
      return FALSE;
    case WM_COMMAND:
      return Command(window, mod, wParam);
    case CC_SPINNER_CHANGE:
      SpinnerChanged(window, mod, LOWORD(wParam));
      return FALSE;
    case CC_SPINNER_BUTTONUP:
      PanelRedraw(kRedrawReleased);
      return FALSE;
    default:
      return FALSE;
  }
}
