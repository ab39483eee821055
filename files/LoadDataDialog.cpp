// The Load Blendcraft Animation Data dialog: current and incoming channels side by
// side, the links between them, the import options, and OK applying the file as one
// undo step.
#include "files/LoadDataDialog.h"

#include <cstdio>
#include <string>

#include "files/ChannelList.h"
#include "files/DataFileFormat.h"
#include "files/FileMessages.h"
#include "files/SaveDataDialog.h"
#include "host/Hold.h"
#include "host/win/CustomControls.h"
#include "model/MorphChannelMod.h"
#include "plugin/ControlInterfaces.h"
#include "plugin/DialogModifier.h"
#include "plugin/PanelState.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

namespace {

// Runs one modeless window whose working state lives mostly in the modifier: links, linkCount and
// linked hold the pairing, and the list boxes are rebuilt from them. OpenLoadDataDialog creates
// the window, InitDialog reads the file header and drops earlier links, and Command turns clicks
// into links and stored options until OK leads to Apply. While the dialog is in use, linked[c]
// must be 1 exactly when an entry of links names channel c, since that flag hides c from the
// current list. The globals below serve a single dialog, so an open one is closed before another
// is created.
constexpr int kLinkImage = 2;

// This dialog's own button interfaces; the Set Keys dialog's tangent buttons of the
// same ids hold theirs.
ICustButton* linkButton = nullptr;
ICustButton* inTangentButton = nullptr;
ICustButton* outTangentButton = nullptr;
// The file the open dialog's lists and header were read from.
std::string openedPath;

HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }

int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

std::string LinkText(MorphChannelMod* mod, const ChannelLink& link) {
  return std::string(mod->channelName[link.current].data()) + " <-> " + mod->incomingNames[link.incoming].data();
}

// Channels in use with targets that are not linked yet, in channel order.
void RebuildCurrentList(HWND dialog, MorphChannelMod* mod) {
  HWND list = List(dialog, IDC_CURRENT_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int inUse = mod->ChannelsInUse();
  for (int c = 0; c < inUse; ++c)
    if (mod->GetTargetCount(c) > 0 && !mod->linked[c]) AddChannelRow(list, mod, c);
}

void RebuildLinkList(HWND dialog, MorphChannelMod* mod) {
  HWND list = List(dialog, IDC_LINK_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // Rows are added in links order, because Unlink takes the selected row as an index into links.
  for (int n = 0; n < mod->linkCount; ++n)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LinkText(mod, mod->links[n]).c_str()));
}

// Reads the kind, ticks per frame and incoming names of dataFilePath into the
// modifier and the incoming list. False when the dialog had to close.
bool ReadHeader(HWND dialog, MorphChannelMod* mod) {
  std::FILE* stream = std::fopen(mod->dataFilePath, "rb");
  if (!stream) {
    ShowFileMessage(dialog, kErrorOpeningFile);
    DestroyWindow(dialog);
    return false;
  }
  DataFileHeader header = mod->ReadAnimationFileHeader(stream);
  std::fclose(stream);
  HWND incoming = List(dialog, IDC_INCOMING_LIST);
  switch (header) {
    case kHeaderAnimationData:
      mod->fileKind = 0;
      SendMessageA(incoming, LB_RESETCONTENT, 0, 0);
      for (int k = 0; k < mod->incomingCount; ++k)
        SendMessageA(incoming, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mod->incomingNames[k].data()));
      return true;
    case kHeaderChannelFile:
      // A channel file gets a fixed name in slot 0 and a count of 1, so Link accepts only incoming
      // row 0. fileKind 1 later sends Apply to ApplyChannelFile.
      mod->fileKind = 1;
      SendMessageA(incoming, LB_RESETCONTENT, 0, 0);
      mod->incomingNames[0] = kChannelFileChannelName;
      SendMessageA(incoming, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kChannelFileChannelName));
      mod->incomingCount = 1;
      return true;
    case kHeaderNotRecognised:
      ShowFileMessage(hostMainWnd, kFileNotRecognised);
      DestroyWindow(dialog);
      return false;
    case kHeaderTooManyChannels:
    case kHeaderDamaged:
      ShowFileMessage(dialog, kErrorReadingFile);
      DestroyWindow(dialog);
      return false;
  }
  return false;
}

