// Typed reads of a parameter block's values, as the model and its conversions use
// them: at a time narrowing a validity interval, or at time 0 with an interval of
// their own that is dropped. A parameter the block lacks reads as 0.
#pragma once
#include "host/ParamBlock.h"

inline float ReadFloat(IParamBlock* block, int param, TimeValue t, Interval& valid) {
  float v = 0.0f;
  block->GetValue(param, t, v, valid);
  return v;
}

inline int ReadInt(IParamBlock* block, int param, TimeValue t, Interval& valid) {
  int v = 0;
  block->GetValue(param, t, v, valid);
  return v;
}

inline float ReadFloatAt0(IParamBlock* block, int param) {
  Interval valid = FOREVER;
  return ReadFloat(block, param, 0, valid);
}

inline int ReadIntAt0(IParamBlock* block, int param) {
  Interval valid = FOREVER;
  return ReadInt(block, param, 0, valid);
}
