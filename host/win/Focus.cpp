// The keyboard focus and the active top-level window.
#include "host/win/WindowObject.h"

namespace {
HWND focus = nullptr;
HWND active = nullptr;
}  // namespace

bool IsSelfOrDescendant(HWND ancestor, HWND handle) {
  for (Window* w = FindWindowObject(handle); w; w = FindWindowObject(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

void MoveFocus(HWND handle) {
  HWND old = focus;
  if (old == handle) return;
  focus = handle;
  if (IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
  if (focus == handle && IsWindow(handle))
    SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void DropFocusWithin(HWND handle) {
  if (focus && IsSelfOrDescendant(handle, focus)) MoveFocus(nullptr);
}

HWND GetFocus() {
  if (!IsWindow(focus)) focus = nullptr;
  return focus;
}

// A window that is disabled, or inside a disabled window, cannot take the focus.
HWND SetFocus(HWND handle) {
  HWND old = GetFocus();
  if (handle) {
    if (!IsWindow(handle)) return nullptr;
    for (Window* w = FindWindowObject(handle); w; w = FindWindowObject(w->parent))
      if (w->style & WS_DISABLED) return nullptr;
  }
  MoveFocus(handle);
  return old;
}

HWND GetActiveWindow() {
  if (!IsWindow(active)) active = nullptr;
  return active;
}

HWND SetActiveWindow(HWND handle) {
  HWND old = GetActiveWindow();
  Window* window = FindWindowObject(handle);
  if (!window || window->parent) return nullptr;
  active = handle;
  return old;
}

// The owner becomes active when the active window goes, as in Windows.
void ForgetActiveWindow(HWND handle) {
  if (active != handle) return;
  Window* window = FindWindowObject(handle);
  active = window && IsWindow(window->owner) ? window->owner : nullptr;
}
