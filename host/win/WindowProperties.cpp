// The common properties of a window: visibility, enabling, long values, text,
// relatives and rectangles.
#include <algorithm>
#include <cstring>

#include "host/win/WindowObject.h"

namespace {

// Reads and changes the properties held in a Window object, sending a message where the window's
// procedure takes part. A handle without a live window gives zero, null or FALSE. Text is read and
// set through messages, so a procedure can answer for itself, while styles, long values and
// rectangles are accessed directly. Stored rectangles are relative to the parent, and ClientOrigin
// sums them into the screen positions that the coordinate functions use.
const RECT kDesktop{0, 0, 1920, 1080};

LRESULT DesktopProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace

HWND GetDesktopWindow() {
  static HWND desktop = nullptr;
  // True on the first call and again if the desktop was destroyed. Registering the class again
  // just replaces its entry.
  if (!FindWindowObject(desktop)) {
    RegisterBuiltInClass("#32769", DesktopProc, [] { return std::make_unique<ControlState>(); });
    desktop = CreateWindowExA(0, "#32769", "", WS_VISIBLE, kDesktop.left, kDesktop.top,
                              kDesktop.right, kDesktop.bottom, nullptr, nullptr, nullptr, nullptr);
  }
  return desktop;
}

// The result is the earlier visibility, not success: showing a hidden window returns FALSE.
BOOL ShowWindow(HWND handle, int command) {
  Window* window = FindWindowObject(handle);
  if (!window) return FALSE;
  BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
  bool show = command != SW_HIDE;
  // Without a change there is no message, no focus move and no activation.
  if (show == static_cast<bool>(wasVisible)) return wasVisible;
  if (!show) DropFocusWithin(handle);
  // Sent before the style bit changes, so the handler still finds the old visibility in the style.
  SendMessageA(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The handler may have destroyed the window, so the earlier pointer is not reused.
  window = FindWindowObject(handle);
  if (!window) return wasVisible;
  if (show) {
    window->style |= WS_VISIBLE;
    bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    // Child windows are never activated here, and two of the show commands leave activation alone
    // for top-level windows too.
    if (!window->parent && activates) SetActiveWindow(handle);
  } else {
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    ForgetActiveWindow(handle);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
  Window* window = FindWindowObject(handle);
  if (!window) return FALSE;
  // A button with its own visible bit set still counts as invisible inside a hidden dialog.
  for (Window* w = window; w; w = FindWindowObject(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

// Returns whether the window was disabled before, so enabling a disabled window gives TRUE.
BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* window = FindWindowObject(handle);
  if (!window) return FALSE;
  BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
  // The two sides are equal when the window is already in the state asked for; then no WM_ENABLE
  // is sent.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    window->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    // The bit is set before the focus leaves, so handlers of the focus messages already see a
    // disabled window.
    window->style |= WS_DISABLED;
    DropFocusWithin(handle);
  }
  SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Tests the window's own bit only: a control in a disabled dialog reports enabled here, while
// Reachable refuses it.
BOOL IsWindowEnabled(HWND handle) {
  Window* window = FindWindowObject(handle);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

// Nothing is painted; the result only tells whether the handle is live.
BOOL UpdateWindow(HWND handle) { return IsWindow(handle); }

BOOL InvalidateRect(HWND handle, const RECT*, BOOL) {
  // A null handle is accepted, as Windows takes it to mean all windows.
  return handle == nullptr || IsWindow(handle) ? TRUE : FALSE;
}

// Returns the previous value. A zero is ambiguous: it can be the old value, a dead handle or a
// refused index.
LONG SetWindowLongA(HWND handle, int index, LONG value) {
  Window* window = FindWindowObject(handle);
  if (!window) return 0;
  LONG previous = 0;
  // The DWL_ values exist only for windows with a dialog procedure; others get 0 and stay
  // unchanged.
  bool dialog = window->dialogProc != nullptr;
  switch (index) {
    case GWL_USERDATA:
      previous = window->userData;
      window->userData = value;
      break;
    case GWL_ID:
      previous = window->id;
      window->id = static_cast<int>(value);
      break;
    case GWL_STYLE:
      previous = static_cast<LONG>(window->style);
      // Stored as given, without messages. Changing the visible or disabled bit this way skips the
      // focus and activation work of ShowWindow and EnableWindow.
      window->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG>(window->exStyle);
      window->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_WNDPROC:
      // A caller that replaces the procedure needs this old one to pass on messages it does not
      // handle. The new one receives the next message sent.
      previous = reinterpret_cast<LONG>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE:
      previous = reinterpret_cast<LONG>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case DWL_MSGRESULT:
      if (!dialog) return 0;
      previous = window->messageResult;
      window->messageResult = value;
      break;
    case DWL_USER:
      if (!dialog) return 0;
      previous = window->dialogUser;
      window->dialogUser = value;
      break;
    default:
      return 0;
  }
  return previous;
}

LONG GetWindowLongA(HWND handle, int index) {
  Window* window = FindWindowObject(handle);
  if (!window) return 0;
  bool dialog = window->dialogProc != nullptr;
  switch (index) {
    case GWL_USERDATA:
      return window->userData;
    case GWL_ID:
      return window->id;
    case GWL_STYLE:
      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->exStyle);
    case GWL_WNDPROC:
      return reinterpret_cast<LONG>(window->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG>(window->instance);
    case DWL_MSGRESULT:
      return dialog ? window->messageResult : 0;
    case DWL_DLGPROC:
      return dialog ? reinterpret_cast<LONG>(window->dialogProc) : 0;
    case DWL_USER:
      return dialog ? window->dialogUser : 0;
    default:
      return 0;
  }
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
  if (!IsWindow(handle)) return FALSE;
  // Null is sent as an empty string. The result is the procedure's answer, which is TRUE from
  // DefWindowProcA.
  return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                         : FALSE;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int maxCount) {
  // Negative counts must stop here, since the cast to the unsigned WPARAM would turn them into
  // huge sizes.
  if (!IsWindow(handle) || !buffer || maxCount <= 0) return 0;
  return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle) {
  // Needs no check of its own, as SendMessageA answers 0 for a dead handle.
  return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameA(HWND handle, LPSTR buffer, int maxCount) {
  Window* window = FindWindowObject(handle);
  if (!window || !buffer || maxCount <= 0) return 0;
  // The count includes the terminator: 5 with the class name "Button" stores "Butt" and returns 4.
  std::size_t n = std::min(static_cast<std::size_t>(maxCount - 1), window->className.size());
  window->className.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// As in Windows, the parent of a child window, else the owner of a pop-up.
HWND GetParent(HWND handle) {
  Window* window = FindWindowObject(handle);
  if (!window) return nullptr;
  if (window->parent) return window->parent;
  // An owned window without WS_POPUP gives null here, though GetWindow with GW_OWNER still returns
  // its owner.
  return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND GetWindow(HWND handle, UINT relation) {
  Window* window = FindWindowObject(handle);
  if (!window) return nullptr;
  if (relation == GW_OWNER) return window->owner;
  if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  std::vector<HWND> siblings;
  if (Window* p = FindWindowObject(window->parent)) {
    siblings = p->children;
  } else {
    // Top-level windows are siblings of each other, in the order the handle table lists them;
    // children follow their creation order.
    siblings = AllTopLevelWindows();
  }
  auto at = std::find(siblings.begin(), siblings.end(), handle);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      // The ends do not wrap: the last sibling has no next and the first no previous.
      return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
      return at > siblings.begin() ? *(at - 1) : nullptr;
    default:
      return nullptr;
  }
}

// A button at 10, 20 in a top-level dialog at 100, 50 has its origin at 110, 70. A dead handle
// gives 0, 0.
POINT ClientOrigin(HWND handle) {
  POINT origin{0, 0};
  for (Window* w = FindWindowObject(handle); w; w = FindWindowObject(w->parent)) {
    origin.x += w->rect.left;
    origin.y += w->rect.top;
  }
  return origin;
}

// Headless windows have no frame or caption bar: the client area is the window.
BOOL GetWindowRect(HWND handle, RECT* rect) {
  Window* window = FindWindowObject(handle);
  if (!window || !rect) return FALSE;
  POINT origin = ClientOrigin(handle);
  *rect = RECT{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
               origin.y + (window->rect.bottom - window->rect.top)};
  return TRUE;
}

// The corner is always 0, 0, so right and bottom are the width and height.
BOOL GetClientRect(HWND handle, RECT* rect) {
  Window* window = FindWindowObject(handle);
  if (!window || !rect) return FALSE;
  *rect =
      RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
  Window* window = FindWindowObject(handle);
  if (!window || width < 0 || height < 0) return FALSE;
  // The rectangle is stored before WM_SIZE goes out, so a handler calling GetClientRect gets the
  // new size.
  window->rect = RECT{x, y, x + width, y + height};
  SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(width, height));
  return TRUE;
}

BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
  Window* window = FindWindowObject(handle);
  if (!window) return FALSE;
  // Starts from the current rectangle so that each flag can keep its half. With SWP_NOSIZE, 10,
  // 20, 110, 70 moved to 0, 0 becomes 0, 0, 100, 50.
  RECT r = window->rect;
  if (!(flags & SWP_NOMOVE)) {
    LONG w = r.right - r.left, h = r.bottom - r.top;
    r = RECT{x, y, x + w, y + h};
  }
  if (!(flags & SWP_NOSIZE))
    r = RECT{r.left, r.top, r.left + std::max(0, width), r.top + std::max(0, height)};
  window->rect = r;
  if (flags & SWP_SHOWWINDOW) ShowWindow(handle, SW_SHOW);
  // Runs after the show step, so hiding wins when both flags are given.
  if (flags & SWP_HIDEWINDOW) ShowWindow(handle, SW_HIDE);
  return TRUE;
}

// With the client origin at 110, 70, the screen point 115, 80 becomes 5, 10.
BOOL ScreenToClient(HWND handle, POINT* point) {
  if (!IsWindow(handle) || !point) return FALSE;
  POINT origin = ClientOrigin(handle);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// The inverse of ScreenToClient; on failure the point is left unchanged.
BOOL ClientToScreen(HWND handle, POINT* point) {
  if (!IsWindow(handle) || !point) return FALSE;
  POINT origin = ClientOrigin(handle);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}
