// CreateCompoundTarget: the last evaluation's result, every channel's contribution
// in it, added as a new triangle-mesh target of the current channel in one undo step.
#include "host/Hold.h"
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"
#include "plugin/HostCalls.h"

void MorphChannelMod::CreateCompoundTarget() {
  // Before any evaluation there is no result to capture.
  if (!resultMesh) return;
  int c = currentChannel;
  if (c < 0 || c >= kMaxChannels) return;
  int count = ReadIntAt0(channelBlock[c], kChanTargetCount);
  currentTarget = count;
  // A count outside the slots (a damaged block) names no slot of this channel.
  if (count < 0 || count > kMaxTargets - 1) return;
  theHold.Begin();
  TriObject* snapshot = CreateNewTriObject();
  int ref = TargetRef(c, count);
  if (channels[c].target[count]) {
    DeleteReference(ref);
    channels[c].target[count] = nullptr;
  }
  ReplaceReference(ref, snapshot, TRUE);
  snapshot->GetMesh().DeepCopy(resultMesh, TOPO_CHANNEL | GEOM_CHANNEL | TEXMAP_CHANNEL);
  channelBlock[c]->SetValue(kChanTargetCount, 0, count + 1);
  if (count == 0) channelName[c] = "Unnamed";
  targetName[c][count] = "Compound Target";
  theHold.Accept("Create Compound Target");
  NotifyChange(this);
  RefreshPanel(PanelTime());
}
