// The window object behind an HWND, the per-class control state, and the internal
// calls the controls, dialogs and the user agent share.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/WinTypes.h"
#include "host/win/UserAgent.h"
#include "host/win/WinUser.h"

// What a control of one class keeps beyond the common window fields, and how it
// answers the person's actions. The defaults are those of a window that does nothing
// special: a click or a right click reaches it and has no further effect.
class ControlState {
 public:
  virtual ~ControlState() = default;
  virtual void Fill(HWND self, UserAgent::WindowView& view) const;
  virtual UserAgent::Result Click(HWND self);
  virtual UserAgent::Result RightClick(HWND self);
  virtual UserAgent::Result Press(HWND self);
  virtual UserAgent::Result Type(HWND self, const std::string& text);
  virtual UserAgent::Result ClickRow(HWND self, int row, UserAgent::RowClick how);
  virtual UserAgent::Result DoubleClickRow(HWND self, int row);
  virtual UserAgent::Result Drag(HWND self, float value);
  virtual UserAgent::Result Release(HWND self);
  virtual UserAgent::Result PickFlyOff(HWND self, int entry);
  // For a check box, a radio button or a check-type custom button: its state.
  virtual bool Checkable(HWND self) const;
  virtual bool Checked(HWND self) const;
};

struct Window {
  HWND handle = nullptr;
  std::string className;
  WNDPROC proc = nullptr;
  DLGPROC dialogProc = nullptr;  // set for dialogs
  int id = 0;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};            // relative to the parent's client area; in screen pixels for top-level
  HWND parent = nullptr;  // set for child windows only
  HWND owner = nullptr;   // set for owned top-level windows only
  HINSTANCE instance = nullptr;
  LONG userData = 0;
  LONG dialogUser = 0;
  LONG messageResult = 0;
  std::vector<HWND> children;  // in creation order
  std::unique_ptr<ControlState> state;
  bool destroying = false;
  bool dialogEnded = false;
};

using StateFactory = std::unique_ptr<ControlState> (*)();

// A class the stand-in provides itself; names compare without case, as in Windows.
void RegisterBuiltInClass(const char* name, WNDPROC proc, StateFactory factory);
void EnsureBuiltInClasses();
void RegisterDialogClass();
void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterListBoxClass();
void RegisterProgressClass();
void RegisterSpinnerClass();
void RegisterCustButtonClass();
void RegisterCustEditClass();
void RegisterCustImageClass();

// The user agent's queues and logs of boxes and file dialogs, emptied by its Reset.
void ResetMessageBoxes();
void ResetFileDialogs();

// The person who answers modal dialogs, installed by the user agent.
std::function<void(HWND)>& ModalHandler();

// The live window of a handle, or null once destroyed or for a foreign value.
Window* FindWindowObject(HWND handle);
template <class State>
State* StateOf(HWND handle) {
  Window* window = FindWindowObject(handle);
  return window ? dynamic_cast<State*>(window->state.get()) : nullptr;
}
std::vector<HWND> AllTopLevelWindows();

// Keeps destroyed window objects alive until the outermost call into the windowing
// code returns, so no frame below is left holding freed control state.
class DispatchGuard {
 public:
  DispatchGuard();
  ~DispatchGuard();
  DispatchGuard(const DispatchGuard&) = delete;
  DispatchGuard& operator=(const DispatchGuard&) = delete;
};

// Runs one action of the user agent on control; the outermost runs through the
// gesture handler, and once it has been handled the idle handler runs.
UserAgent::Result RunAction(HWND control, const std::function<UserAgent::Result()>& action);

// WM_COMMAND to the control's parent with MAKEWPARAM(id, code) and the control.
void NotifyParent(HWND control, WORD code);
// Shown and enabled, with every ancestor; else false with the reason.
UserAgent::Result Reachable(HWND control);
UserAgent::Result Failure(const std::string& reason);
// The position of a top-left client corner in screen pixels.
POINT ClientOrigin(HWND window);

// Focus moves with WM_KILLFOCUS to the old and WM_SETFOCUS to the new window.
void MoveFocus(HWND window);
// Takes the focus away when it lies in window or below, as hiding, disabling or
// destroying it does.
void DropFocusWithin(HWND window);
bool IsSelfOrDescendant(HWND ancestor, HWND window);
void ForgetActiveWindow(HWND window);
