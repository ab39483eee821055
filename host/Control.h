// Float key controllers (Bezier, TCB, Linear) and their key-control interface.
#pragma once
#include "host/HostApi.h"
#include "host/Reference.h"

enum GetSetMethod { CTRL_ABSOLUTE = 0, CTRL_RELATIVE = 1 };

class HOSTAPI Control : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return CTRL_FLOAT_CLASS_ID; }
  // val points at a float. Reading narrows valid to the times over which the
  // value holds.
  virtual void GetValue(TimeValue t, void* val, Interval& valid, GetSetMethod method = CTRL_ABSOLUTE) = 0;
  // Sets the value at t: while animating it creates or moves a key at t; otherwise
  // a controller without keys holds the value, and one with keys shifts every key
  // by the change at t.
  virtual void SetValue(TimeValue t, void* val, int commit = 1, GetSetMethod method = CTRL_ABSOLUTE) = 0;
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
};

// Key records. Every key starts with time and flags.
class IKey {
 public:
  TimeValue time = 0;
  DWORD flags = 0;
};
// intan and outtan are the slopes of custom tangents, in value per tick along
// increasing time.
class IBezFloatKey : public IKey {
 public:
  float intan = 0.0f;
  float outtan = 0.0f;
  float val = 0.0f;
};
// Tension, continuity and bias run from -1 to 1 (0 neutral); easeIn and easeOut
// from 0 to 1, the fraction of the segment spent slowing or accelerating.
class ITCBKey : public IKey {
 public:
  float tens = 0.0f;
  float cont = 0.0f;
  float bias = 0.0f;
  float easeIn = 0.0f;
  float easeOut = 0.0f;
};
class ITCBFloatKey : public ITCBKey {
 public:
  float val = 0.0f;
};
class ILinFloatKey : public IKey {
 public:
  float val = 0.0f;
};

// Bezier tangent types, 0 to 5, in bits 7 to 9 (in) and 10 to 12 (out) of the flags.
constexpr int BEZKEY_SMOOTH = 0;
constexpr int BEZKEY_LINEAR = 1;
constexpr int BEZKEY_STEP = 2;
constexpr int BEZKEY_FAST = 3;
constexpr int BEZKEY_SLOW = 4;
constexpr int BEZKEY_USER = 5;
constexpr DWORD BEZKEY_INTYPESHIFT = 7;
constexpr DWORD BEZKEY_OUTTYPESHIFT = 10;
constexpr DWORD BEZKEY_TYPEMASK = 7;
inline int GetInTanType(DWORD flags) { return static_cast<int>((flags >> BEZKEY_INTYPESHIFT) & BEZKEY_TYPEMASK); }
inline int GetOutTanType(DWORD flags) { return static_cast<int>((flags >> BEZKEY_OUTTYPESHIFT) & BEZKEY_TYPEMASK); }

// The key-control interface, GetInterface(I_KEYCONTROL). The key record passed
// must be the controller's own kind (IBezFloatKey, ITCBFloatKey or ILinFloatKey).
class HOSTAPI IKeyControl {
 public:
  virtual ~IKeyControl();
  virtual int GetNumKeys() = 0;
  // Fewer keys drops the last ones; more adds keys at time 0 with the last value.
  virtual void SetNumKeys(int n) = 0;
  virtual void GetKey(int i, IKey* key) = 0;
  virtual void SetKey(int i, IKey* key) = 0;
  // Answers the new key's index.
  virtual int AppendKey(IKey* key) = 0;
  virtual void SortKeys() = 0;
  virtual DWORD GetKeySize() = 0;
};

inline IKeyControl* GetKeyControlInterface(Animatable* anim) {
  return anim ? static_cast<IKeyControl*>(anim->GetInterface(I_KEYCONTROL)) : nullptr;
}
