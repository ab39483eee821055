// The Bezier tangent types in a key's flags: each type's in and out bits, the
// other bits of the flags kept, and types outside 0 to 5 leaving their bits.
#include <gtest/gtest.h>

#include "host/Control.h"
#include "keys/BezierTangents.h"

namespace {

struct TangentBits {
  int type;
  DWORD in;
  DWORD out;
};

constexpr TangentBits kTypes[] = {
    {0, 0x000, 0x0000}, {1, 0x080, 0x0400}, {2, 0x100, 0x0800},
    {3, 0x180, 0x0c00}, {4, 0x200, 0x1000}, {5, 0x280, 0x1400},
};

TEST(BezierTangents, EachPairOfTypesGivesItsBits) {
  for (const TangentBits& in : kTypes) {
    for (const TangentBits& out : kTypes) {
      IBezFloatKey key;
      SetBezierTangentTypes(in.type, out.type, key);
      EXPECT_EQ(key.flags, in.in | out.out) << in.type << " " << out.type;
      EXPECT_EQ(GetInTanType(key.flags), in.type);
      EXPECT_EQ(GetOutTanType(key.flags), out.type);
    }
  }
}

// Bits outside the two fields (selection and the like) survive, and earlier
// types are replaced, not or-ed into.
TEST(BezierTangents, ReplaceOnlyTheirOwnBits) {
  constexpr DWORD kOthers = 0xffffe07fu;
  for (const TangentBits& in : kTypes) {
    for (const TangentBits& out : kTypes) {
      IBezFloatKey key;
      key.flags = kOthers | 0x380u | 0x1c00u;
      SetBezierTangentTypes(in.type, out.type, key);
      EXPECT_EQ(key.flags, kOthers | in.in | out.out) << in.type << " " << out.type;
    }
  }
}

TEST(BezierTangents, TypesOutsideTheTableLeaveTheirBits) {
  struct Case {
    int in, out;
    DWORD expected;
  };
  constexpr DWORD kStart = 0x180u | 0x1000u;  // fast in, slow out
  const Case cases[] = {
      {-1, 1, 0x180u | 0x0400u}, {6, 2, 0x180u | 0x0800u}, {7, -1, kStart},
      {2, 6, 0x100u | 0x1000u},  {1000, 1000, kStart},     {0, -5, 0x1000u},
  };
  for (const Case& c : cases) {
    IBezFloatKey key;
    key.flags = kStart;
    SetBezierTangentTypes(c.in, c.out, key);
    EXPECT_EQ(key.flags, c.expected) << c.in << " " << c.out;
  }
}

TEST(BezierTangents, TheRestOfTheRecordIsUntouched) {
  IBezFloatKey key;
  key.time = 480;
  key.intan = 0.5f;
  key.outtan = -0.25f;
  key.val = 12.0f;
  SetBezierTangentTypes(5, 5, key);
  EXPECT_EQ(key.time, 480);
  EXPECT_EQ(key.intan, 0.5f);
  EXPECT_EQ(key.outtan, -0.25f);
  EXPECT_EQ(key.val, 12.0f);
}

}  // namespace