void InitDialog(HWND dialog, MorphChannelMod* mod) {
  loadDialogWnd = dialog;
  // Kept as a copy because dataFilePath can change while the dialog is open; OpenLoadDataDialog
  // compares the two to tell whether the lists still belong to the file.
  openedPath = mod->dataFilePath.str();
  ShowWindow(dialog, SW_SHOW);
  CenterWindow(dialog, hostMainWnd);
  if (setKeysDialogWnd) {
    HWND setKeys = setKeysDialogWnd;
    DestroyWindow(setKeys);
    if (setKeysDialogWnd == setKeys) setKeysDialogWnd = nullptr;
  }
  CloseSaveDataDialog();

  SetupArrowButton(linkButton, dialog, IDC_LINK_CHANNELS, kLinkImage, "Link Channels");
  SetupTangentButton(inTangentButton, dialog, IDC_IN_TANGENT, inTangentImages, mod->recInType);
  SetupTangentButton(outTangentButton, dialog, IDC_OUT_TANGENT, outTangentImages, mod->recOutType);
  if (mod->importNames) CheckDlgButton(dialog, IDC_IMPORT_NAMES, BST_CHECKED);
  if (mod->importEntire) CheckDlgButton(dialog, IDC_IMPORT_ENTIRE, BST_CHECKED);
  // Indexed by recKeyType, so the order must match the numbers StoreSettings writes: 1 checks the
  // TCB radio.
  static const int keyTypeRadios[] = {IDC_KEY_BEZIER, IDC_KEY_TCB, IDC_KEY_LINEAR};
  if (mod->recKeyType >= 0 && mod->recKeyType <= 2) CheckDlgButton(dialog, keyTypeRadios[mod->recKeyType], BST_CHECKED);

  // On failure the dialog may already be destroyed, so its controls are left alone from here on,
  // and the modifier keeps its earlier links.
  if (!ReadHeader(dialog, mod)) return;
  HWND current = List(dialog, IDC_CURRENT_LIST);
  int inUse = mod->ChannelsInUse();
  // The linked flags are ignored here because they may be left from an earlier dialog; they are
  // cleared below together with linkCount.
  for (int c = 0; c < inUse; ++c)
    if (mod->GetTargetCount(c) > 0) AddChannelRow(current, mod, c);
  mod->linkCount = 0;
  for (int& flag : mod->linked) flag = 0;
}

void Link(HWND dialog, MorphChannelMod* mod) {
  HWND current = List(dialog, IDC_CURRENT_LIST);
  // The current list leaves channels out, so a row is not a channel number: with targets on
  // channels 0 and 2 only, row 1 is channel 2. Linking removes nothing from the incoming list, so
  // there the row serves as the index, and one incoming channel can be linked to several current
  // ones.
  int c = RowChannel(current, CurrentRow(current));
  int k = CurrentRow(List(dialog, IDC_INCOMING_LIST));
  if (c < 0 || k < 0 || k >= mod->incomingCount || mod->linked[c] || mod->linkCount >= kMaxChannels) return;
  ChannelLink& link = mod->links[mod->linkCount++];
  link.current = c;
  link.incoming = k;
  SendMessageA(List(dialog, IDC_LINK_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LinkText(mod, link).c_str()));
  // Set before the rebuild, which reads this flag to drop the channel from the current list.
  mod->linked[c] = 1;
  RebuildCurrentList(dialog, mod);
}

void Unlink(HWND dialog, MorphChannelMod* mod) {
  int p = CurrentRow(List(dialog, IDC_LINK_LIST));
  if (p < 0 || p >= mod->linkCount) return;
  // Must come before the shift below, which can overwrite links[p].
  mod->linked[mod->links[p].current] = 0;
  // Closes the gap so that links stays in step with the rows: with three links and p = 1, links[2]
  // moves to links[1] and linkCount becomes 2.
  for (int n = p; n + 1 < mod->linkCount; ++n) mod->links[n] = mod->links[n + 1];
  --mod->linkCount;
  RebuildLinkList(dialog, mod);
  RebuildCurrentList(dialog, mod);
}

