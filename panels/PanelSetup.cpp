// Opening and closing the modifier's panels: the image lists, the three rollups
// with their registration, and the modeless dialogs closed on the way out.
#include "model/MorphChannelMod.h"
#include "panels/ImageLists.h"
#include "plugin/HostCalls.h"
#include "plugin/PanelState.h"
#include "panels/Rollups.h"
#include "plugin/HostInterface.h"
#include "plugin/ModuleInstance.h"
#include "resources/ResourceIds.h"

namespace {

// Adds one rollup page with this modifier as its init parameter and registers it.
HWND AddRollup(IObjParam* ip, int dialogID, DLGPROC proc, const char* title, MorphChannelMod* mod,
               DWORD flags) {
  HWND page = ip->HostAddRollup(ModuleInstance(), dialogID, proc, title, reinterpret_cast<LPARAM>(mod), flags);
  if (page) ip->HostRegisterDialog(page);
  return page;
}

void CloseModeless(HWND& window) {
  if (!window) return;
  HWND closing = window;
  PanelUnregisterDialog(closing);
  DestroyWindow(closing);
  window = nullptr;
}

}  // namespace

void MorphChannelMod::BeginEditParams(IObjParam* ip, ULONG, Animatable*) {
  if (!ip) return;
  BuildImageLists();
  hostInterface = ip;
  hostMainWnd = ip->HostMainWindow();
  paramsRollupWnd = AddRollup(ip, IDD_PARAMETERS, ParamsRollupProc, "Parameters", this, 0);
  channelRollupWnd = AddRollup(ip, IDD_CHANNEL_SETTINGS, ChannelRollupProc, "Channel Settings", this, 0);
  aboutRollupWnd = AddRollup(ip, IDD_ABOUT, AboutRollupProc, "About", this, APPENDROLL_CLOSED);
  editedNode = ip->HostSelectedNode(0);
  RefreshPanel(ip->HostCurrentTime());
}

void MorphChannelMod::EndEditParams(IObjParam*, ULONG, Animatable*) {
  CloseModeless(saveDialogWnd);
  CloseModeless(loadDialogWnd);
  CloseModeless(setKeysDialogWnd);
  if (paramsRollupWnd) {
    HWND pages[] = {paramsRollupWnd, channelRollupWnd, aboutRollupWnd};
    for (HWND page : pages) PanelUnregisterDialog(page);
    for (HWND page : pages)
      if (page && hostInterface) hostInterface->HostDeleteRollup(page);
    paramsRollupWnd = nullptr;
    channelRollupWnd = nullptr;
    aboutRollupWnd = nullptr;
  }
  DestroyImageLists();
}
