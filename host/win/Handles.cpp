// The one source of handle values, shared by every kind of handle so that a handle
// of one kind is never mistaken for one of another.
#include "host/win/Handles.h"

std::uintptr_t NextHandleValue() {
  static std::uintptr_t next = 0x10000;
  next += 0x10;
  return next;
}
