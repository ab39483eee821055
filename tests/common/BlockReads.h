// Reading a parameter block's values in tests: a failed read is a test failure and
// answers a value no parameter holds by default.
#pragma once
#include <gtest/gtest.h>

#include "host/ParamBlock.h"

inline float FloatAt(IParamBlock* b, int param, TimeValue t = 0) {
  float v = -12345.0f;
  Interval valid = FOREVER;
  EXPECT_TRUE(b->GetValue(param, t, v, valid)) << "float parameter " << param;
  return v;
}

inline int IntAt(IParamBlock* b, int param, TimeValue t = 0) {
  int v = -12345;
  Interval valid = FOREVER;
  EXPECT_TRUE(b->GetValue(param, t, v, valid)) << "int parameter " << param;
  return v;
}
