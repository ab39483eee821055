// Pick modes: a plug-in's callback while the host lets the user pick a node in a view.
#pragma once
#include "host/HostApi.h"
#include "host/WinTypes.h"

class IObjParam;
class INode;


struct IPoint2 {
  int x = 0;
  int y = 0;
};

// A viewport as a pick mode sees it: the node its last hit test found.
class HOSTAPI ViewExp {
 public:
  virtual ~ViewExp();
  virtual INode* GetClosestHit() = 0;
};

class HOSTAPI PickNodeCallback {
 public:
  virtual ~PickNodeCallback();
  // TRUE when the node may be picked.
  virtual BOOL Filter(INode* node) = 0;
};

class HOSTAPI PickModeCallback {
 public:
  virtual ~PickModeCallback();
  virtual BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int flags) = 0;
  // TRUE ends the pick mode.
  virtual BOOL Pick(IObjParam* ip, ViewExp* vpt) = 0;
  virtual BOOL RightClick(IObjParam*, ViewExp*) { return FALSE; }
  virtual void EnterMode(IObjParam*) {}
  virtual void ExitMode(IObjParam*) {}
  virtual HCURSOR GetDefCursor(IObjParam*) { return nullptr; }
  virtual HCURSOR GetHitCursor(IObjParam*) { return nullptr; }
  virtual PickNodeCallback* GetFilter() { return nullptr; }
  virtual BOOL AllowMultiSelect() { return FALSE; }
};
