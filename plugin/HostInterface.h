// The host interface: the operations the module calls on the host outside its
// class hierarchy. The host hands it to BeginEditParams; the host program
// implements it over its scene.
#pragma once
#include "host/ClassDesc.h"
#include "host/Interval.h"
#include "host/MaxTypes.h"
#include "host/Node.h"
#include "host/PickMode.h"
#include "host/WinTypes.h"
#include "host/win/WinUser.h"

class Mtl;

// Flag of HostAddRollup: add the page closed.
constexpr DWORD APPENDROLL_CLOSED = 1;

class IObjParam {
 public:
  virtual ~IObjParam() = default;
  virtual HWND HostMainWindow() = 0;
  // A new command-panel page built from dialog resource id; its window.
  virtual HWND HostAddRollup(HINSTANCE hInst, int dialogID, DLGPROC proc, const char* title,
                             LPARAM param, DWORD flags) = 0;
  virtual void HostDeleteRollup(HWND page) = 0;
  virtual void HostRegisterDialog(HWND window) = 0;
  virtual void HostUnregisterDialog(HWND window) = 0;
  virtual TimeValue HostCurrentTime() = 0;
  virtual INode* HostSelectedNode(int index) = 0;
  // flag 2 while a spinner is dragged, 4 when its button is released, 8 otherwise.
  virtual void HostRedraw(TimeValue t, DWORD flag) = 0;
  virtual void HostRollupMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void HostPanelActivated() = 0;
  virtual void HostStartPicking(PickModeCallback* mode) = 0;
  virtual void HostStopPicking() = 0;
  // The node under the point in the view that the filter accepts, or null.
  virtual INode* HostPickNode(HWND view, IPoint2 point, PickNodeCallback* filter) = 0;
  virtual void* HostCreateObject(SClass_ID superID, Class_ID classID) = 0;
  virtual void HostPutMaterialToEditor(Mtl* material) = 0;
  virtual const char* HostDirectory(int which) = 0;
};
