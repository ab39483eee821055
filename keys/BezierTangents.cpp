// Writing the Bezier tangent types into a key record's flags.
#include "keys/BezierTangents.h"

namespace {

// Packs an in and an out tangent type into separate bit fields of a key's flags, keeping the other
// bits.
constexpr DWORD kInTangentMask = BEZKEY_TYPEMASK << BEZKEY_INTYPESHIFT;
constexpr DWORD kOutTangentMask = BEZKEY_TYPEMASK << BEZKEY_OUTTYPESHIFT;

bool IsTangentType(int type) { return type >= BEZKEY_SMOOTH && type <= BEZKEY_USER; }

void PutType(DWORD& flags, int type, DWORD mask, DWORD shift) {
  // In type 2 clears bits 7 to 9, then sets 2 << 7, which is 256.
  if (IsTangentType(type)) flags = (flags & ~mask) | (static_cast<DWORD>(type) << shift);
}

}  // namespace

void SetBezierTangentTypes(int inType, int outType, IBezFloatKey& key) {
  PutType(key.flags, inType, kInTangentMask, BEZKEY_INTYPESHIFT);
  PutType(key.flags, outType, kOutTangentMask, BEZKEY_OUTTYPESHIFT);
}
