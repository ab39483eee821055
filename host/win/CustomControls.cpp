// The host's helpers around the custom controls: their initialisation, window
// centring, the accelerator switch and the debug log.
#include "host/win/CustomControls.h"

#include <cstdarg>
#include <cstdio>

#include "host/win/WindowObject.h"

namespace {
bool accelerators = true;
// The vector is allocated once and never deleted, so a line logged while static objects are being
// destroyed at exit still has a log to go to.
std::vector<std::string>& Log() {
  static auto* log = new std::vector<std::string>;
  return *log;
}
}  // namespace

void InitCustomControls(HINSTANCE) { EnsureBuiltInClasses(); }

void CenterWindow(HWND window, HWND parent) {
  RECT own{}, over{};
  if (!GetWindowRect(window, &own)) return;
  if (!GetWindowRect(parent, &over)) GetWindowRect(GetDesktopWindow(), &over);
  LONG width = own.right - own.left, height = own.bottom - own.top;
  // The corner is in screen coordinates: a parent spanning 100 to 500 and a window 200 wide give
  // 100 + (400 - 200) / 2 = 200.
  POINT corner{over.left + ((over.right - over.left) - width) / 2,
               over.top + ((over.bottom - over.top) - height) / 2};
  // MoveWindow places a child relative to its parent's client area, so the screen corner must be
  // converted for it first.
  if (Window* w = FindWindowObject(window); w && w->parent) ScreenToClient(w->parent, &corner);
  MoveWindow(window, corner.x, corner.y, width, height, TRUE);
}

void EnableAccelerators() { accelerators = true; }
void DisableAccelerators() { accelerators = false; }
BOOL AcceleratorsEnabled() { return accelerators ? TRUE : FALSE; }

void DebugPrint(const char* format, ...) {
  if (!format) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  // A longer line is cut to 1023 characters and its NUL.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  Log().push_back(text);
}

const std::vector<std::string>& DebugLog() { return Log(); }
void ClearDebugLog() { Log().clear(); }
