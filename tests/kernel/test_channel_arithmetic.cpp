// The channel arithmetic every reader of a channel shares: Percent's limits, the
// window a Progression reaches, and the knots' weights in the spline's point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ReferenceProgression.h"
#include "eval/kernel/ChannelArithmetic.h"

namespace {

// Tables of inputs and expected results pin down the limiting of Percent and the choice of window,
// including NaN, infinite and out-of-range input. The last test takes the window from
// TargetWindowOf and feeds it both to ProgressionKnotWeights and to ReferenceProgression, then
// compares the two points. Both sides share that window, so a wrong window shows up in the table
// test rather than there.
TEST(ChannelArithmetic, PercentIsLimitedToMaxThenMinUnlessOverridden) {
  struct Case {
    float percent, min, max;
    int override;
    float want;
  };
  // The order of the limits matters where they cross: 50 in 80..60 is first cut to 60, then raised
  // to 80. NaN limits leave 70 as it is.
  for (const Case c : {Case{50, 0, 100, 0, 50}, Case{150, 0, 100, 0, 100}, Case{-20, 0, 100, 0, 0},
                       Case{150, 0, 100, 1, 150}, Case{-20, 0, 100, 1, -20}, Case{50, 80, 60, 0, 80},
                       Case{NAN, 0, 100, 0, NAN}, Case{70, NAN, NAN, 0, 70}}) {
    const float got = LimitedPercent(c.percent, c.min, c.max, c.override);
    // NaN never equals itself, so EXPECT_EQ could not check this case.
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << c.percent;
    } else {
      EXPECT_EQ(got, c.want) << c.percent << " in " << c.min << ".." << c.max << (c.override ? " overridden" : "");
    }
  }
}

TEST(ChannelArithmetic, TheWindowFollowsTheProgressionTable) {
  struct Case {
    float p;
    int n;
    int singleEnd, first, count, segment;
    float fraction;
  };
  // Targets stand 100 apart. Progression 2450 of 40 lies halfway between targets 23 (at 2400) and
  // 24 (at 2500), hence first 23 and fraction 0.5.
  const Case cases[] = {
      {0, 1, 0, 0, 1, 0, 0.0f},         {50, 1, 0, 0, 1, 0, 0.5f},       {100, 1, 1, 0, 1, 1, 0.0f},
      {25, 3, 0, 0, 2, 0, 0.25f},       {150, 3, 0, 0, 3, 1, 0.5f},      {250, 3, 0, 1, 2, 1, 0.5f},
      {300, 3, 0, 2, 1, 1, 0.0f},       {200, 2, 0, 1, 1, 1, 0.0f},      {NAN, 3, 0, 0, 2, 0, 0.0f},
      {-40, 2, 0, 0, 2, 0, 0.0f},       {900, 2, 0, 1, 1, 1, 0.0f},      {30, 0, 0, 0, 0, 0, 0.0f},
      {2450, 40, 0, 23, 2, 1, 0.5f},    {INFINITY, 1, 1, 0, 1, 1, 0.0f},
  };
  for (const Case& c : cases) {
    const TargetWindow w = TargetWindowOf(c.p, c.n);
    const std::string what = "Progression " + std::to_string(c.p) + " of " + std::to_string(c.n) + " targets";
    EXPECT_EQ(w.singleEnd, c.singleEnd) << what;
    EXPECT_EQ(w.first, c.first) << what;
    EXPECT_EQ(w.count, c.count) << what;
    EXPECT_EQ(w.segment, c.segment) << what;
    EXPECT_EQ(w.fraction, c.fraction) << what;
  }
  EXPECT_EQ(ClampedProgression(-5.0f, 2), 0.0f);
  EXPECT_EQ(ClampedProgression(250.0f, 2), 200.0f);
  EXPECT_EQ(ClampedProgression(120.0f, 2), 120.0f);
}

// The knots' weights give the spline's point of any knots, to the float kernel's
// rounding, and add up to 1.
TEST(ChannelArithmetic, KnotWeightsGiveTheSplinesPoint) {
  const float knots[4] = {0.25f, 3.0f, -2.0f, 7.5f};
  for (float p : {0.0f, 37.0f, 100.0f, 150.0f, 199.0f, 230.0f, 300.0f}) {
    for (float s : {0.0f, 0.5f, 1.0f}) {
      for (int n : {1, 2, 3}) {
        const TargetWindow w = TargetWindowOf(p, n);
        double weights[kProgressionMaxWindow + 1] = {};
        ProgressionKnotWeights(w, s, weights);
        double point = 0.0, sum = 0.0;
        // Weight 0 belongs to the base and weight k to the window's target k - 1, so there is one
        // more weight than targets.
        for (int k = 0; k <= w.count; ++k) {
          point += weights[k] * knots[k];
          sum += weights[k];
        }
        if (w.singleEnd) {
          // A single target at its end must be met exactly, without the spline's rounding.
          EXPECT_EQ(point, knots[1]);
          continue;
        }
        const float b[3] = {knots[0], 0.0f, 0.0f};
        float window[kProgressionMaxWindow][3] = {};
        ProgressionInput in{};
        in.vertexCount = 1;
        in.base = b;
        in.windowCount = w.count;
        for (int i = 0; i < w.count; ++i) {
          // Values go by place in the window, not by w.first, matching the weighted sum above.
          window[i][0] = knots[1 + i];
          in.windowVertexCount[i] = 1;
          in.window[i] = window[i];
        }
        in.smoothing = s;
        in.segment = w.segment;
        in.fraction = w.fraction;
        float out[3];
        ReferenceProgression(in, out);
        const float want = out[0];
        EXPECT_NEAR(sum, 1.0, 1e-12) << p << " " << s << " " << n;
        // The reference answers in float, so this tolerance is far wider than the one for the
        // double sum.
        EXPECT_NEAR(point, want, 1e-5) << "Progression " << p << ", Smoothing " << s << ", " << n << " targets";
      }
    }
  }
}

}  // namespace