// Runs for Cancel as well as OK, so the options outlast a cancelled load. With no key type radio
// checked, recKeyType keeps its value.
void StoreSettings(HWND dialog, MorphChannelMod* mod) {
  if (Checked(dialog, IDC_KEY_BEZIER))
    mod->recKeyType = 0;
  else if (Checked(dialog, IDC_KEY_TCB))
    mod->recKeyType = 1;
  else if (Checked(dialog, IDC_KEY_LINEAR))
    mod->recKeyType = 2;
  mod->importNames = Checked(dialog, IDC_IMPORT_NAMES);
  mod->importEntire = Checked(dialog, IDC_IMPORT_ENTIRE);
}

// The apply runs inside one hold, so its changes through the host are one undo step
// whether it succeeds or not; a failure keeps the dialog and its links.
void Apply(HWND dialog, MorphChannelMod* mod) {
  theHold.Begin();
  int result = mod->fileKind == 1 ? mod->ApplyChannelFile() : mod->ApplyAnimationFile();
  if (!result)
    ShowFileMessage(hostMainWnd, kErrorReadingFile);
  else if (loadDialogWnd == dialog)
    DestroyWindow(dialog);
  theHold.Accept("Load Blendcraft Data");
}

INT_PTR Command(HWND dialog, MorphChannelMod* mod, int id, int code) {
  switch (id) {
    case IDOK:
      StoreSettings(dialog, mod);
      Apply(dialog, mod);
      return TRUE;
    case IDCANCEL:
      StoreSettings(dialog, mod);
      DestroyWindow(dialog);
      return TRUE;
    case IDC_LINK_CHANNELS: Link(dialog, mod); return TRUE;
    case IDC_LINK_LIST:
      if (code == LBN_DBLCLK) Unlink(dialog, mod);
      return TRUE;
    case IDC_IN_TANGENT:
      // The flyoff position is stored directly as the tangent type, at the click rather than in
      // StoreSettings.
      if (inTangentButton) mod->recInType = inTangentButton->GetCurFlyOff();
      return TRUE;
    case IDC_OUT_TANGENT:
      if (outTangentButton) mod->recOutType = outTangentButton->GetCurFlyOff();
      return TRUE;
    default: return FALSE;
  }
}

INT_PTR LoadDataDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  MorphChannelMod* mod = MessageModifier(dialog, message, lParam);
  if (!mod) return message == WM_INITDIALOG ? TRUE : FALSE;
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, mod);
      return TRUE;
    case WM_DESTROY:
      ReleaseButton(linkButton);
      ReleaseButton(inTangentButton);
      ReleaseButton(outTangentButton);
      if (loadDialogWnd == dialog) loadDialogWnd = nullptr;
      return TRUE;
    case WM_COMMAND: return Command(dialog, mod, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
  }
}

}  // namespace

void OpenLoadDataDialog(MorphChannelMod* mod) {
  if (!mod) return;
  if (loadDialogWnd) {
    // The same modifier with a new dataFilePath still needs a fresh dialog, because the incoming
    // rows and names came from the old file.
    if (DialogModifier(loadDialogWnd) == mod && openedPath == mod->dataFilePath.str()) return;
    CloseLoadDataDialog();
  }
  // WM_INITDIALOG runs inside this call with mod as its lParam, and InitDialog sets loadDialogWnd
  // there, so the returned handle is not needed.
  CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCE(IDD_LOAD_DATA), hostMainWnd, LoadDataDialogProc,
                     reinterpret_cast<LPARAM>(mod));
}

void CloseLoadDataDialog() {
  if (!loadDialogWnd) return;
  // Copied because WM_DESTROY runs inside DestroyWindow and resets loadDialogWnd.
  HWND open = loadDialogWnd;
  DestroyWindow(open);
  // The dialog clears its own handle; one left behind is stale.
  if (loadDialogWnd == open) loadDialogWnd = nullptr;
}
