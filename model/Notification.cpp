// How the modifier answers its references' messages (channel blocks mark their
// channel dirty; name and dimension requests), the names of its sub-animatables,
// and the two host calls that changing operations end with.
#include "host/ParamDim.h"
#include "model/MorphChannelMod.h"
#include "plugin/PanelState.h"
#include "plugin/HostInterface.h"

namespace {

constexpr DWORD kRedrawNormal = 8;

bool IsChannelBlockRef(int i) { return i >= kFirstChannelRef && i < kFirstChannelRef + kMaxChannels; }

}  // namespace

void NotifyChange(ReferenceTarget* sender) {
  sender->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE, NOTIFY_ALL, TRUE, nullptr);
}

// The panels are open while the Parameters rollup exists, and while the update
// window that its opening shows is up.
void RedrawViews() {
  if (!hostInterface || (!paramsRollupWnd && !updateDialogWnd)) return;
  hostInterface->HostRedraw(hostInterface->HostCurrentTime(), kRedrawNormal);
}

RefResult MorphChannelMod::NotifyRefChanged(Interval, RefTargetHandle hTarget, PartID& partID,
                                            RefMessage message) {
  int i = FindRef(hTarget);
  switch (message) {
    case REFMSG_CHANGE:
      if (hTarget != nullptr && hTarget == quietBlock) return REF_STOP;
      if (IsChannelBlockRef(i)) channels[i - kFirstChannelRef].dirty = 1;
      return REF_SUCCEED;
    case REFMSG_IS_OK_TO_CHANGE_TOPOLOGY:
      return REF_FAIL;
    case REFMSG_GET_PARAM_NAME: {
      GetParamName* request = reinterpret_cast<GetParamName*>(partID);
      switch (request->index) {
        case kChanPercent:
          // Only a channel block has a channel name to give.
          request->name = IsChannelBlockRef(i) ? channelName[i - kFirstChannelRef] : CStr("Unknown Parameter");
          break;
        case kChanProgression: request->name = "--Progression"; break;
        case kChanSmoothing: request->name = "--Smoothing"; break;
        default: request->name = "Unknown Parameter"; break;
      }
      return REF_STOP;
    }
    case REFMSG_GET_PARAM_DIM: {
      GetParamDim* request = reinterpret_cast<GetParamDim*>(partID);
      request->dim = request->index == kChanSmoothing ? stdPercentDim : defaultDim;
      return REF_STOP;
    }
    default:
      return REF_SUCCEED;
  }
}

CStr MorphChannelMod::SubAnimName(int i) { return i == 0 ? CStr("Parameters") : CStr("Channel Parameters"); }
