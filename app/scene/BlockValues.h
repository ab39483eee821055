// A parameter block's value at a time, for the host program's readers of a
// module's stored layout (BlendcraftLayout.h).
#pragma once
#include "host/ParamBlock.h"

inline float FloatAt(IParamBlock* block, int param, TimeValue t) {
  float v = 0.0f;
  Interval valid = FOREVER;
  block->GetValue(param, t, v, valid);
  return v;
}

inline int IntAt(IParamBlock* block, int param, TimeValue t) {
  int v = 0;
  Interval valid = FOREVER;
  block->GetValue(param, t, v, valid);
  return v;
}
