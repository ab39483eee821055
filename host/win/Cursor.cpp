// The stock cursors and the one shown now.
#include <map>

#include "host/win/Handles.h"
#include "host/win/WinUser.h"

namespace {

struct Cursor {
  ULONG_PTR id;
};

HandleTable<HCURSOR, Cursor>& Cursors() {
  static auto* cursors = new HandleTable<HCURSOR, Cursor>;
  return *cursors;
}

HCURSOR shown = nullptr;

}  // namespace

// Each stock cursor has one handle, as in Windows; a module's own cursors are not kept.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  static std::map<ULONG_PTR, HCURSOR> stock;
  auto id = reinterpret_cast<ULONG_PTR>(name);
  bool known =
      id == reinterpret_cast<ULONG_PTR>(IDC_ARROW) ||
      id == reinterpret_cast<ULONG_PTR>(IDC_IBEAM) || id == reinterpret_cast<ULONG_PTR>(IDC_WAIT) ||
      id == reinterpret_cast<ULONG_PTR>(IDC_CROSS) ||
      id == reinterpret_cast<ULONG_PTR>(IDC_SIZEALL) || id == reinterpret_cast<ULONG_PTR>(IDC_NO) ||
      id == reinterpret_cast<ULONG_PTR>(IDC_HAND);
  if (instance || !known) return nullptr;
  HCURSOR& cursor = stock[id];
  if (!cursor) cursor = Cursors().Add(std::make_unique<Cursor>(Cursor{id}));
  return cursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = shown;
  shown = (cursor && Cursors().Find(cursor)) ? cursor : nullptr;
  return previous;
}

HCURSOR GetCursor() { return shown; }
