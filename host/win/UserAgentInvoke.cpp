// The user agent's script actions: a control's command or context menu reached the
// way a host script does, whether or not a person could reach the control.
#include "host/win/UserAgent.h"
#include "host/win/WindowObject.h"

namespace UserAgent {

namespace {

Result Parent(HWND control, HWND& parent) {
  Window* window = FindWindowObject(control);
  if (!window) return Failure("no such window");
  if (!window->parent) return Failure("the window has no parent to tell");
  parent = window->parent;
  return Result{};
}

}  // namespace

Result InvokeCommand(HWND control, int code) {
  return RunAction(control, [&] {
    DispatchGuard guard;
    HWND parent = nullptr;
    Result found = Parent(control, parent);
    if (!found) return found;
    WORD id = static_cast<WORD>(FindWindowObject(control)->id);
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)), reinterpret_cast<LPARAM>(control));
    return Result{};
  });
}

Result InvokeContextMenu(HWND control) {
  return RunAction(control, [&] {
    DispatchGuard guard;
    HWND parent = nullptr;
    Result found = Parent(control, parent);
    if (!found) return found;
    SendMessageA(parent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), 0);
    return Result{};
  });
}

}  // namespace UserAgent
