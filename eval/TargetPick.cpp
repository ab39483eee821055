// The target pick: the filter that admits nodes whose meshes match the modifier's
// input, and the pick mode that adds the picked node's object as a channel's next
// target in one undo step.
#include "eval/TargetPick.h"

#include "host/Hold.h"
#include "host/Node.h"
#include "host/win/CustomControls.h"
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"
#include "plugin/HostCalls.h"
#include "plugin/HostInterface.h"

MorphTargetPickMode TargetPickMode;
MorphTargetPickFilter TargetPickFilter;

BOOL MorphTargetPickFilter::Filter(INode* node) {
  if (!node || (mod && node == mod->editedNode)) return FALSE;
  TimeValue t = PanelTime();
  ObjectState state = node->EvalWorldState(t);
  Object* obj = state.obj;
  if (!obj || !obj->CanConvertToType(triObjectClassID)) return FALSE;
  if (obj->SuperClassID() != GEOMOBJECT_CLASS_ID) return FALSE;
  Object* converted = obj->ConvertToType(t, triObjectClassID);
  if (!converted) return FALSE;
  auto* tri = dynamic_cast<TriObject*>(converted);
  BOOL accepted = tri && tri->GetMesh().getNumVerts() == requiredVertexCount ? TRUE : FALSE;
  if (converted != obj) converted->DeleteThis();
  return accepted;
}

BOOL MorphTargetPickMode::HitTest(IObjParam* ip, HWND hWnd, ViewExp*, IPoint2 m, int) {
  if (!ip) return FALSE;
  return ip->HostPickNode(hWnd, m, &TargetPickFilter) ? TRUE : FALSE;
}

BOOL MorphTargetPickMode::Pick(IObjParam*, ViewExp* vpt) {
  INode* node = vpt ? vpt->GetClosestHit() : nullptr;
  if (!node || !mod) return TRUE;
  Object* target = node->GetObjectRef();
  int c = mod->currentChannel;
  if (!target || c < 0 || c >= kMaxChannels) return TRUE;
  int count = ReadIntAt0(mod->channelBlock[c], kChanTargetCount);
  mod->currentTarget = count;
  // A count outside the slots (a damaged block) names no slot of this channel.
  if (count < 0 || count >= kMaxTargets) return TRUE;
  // Inside an undo step already open the pick joins it rather than closing it.
  bool ownStep = !theHold.Holding();
  if (ownStep) theHold.Begin();
  mod->channelBlock[c]->SetValue(kChanTargetCount, 0, count + 1);
  mod->targetName[c][count] = node->GetName();
  if (count == 0) mod->channelName[c] = node->GetName();
  mod->ReplaceReference(TargetRef(c, count), target, TRUE);
  if (ownStep) theHold.Accept("Pick Target");
  NotifyChange(mod);
  return TRUE;
}

BOOL MorphTargetPickMode::RightClick(IObjParam*, ViewExp*) { return TRUE; }

void MorphTargetPickMode::EnterMode(IObjParam*) {
  if (mod && mod->pickButton) mod->pickButton->SetCheck(TRUE);
}

void MorphTargetPickMode::ExitMode(IObjParam*) {
  if (mod && mod->pickButton) mod->pickButton->SetCheck(FALSE);
}

PickNodeCallback* MorphTargetPickMode::GetFilter() { return &TargetPickFilter; }
