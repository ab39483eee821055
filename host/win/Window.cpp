// Window objects: classes, creation, destruction and message delivery.
#include <algorithm>
#include <cctype>
#include <map>

#include "host/win/CustomControls.h"
#include "host/win/Handles.h"
#include "host/win/WindowObject.h"

namespace {

// Registers window classes by name, keeps live windows in a handle table and delivers messages to
// their procedures. CreateWindowExA copies a class's procedure and fresh state into a Window,
// enters it in the table and then sends WM_CREATE. DestroyWindow takes a tree out of the table and
// moves its objects to a graveyard, which is emptied when the outermost DispatchGuard ends. A
// procedure may destroy windows, so a handle is looked up again after a message before its object
// is used further.
struct WindowClass {
  std::string name;
  WNDPROC proc = nullptr;
  StateFactory factory = nullptr;
};

// "Button" and "BUTTON" give the same key, and null gives an empty one. The cast to unsigned char
// matters because toupper is undefined for negative char values.
std::string Folded(const char* name) {
  std::string folded = name ? name : "";
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

// Built on first use and never destroyed, so it can be used during static initialisation and at
// exit.
std::map<std::string, WindowClass>& Classes() {
  static auto* classes = new std::map<std::string, WindowClass>;
  return *classes;
}

// This table and those of bitmaps, image lists and interfaces are never destroyed:
// windows still open at exit release their pictures and interfaces into them.
HandleTable<HWND, Window>& Windows() {
  static auto* windows = new HandleTable<HWND, Window>;
  return *windows;
}

// The number of DispatchGuard objects now alive; buried windows are freed only when it falls to
// zero.
int dispatchDepth = 0;
// Owns windows already out of the handle table. Lookups no longer find them, but a Window pointer
// held further up the stack stays valid until the outermost guard ends.
std::vector<std::unique_ptr<Window>>& Graveyard() {
  static auto* graveyard = new std::vector<std::unique_ptr<Window>>;
  return *graveyard;
}

std::unique_ptr<ControlState> PlainState() { return std::make_unique<ControlState>(); }

// A parent gets WM_DESTROY before its children, and all handles stay in the table during this
// pass, so handlers can still read texts and send messages.
void SendDestroy(HWND handle) {
  SendMessageA(handle, WM_DESTROY, 0, 0);
  Window* window = FindWindowObject(handle);
  if (!window) return;
  // Iterates over a copy, because a child's handler may change the list. A child that has died
  // meanwhile is skipped by the lookup.
  std::vector<HWND> children = window->children;
  for (HWND child : children) SendDestroy(child);
}

// Runs children first, the reverse of SendDestroy, so WM_NCDESTROY reaches a parent after its
// descendants are gone.
void SendNcDestroyAndBury(HWND handle) {
  Window* window = FindWindowObject(handle);
  if (!window) return;
  std::vector<HWND> children = window->children;
  for (HWND child : children) SendNcDestroyAndBury(child);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  // Removal follows the message, since SendMessageA could not deliver to a handle that is no
  // longer in the table.
  std::unique_ptr<Window> dead = Windows().Remove(handle);
  if (dead) Graveyard().push_back(std::move(dead));
}

}  // namespace

// Replaces an entry of the same name, unlike RegisterClassA. Windows already created keep the
// procedure they copied.
void RegisterBuiltInClass(const char* name, WNDPROC proc, StateFactory factory) {
  Classes()[Folded(name)] = WindowClass{name, proc, factory};
}

BOOL RegisterClassA(const WNDCLASSA* windowClass) {
  // The built-in names must be present before the duplicate test below, or a caller could take one
  // of them.
  EnsureBuiltInClasses();
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return FALSE;
  std::string key = Folded(windowClass->lpszClassName);
  if (key.empty() || Classes().count(key)) return FALSE;
  Classes()[key] = WindowClass{windowClass->lpszClassName, windowClass->lpfnWndProc, PlainState};
  return TRUE;
}

// A null handle finds nothing, which is what ends the walks up the parent chain.
Window* FindWindowObject(HWND handle) { return handle ? Windows().Find(handle) : nullptr; }

std::vector<HWND> AllTopLevelWindows() {
  std::vector<HWND> result;
  Windows().ForEach([&](HWND handle, const Window& window) {
    // Owned windows count as top-level, since only parent is tested. The desktop's own class is
    // left out.
    if (!window.parent && window.className != "#32769") result.push_back(handle);
  });
  return result;
}

DispatchGuard::DispatchGuard() { ++dispatchDepth; }

DispatchGuard::~DispatchGuard() {
  if (--dispatchDepth == 0) {
    // Destructors of control state may call back (releasing interfaces), so the
    // graveyard is emptied in a loop rather than cleared while being filled.
    ++dispatchDepth;
    // The depth is held at one here, so guards made by these destructors go to two and back and
    // start no nested emptying. Each batch dies at the end of its pass, and windows buried
    // meanwhile wait for the next pass.
    while (!Graveyard().empty()) {
      std::vector<std::unique_ptr<Window>> dead;
      dead.swap(Graveyard());
    }
    --dispatchDepth;
  }
}

// Returns null for an unknown class or a dead parent, when WM_CREATE answers -1, and when the
// window is destroyed during its own creation.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  EnsureBuiltInClasses();
  // Keeps the new object in memory if a handler destroys it before this call returns.
  DispatchGuard guard;
  if (!className) return nullptr;
  auto cls = Classes().find(Folded(className));
  if (cls == Classes().end()) {
    DebugPrint("CreateWindowExA: no window class \"%s\"", className);
    return nullptr;
  }
  if ((style & WS_CHILD) && !FindWindowObject(parent)) return nullptr;
  if (parent && !FindWindowObject(parent)) return nullptr;

