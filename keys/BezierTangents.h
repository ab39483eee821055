// The Bezier tangent types of a key record: in-tangent in bits 7 to 9 of its
// flags, out-tangent in bits 10 to 12.
#pragma once
#include "host/Control.h"

// Types 0 to 5 (smooth, linear, step, fast, slow, custom) replace the key's in or
// out bits; any other type leaves those bits as they are.
void SetBezierTangentTypes(int inType, int outType, IBezFloatKey& key);
