// Opening and closing the modifier's panels: for now only the host interface is
// recorded; the rollups come with the panels.
#include "model/MorphChannelMod.h"
#include "panels/PanelState.h"
#include "plugin/HostInterface.h"

void MorphChannelMod::BeginEditParams(IObjParam* ip, ULONG, Animatable*) {
  hostInterface = ip;
  hostMainWnd = ip->HostMainWindow();
}

void MorphChannelMod::EndEditParams(IObjParam*, ULONG, Animatable*) {}