  auto window = std::make_unique<Window>();
  window->className = cls->second.name;
  window->proc = cls->second.proc;
  window->text = windowName ? windowName : "";
  // Visibility is held back until WM_CREATE has succeeded. With the bit already set, ShowWindow
  // would see no change and send no WM_SHOWWINDOW.
  window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
  window->exStyle = exStyle;
  window->instance = instance;
  window->state = cls->second.factory();
  // A default x also discards y, and a default width also discards height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  window->rect = RECT{x, y, x + width, y + height};
  if (style & WS_CHILD) {
    window->parent = parent;
    // For a child window the menu argument carries the control id.
    window->id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
  } else if (parent) {
    // A top-level window is owned by the top-level ancestor of the window given.
    HWND top = parent;
    // Given a button inside a dialog, the walk ends at the dialog, which becomes the owner.
    while (Window* w = FindWindowObject(top)) {
      if (!w->parent) break;
      top = w->parent;
    }
    window->owner = top;
  }
  // The window is in the table before WM_CREATE, so its procedure can already use the handle and
  // create children under it.
  HWND handle = Windows().Add(std::move(window));
  Window* created = FindWindowObject(handle);
  created->handle = handle;
  if (Window* p = FindWindowObject(created->parent)) p->children.push_back(handle);

  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if ((style & WS_VISIBLE) && FindWindowObject(handle)) ShowWindow(handle, SW_SHOW);
  return FindWindowObject(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  DispatchGuard guard;
  Window* window = FindWindowObject(handle);
  if (!window || window->destroying) return FALSE;
  // A second DestroyWindow on this handle, for example from its WM_DESTROY handler, now returns
  // FALSE instead of recursing.
  window->destroying = true;

  // Owned windows go first, as Windows destroys them before their owner.
  std::vector<HWND> owned;
  // Handles are collected first, because destroying windows changes the table being walked.
  Windows().ForEach([&](HWND h, const Window& w) {
    if (w.owner == handle) owned.push_back(h);
  });
  for (HWND h : owned) DestroyWindow(h);

  // Focus and activation are given up while the handle is still live and can receive messages.
  DropFocusWithin(handle);
  ForgetActiveWindow(handle);
  SendDestroy(handle);
  window = FindWindowObject(handle);
  if (!window) return TRUE;
  // Only the top of the tree is unlinked from its parent; the descendants' lists are buried
  // together with them.
  if (Window* p = FindWindowObject(window->parent)) {
    auto& siblings = p->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  }
  SendNcDestroyAndBury(handle);
  return TRUE;
}

BOOL IsWindow(HWND handle) { return FindWindowObject(handle) ? TRUE : FALSE; }

// The guard keeps the object alive even if the procedure destroys its own window. A dead handle
// answers 0.
LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  DispatchGuard guard;
  Window* window = FindWindowObject(handle);
  if (!window || !window->proc) return 0;
  return window->proc(handle, message, wParam, lParam);
}

