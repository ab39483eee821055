// The host program reads the modifier through its stored layout (app/scene/
// BlendcraftLayout.h), every name there the module's own number for it, and its
// export reads channels with the module's own arithmetic.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "EvalFixture.h"
#include "app/render/ChannelMorph.h"
#include "app/scene/BlendcraftLayout.h"
#include "eval/kernel/ChannelArithmetic.h"
#include "model/MorphChannelMod.h"

namespace {

namespace L = BlendcraftLayout;

// Holds the host program's view of the modifier against the module itself, first by numbers and
// then by behaviour. The layout test compares constants pairwise and sends target references back
// through TargetSlotOf. The two progression tests belong together: one checks the coefficients the
// export computes, the other evaluates a real modifier, and both expect a Progression of NaN to
// give the plain input.
TEST(Layout, TheHostProgramsNamesAreTheModulesNumbers) {
  struct Pair {
    const char* name;
    int app, module;
  };
  const Pair pairs[] = {
      {"channels", L::kChannels, kMaxChannels},
      {"targets per channel", L::kTargetsPerChannel, kMaxTargets},
      {"targets per channel (kernel)", L::kTargetsPerChannel, kChannelMaxTargets},
      {"first channel reference", L::kFirstChannelRef, kFirstChannelRef},
      {"first target reference", L::kFirstTargetRef, TargetRef(0, 0)},
      {"last target reference", L::kFirstTargetRef + L::kChannels * L::kTargetsPerChannel - 1,
       TargetRef(kMaxChannels - 1, kMaxTargets - 1)},
      {"number of channels", L::kNumChannels, kMainNumChannels},
      {"relative", L::kRelative, kMainRelative},
      {"use origin", L::kUseOrigin, kMainUseOrigin},
      {"override limits", L::kOverrideLimits, kMainOverrideLimits},
      {"percent", L::kPercent, kChanPercent},
      {"progression", L::kProgression, kChanProgression},
      {"smoothing", L::kSmoothing, kChanSmoothing},
      {"selected only", L::kSelectedOnly, kChanSelectedOnly},
      {"min", L::kMin, kChanMin},
      {"max", L::kMax, kChanMax},
      {"target count", L::kTargetCount, kChanTargetCount},
      {"target material id", L::kTargetMtlId, kChanTargetMtlId},
      {"key selected", L::kKeySelected, kChanKeySelected},
  };
  for (const Pair& p : pairs) EXPECT_EQ(p.app, p.module) << p.name;
  // First, inner and last channels and slots go through TargetRef and back. Both results start at
  // -1, so an expected 0 can't pass unless it was really written.
  for (int c : {0, 57, kMaxChannels - 1}) {
    for (int slot : {0, 13, kMaxTargets - 1}) {
      int channel = -1, found = -1;
      ASSERT_TRUE(L::TargetSlotOf(TargetRef(c, slot), channel, found));
      EXPECT_EQ(channel, c);
      EXPECT_EQ(found, slot);
    }
  }
  // The checks on the object use EXPECT, which carries on after a failure, so DeleteThis is still
  // reached.
  MorphChannelMod* mod = new MorphChannelMod();
  EXPECT_TRUE(L::kClassID == mod->ClassID());
  mod->DeleteThis();
}

// Values that are no number, or out of range, give the export the weights of the
// shape the module builds for them: the input's for a Progression that is no number.
TEST(ProgramReading, TheExportReadsProgressionAsTheModuleBuildsIt) {
  // Only the first three of the 25 slots hold a target, matching the target count of 3 passed
  // below.
  std::array<bool, 25> filled{};
  filled[0] = filled[1] = filled[2] = true;
  struct Case {
    float progression;
    double input, slot0, slot1, slot2;
  };
  // Each case lands on a single shape, so one coefficient is 1 and the others 0. Progression 100
  // is the first target and 200 the second; 900 lies past the last of three and stays on it, and
  // -50 stays on the input.
  for (const Case c : {Case{NAN, 1, 0, 0, 0}, Case{-50, 1, 0, 0, 0}, Case{900, 0, 0, 0, 1}, Case{100, 0, 1, 0, 0},
                       Case{200, 0, 0, 1, 0}}) {
    const ProgressionCoefficients k = ProgressionCoefficientsOf(c.progression, 0.5f, 3, filled);
    EXPECT_NEAR(k.input, c.input, 1e-12) << c.progression;
    EXPECT_NEAR(k.slot[0], c.slot0, 1e-12) << c.progression;
    EXPECT_NEAR(k.slot[1], c.slot1, 1e-12) << c.progression;
    EXPECT_NEAR(k.slot[2], c.slot2, 1e-12) << c.progression;
  }
}

class ModuleShapes : public evaltest::EvalTest {};

TEST_F(ModuleShapes, AProgressionThatIsNoNumberLeavesTheInput) {
  TriObject* input = Input(40);
  // Each target is offset by 2 in z and by 1, 2 or 3 in x, so a share of a single one of them
  // would move the output away from the input.
  for (int slot = 0; slot < 3; ++slot) SetTarget(0, slot, evaltest::MakeTarget(40, Point3(1.0f + slot, 0.0f, 2.0f)));
  SetTargetCount(0, 3);
  mod->channelBlock[0]->SetValue(kChanProgression, 0, NAN);
  // At full weight the channel's shape reaches the output undiminished; at 0 percent the test
  // would pass whatever shape was built.
  mod->SetPercent(0, 0, 100.0f);
  SetMain(kMainNumChannels, 1);
  EXPECT_TRUE(evaltest::SameValues(Evaluate(input), evaltest::Verts(input->GetMesh())));
}

}  // namespace
