// The target pick: the pick mode the Pick button starts and the filter that decides
// which nodes may become a channel's next target.
#pragma once
#include "host/PickMode.h"

class MorphChannelMod;

// Accepts a node whose object at the current time becomes a triangle mesh with
// requiredVertexCount vertices, other than the node being edited.
class MorphTargetPickFilter : public PickNodeCallback {
 public:
  BOOL Filter(INode* node) override;

  MorphChannelMod* mod = nullptr;
  int requiredVertexCount = 0;
};

// Adds the picked node's object as the next target of mod's current channel,
// as one undo step.
class MorphTargetPickMode : public PickModeCallback {
 public:
  BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int flags) override;
  BOOL Pick(IObjParam* ip, ViewExp* vpt) override;
  BOOL RightClick(IObjParam* ip, ViewExp* vpt) override;
  void EnterMode(IObjParam* ip) override;
  void ExitMode(IObjParam* ip) override;
  PickNodeCallback* GetFilter() override;

  MorphChannelMod* mod = nullptr;
};

extern MorphTargetPickMode TargetPickMode;
extern MorphTargetPickFilter TargetPickFilter;