// Headless, there is no message loop to deliver later: posting delivers at once.
BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!FindWindowObject(handle)) return FALSE;
  SendMessageA(handle, message, wParam, lParam);
  // TRUE means the handle was live when posted; the procedure's answer is dropped.
  return TRUE;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FindWindowObject(handle);
  if (!window) return 0;
  switch (message) {
    case WM_SETTEXT:
      window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      auto size = static_cast<std::size_t>(wParam);
      if (!buffer || size == 0) return 0;
      // One byte is kept for the terminator: a size of 4 with the text "Hello" stores "Hel" and
      // returns 3.
      std::size_t n = std::min(size - 1, window->text.size());
      window->text.copy(buffer, n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
      // A procedure that handles WM_CLOSE without passing it on here keeps its window open.
      DestroyWindow(handle);
      return 0;
    case WM_MOUSEACTIVATE:
      // A child asks its parent first; the answer of the first one that decides stands.
      if (window->parent) {
        LRESULT answer = SendMessageA(window->parent, message, wParam, lParam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    case WM_CONTEXTMENU:
      // Unhandled, a right click travels up to the parent with the clicked window.
      if (window->parent) return SendMessageA(window->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

void NotifyParent(HWND control, WORD code) {
  Window* window = FindWindowObject(control);
  if (!window || !window->parent) return;
  // Only the low 16 bits of the id fit, so 65537 would arrive as 1; lParam still names the exact
  // control.
  SendMessageA(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window->id), code),
               reinterpret_cast<LPARAM>(control));
}

UserAgent::Result Failure(const std::string& reason) { return UserAgent::Result{false, reason}; }

UserAgent::Result Reachable(HWND control) {
  Window* window = FindWindowObject(control);
  if (!window) return Failure("no such window");
  // Walks from the control outwards, so the nearest obstacle gives the reason, with hidden tested
  // before disabled. Owners are not looked at.
  for (Window* w = window; w; w = FindWindowObject(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return Failure(w == window ? "hidden" : "inside a hidden window");
    if (w->style & WS_DISABLED)
      return Failure(w == window ? "disabled" : "inside a disabled window");
  }
  return UserAgent::Result{};
}

void ControlState::Fill(HWND, UserAgent::WindowView&) const {}
// A click on a window with no control behaviour reaches its own procedure as the
// mouse messages, at the middle of its client area.
UserAgent::Result ControlState::Click(HWND self) {
  RECT client{};
  GetClientRect(self, &client);
  // A client area of 100 by 40 is clicked at 50, 20.
  LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
  SendMessageA(self, WM_LBUTTONDOWN, MK_LBUTTON, at);
  // No button is held any more, hence the zero wParam. If the press destroyed the window, this
  // call does nothing.
  SendMessageA(self, WM_LBUTTONUP, 0, at);
  return UserAgent::Result{};
}
UserAgent::Result ControlState::RightClick(HWND self) {
  POINT origin = ClientOrigin(self);
  // WM_CONTEXTMENU carries screen coordinates, here the window's top-left corner, and wParam keeps
  // naming the clicked window as the message climbs to parents.
  SendMessageA(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self),
               MAKELPARAM(origin.x, origin.y));
  return UserAgent::Result{};
}
// This and the following actions refuse with a reason unless a control class overrides them.
UserAgent::Result ControlState::Press(HWND) { return Failure("not a custom button"); }
UserAgent::Result ControlState::Type(HWND, const std::string&) { return Failure("not an edit"); }
UserAgent::Result ControlState::ClickRow(HWND, int, UserAgent::RowClick) {
  return Failure("not a list box");
}
UserAgent::Result ControlState::DoubleClickRow(HWND, int) { return Failure("not a list box"); }
UserAgent::Result ControlState::Drag(HWND, float) { return Failure("not a spinner"); }
UserAgent::Result ControlState::Release(HWND) { return Failure("not a spinner"); }
UserAgent::Result ControlState::PickFlyOff(HWND, int) { return Failure("no fly-off"); }
bool ControlState::Checkable(HWND) const { return false; }
bool ControlState::Checked(HWND) const { return false; }
