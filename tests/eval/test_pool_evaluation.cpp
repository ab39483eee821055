// One whole evaluation over the host's pool: ModifyObject with progression
// targets, selections, alignment and both modes gives one thread's bits on pools
// of two and many threads.
#include <gtest/gtest.h>

#include "EvalFixture.h"
#include "host/ParallelFor.h"

namespace evaltest {
namespace {

class PoolEvaluation : public EvalTest, public ::testing::WithParamInterface<int> {};

TEST_P(PoolEvaluation, GivesOneThreadsBitsInEveryMode) {
  constexpr int kN = 20011;  // several blocks and ranges, and a short last one
  const int previous = GetParallelThreads();
  TriObject* input = Input(kN, {3, 70, 9000, 20010});
  // Channel 0: three targets at Progression 150 with Smoothing; 1: one target
  // moved in part, selected vertices only; 2: a target at its end.
  for (int slot = 0; slot < 3; ++slot)
    SetTarget(0, slot, MakeTarget(kN, Point3(0.5f * static_cast<float>(slot + 1), -0.25f, 1.0f), 1.0f + 0.125f * static_cast<float>(slot)));
  SetTargetCount(0, 3);
  mod->channelBlock[0]->SetValue(kChanProgression, 0, 150.0f);
  mod->channelBlock[0]->SetValue(kChanSmoothing, 0, 0.5f);
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 80.0f);
  SetTarget(1, 0, MakeTarget(kN, Point3(3.0f, 0.0f, -1.0f), 0.75f, {1, 2, 3, 5000, 15000}));
  SetTargetCount(1, 1);
  mod->channelBlock[1]->SetValue(kChanProgression, 0, 60.0f);
  mod->channelBlock[1]->SetValue(kChanSelectedOnly, 0, 1);
  mod->channelBlock[1]->SetValue(kChanPercent, 0, 45.0f);
  SetTarget(2, 0, MakeTarget(kN, Point3(-2.0f, 1.0f, 0.5f)));
  SetTargetCount(2, 1);
  mod->channelBlock[2]->SetValue(kChanPercent, 0, 70.0f);
  SetMain(kMainNumChannels, 3);
  for (int relative : {1, 0}) {
    for (int origin : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << (relative ? "relative" : "absolute") << (origin ? ", aligned" : ""));
      SetMain(kMainRelative, relative);
      SetMain(kMainUseOrigin, origin);
      SetParallelThreads(1);
      for (int c = 0; c < 3; ++c) mod->channels[c].dirty = 1;
      const std::vector<Point3> one = Evaluate(input);
      SetParallelThreads(GetParam());
      for (int c = 0; c < 3; ++c) mod->channels[c].dirty = 1;
      EXPECT_TRUE(SameBits(Evaluate(input), one));
      EXPECT_FALSE(SameBits(one, Verts(input->GetMesh())));
    }
  }
  SetParallelThreads(previous);
}

INSTANTIATE_TEST_SUITE_P(Threads, PoolEvaluation, ::testing::Values(2, 9),
                         [](const auto& p) { return std::to_string(p.param) + "Threads"; });

}  // namespace
}  // namespace evaltest
