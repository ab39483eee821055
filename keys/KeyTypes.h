// The default key types of the Set Keys dialog and the controller class each
// gives a value that has no controller yet.
#pragma once
#include "host/MaxTypes.h"

enum KeyType { kKeyBezier = 0, kKeyTCB = 1, kKeyLinear = 2 };

// The float controller class of keyType, or false for a type that is none of the three.
inline bool KeyTypeClass(int keyType, Class_ID& cid) {
  switch (keyType) {
    case kKeyBezier: cid = BEZIER_FLOAT_CLASS_ID; return true;
    case kKeyTCB: cid = TCBINTERP_FLOAT_CLASS_ID; return true;
    case kKeyLinear: cid = LININTERP_FLOAT_CLASS_ID; return true;
    default: return false;
  }
}
