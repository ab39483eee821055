// The interface object a custom control hands out: one per control, counted by
// acquire and release, and left harmless (calls do nothing) once its control is
// destroyed. It is freed when both the control and the last holder are gone.
#pragma once
#include "host/WinTypes.h"

// Every interface handed out and not yet freed, so a release of a foreign or stale
// pointer is ignored rather than trusted.
void AddLiveInterface(const void* object);
void RemoveLiveInterface(const void* object);
bool IsLiveInterface(const void* object);
void CountAcquire(int delta);

template <class Base>
class SharedInterface : public Base {
 public:
  explicit SharedInterface(HWND control) : hwnd(control) { AddLiveInterface(this); }
  virtual ~SharedInterface() { RemoveLiveInterface(this); }
  SharedInterface(const SharedInterface&) = delete;
  SharedInterface& operator=(const SharedInterface&) = delete;

  HWND hwnd;
  int refs = 0;
  bool controlGone = false;
};

// The control's interface, made on first use.
template <class Impl>
Impl* InterfaceOf(Impl*& slot, HWND control) {
  if (!slot) slot = new Impl(control);
  return slot;
}

template <class Impl>
Impl* Acquire(Impl*& slot, HWND control) {
  Impl* object = InterfaceOf(slot, control);
  ++object->refs;
  CountAcquire(1);
  return object;
}

template <class Impl>
void ReleaseInterface(Impl* object) {
  if (!object || !IsLiveInterface(object) || object->refs <= 0) return;
  --object->refs;
  CountAcquire(-1);
  if (object->refs == 0 && object->controlGone) delete object;
}

// Called as the control's state goes: the interface outlives it only while held.
template <class Impl>
void DetachInterface(Impl*& slot) {
  if (!slot) return;
  slot->controlGone = true;
  if (slot->refs == 0) delete slot;
  slot = nullptr;
}
