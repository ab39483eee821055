// The host's time and animation state: frame rate, animation range and the
// animate mode with nested suspensions.
#include <gtest/gtest.h>

#include "host/AnimState.h"

namespace {

// Checks the process-wide time and animation settings through their free functions. That state
// outlives a test, so the fixture resets it on both sides and each test starts from the defaults
// whatever ran before it.
class AnimState : public ::testing::Test {
 protected:
  void SetUp() override { ResetAnimState(); }
  void TearDown() override { ResetAnimState(); }
};

TEST_F(AnimState, DefaultsAreThirtyFramesPerSecondOverAHundredFrames) {
  EXPECT_EQ(TIME_TICKSPERSEC, 4800);
  EXPECT_EQ(GetTicksPerFrame(), 160);
  EXPECT_EQ(GetFrameRate(), 30);
  EXPECT_EQ(GetAnimStart(), 0);
  EXPECT_EQ(GetAnimEnd(), 16000);
  EXPECT_TRUE(GetAnimRange() == Interval(0, 16000));
  EXPECT_EQ(Animating(), 0);
}

TEST_F(AnimState, FrameRateChangesKeepTheRangeInTicks) {
  struct Case {
    int ticks;
    int expectTicks;
    int expectRate;
  };
  // The rate is 4800 ticks divided by the frame length: 200 gives 24 and 80 gives 60. Zero and
  // negative lengths leave the 160 ticks that the reset put there.
  const Case cases[] = {{200, 200, 24}, {80, 80, 60}, {0, 160, 30}, {-5, 160, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    ResetAnimState();
    SetAnimRange(Interval(-1600, 8000));
    SetTicksPerFrame(c.ticks);
    EXPECT_EQ(GetTicksPerFrame(), c.expectTicks);
    EXPECT_EQ(GetFrameRate(), c.expectRate);
    EXPECT_EQ(GetAnimStart(), -1600);
    EXPECT_EQ(GetAnimEnd(), 8000);
  }
}

TEST_F(AnimState, ARangeEndingBeforeItStartsIsRefused) {
  SetAnimRange(Interval(320, 640));
  // The refused range must leave the earlier one whole, not just one of its ends. A range of a
  // single tick, as below, is accepted.
  SetAnimRange(Interval(500, 100));
  EXPECT_TRUE(GetAnimRange() == Interval(320, 640));
  SetAnimRange(Interval(7, 7));
  EXPECT_TRUE(GetAnimRange() == Interval(7, 7));
}

TEST_F(AnimState, SuspensionsNestAndResumeRestoresEachSavedMode) {
  AnimateOn();
  SuspendAnimate();
  EXPECT_EQ(Animating(), 0);
  // The inner suspension therefore saves 1, not the 0 set by the outer one. A mere depth counter
  // could not give the modes expected below.
  AnimateOn();  // switched on inside the suspension, as key creation does
  SuspendAnimate();
  EXPECT_EQ(Animating(), 0);
  ResumeAnimate();
  EXPECT_EQ(Animating(), 1);
  AnimateOff();
  ResumeAnimate();
  EXPECT_EQ(Animating(), 1) << "the outer resume brings back the mode from before it";

  AnimateOff();
  ResumeAnimate();  // nothing suspended: the mode stays
  EXPECT_EQ(Animating(), 0);

  AnimateOn();
  // Leaves a saved mode of 1 behind. If the reset kept it, the resume would switch animate back
  // on.
  SuspendAnimate();
  ResetAnimState();
  ResumeAnimate();
  EXPECT_EQ(Animating(), 0) << "a reset forgets suspensions";
}

}  // namespace
