// The kernels over the host's pool: the blend and the progression give the bits of
// one thread on pools of one, two and many threads, for meshes that stay on the
// calling thread and meshes split into many ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "eval/PoolKernels.h"
#include "host/ParallelFor.h"
#include "kernel/KernelTestData.h"

namespace {

// Runs each kernel twice on the same input, once called directly and once through its pool
// version, and compares the results bit for bit. The fixture sets the thread count from the test's
// parameter, so one body runs for each pool size. MakeScene turns a BlendScene into a BlendData,
// and Bind gives the BlendInput that both calls read. Both output buffers start filled with
// Sentinel(), so a float that only one of the two calls writes shows up as a difference. The last
// test uses the same filling to prove that refused input writes nothing.
class PoolKernels : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Read before the count is changed: the setting outlives the test, and TearDown must hand the
    // old value to whatever runs next.
    previous_ = GetParallelThreads();
    SetParallelThreads(GetParam());
  }
  void TearDown() override { SetParallelThreads(previous_); }

 private:
  int previous_ = 1;
};

::testing::AssertionResult SameBits(const std::vector<float>& got, const std::vector<float>& want) {
  // A negative index means no difference. Otherwise it counts floats, three to a vertex, so float
  // 7 is reported as vertex 2, the second of its components.
  const long at = FirstDifference(got, want);
  if (at < 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "float " << at << " (vertex " << at / 3 << ") is "
                                       << got[static_cast<std::size_t>(at)] << " against "
                                       << want[static_cast<std::size_t>(at)];
}

struct BlendScene {
  int n, channels, relative, align;
  bool halfSelected, shortShapes;
};

// The seed comes from the scene alone, so a scene has the same data for every thread count. The
// order of the draws matters too: a new draw in the middle changes all data after it.
BlendData MakeScene(const BlendScene& s) {
  std::mt19937 rng(static_cast<unsigned>(s.n + 7 * s.channels + s.relative));
  BlendData d;
  d.base = RandomPoints(rng, s.n);
  d.relative = s.relative;
  d.align = s.align;
  // The origin is the input's own position at the alignment vertex. The short shapes still contain
  // that vertex: with 50000 vertices it is 16666, and the shortest shape, channel 22, has 50000 -
  // 5000 - 374 = 44626.
  d.alignVertex = s.n / 3;
  for (int i = 0; i < 3; ++i) d.origin[i] = d.base[3 * static_cast<std::size_t>(d.alignVertex) + i];
  for (int c = 0; c < s.channels; ++c) {
    const int count = s.shortShapes && c % 3 == 1 ? s.n - 5000 - 17 * c : s.n;
    // The range reaches below 0 and above 100, so negative and oversized weights are blended too.
    const float pct = std::uniform_real_distribution<float>(-60.0f, 160.0f)(rng);
    std::vector<float> shape = RandomPoints(rng, count);
    if (s.halfSelected) {
      // Selected and unselected runs alternate, each 50 + c vertices long: channel 0 selects 0 to
      // 49 and skips 50 to 99, channel 1 selects 0 to 50. The run edges therefore fall at
      // different vertices from channel to channel.
      d.AddChannel(std::move(shape), MakeSelection(s.n, [c](int v) { return (v / (50 + c)) % 2 == 0; }), s.n, pct);
    } else {
      d.AddChannel(std::move(shape), pct);
    }
  }
  return d;
}

TEST_P(PoolKernels, TheBlendGivesOneThreadsBits) {
  for (const BlendScene s : {BlendScene{3000, 4, 1, 0, false, false}, BlendScene{70001, 10, 1, 0, false, false},
                             BlendScene{70001, 10, 0, 0, true, false}, BlendScene{50000, 23, 1, 1, true, true},
                             BlendScene{50000, 23, 0, 1, false, true}, BlendScene{90000, 2, 0, 0, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "N " << s.n << " C " << s.channels << (s.relative ? " relative" : " absolute")
                                      << (s.align ? " aligned" : ""));
    BlendData d = MakeScene(s);
    const BlendInput& in = d.Bind();
    std::vector<float> want(3 * static_cast<std::size_t>(s.n), Sentinel()), got(want.size(), Sentinel());
    ASSERT_EQ(1, BlendVertices(in, want.data()));
    ASSERT_EQ(1, BlendOverPool(in, got.data()));
    EXPECT_TRUE(SameBits(got, want));
  }
}

// Channels in use without a target (their shape the input's own array) and
// channels at 0 % are left out of the blend: the result keeps the full blend's
// bits, down to the sign of its zeros, with input vertices of -0 and +0.
TEST_P(PoolKernels, LeavingOutSilentChannelsKeepsTheFullBlendsBits) {
  // kTarget has a random shape of its own, kNoTarget takes the input's positions, and kAtZero has
  // a random shape whose weight is a zero.
  enum Kind { kTarget, kNoTarget, kAtZero };
  struct Scene {
    const char* what;
    int relative, align;
    std::vector<Kind> kinds;
  };
  const Scene scenes[] = {
      {"relative, 90 without targets", 1, 0, {kTarget, kNoTarget, kNoTarget, kTarget, kNoTarget}},
      {"relative, only channels without targets", 1, 0, {kNoTarget, kNoTarget, kNoTarget}},
      {"relative, aligned, some at 0 %", 1, 1, {kNoTarget, kAtZero, kTarget, kAtZero, kNoTarget}},
      {"absolute, some at 0 %", 0, 0, {kAtZero, kTarget, kNoTarget, kAtZero, kTarget}},
      {"absolute, aligned, only at 0 %", 0, 1, {kNoTarget, kAtZero, kAtZero}},
      {"relative, targets at 0 % without a channel of the input", 1, 0, {kAtZero, kTarget, kAtZero}},
  };
  std::mt19937 rng(5);
  const int n = 30011;
  for (const Scene& s : scenes) {
    for (bool halfSelected : {false, true}) {
      SCOPED_TRACE(::testing::Message() << s.what << (halfSelected ? ", half selected" : ""));
      BlendData d;
      d.base = RandomPoints(rng, n);
      // Zeros of both signs in every component, where channels without targets
      // decide the sign of the result.
      for (int v = 0; v < n; v += 5) d.base[3 * static_cast<std::size_t>(v) + static_cast<std::size_t>(v % 3)] = v % 2 ? -0.0f : 0.0f;
      d.relative = s.relative;
      d.align = s.align;
      d.alignVertex = 101;
      // Float 303 is the first component of vertex 101, the alignment vertex set above; the two
      // must change together.
      for (int j = 0; j < 3; ++j) d.origin[j] = d.base[303 + static_cast<std::size_t>(j)];
      // Picked by channel number, so channels 2 and 3 get +0 and -0 even when their kind is not
      // kAtZero. In the first scene channel 3 has a target and still weighs nothing.
      const float weights[] = {45.0f, -30.0f, 0.0f, -0.0f, 130.0f, 100.0f};
      for (std::size_t c = 0; c < s.kinds.size(); ++c) {
        std::vector<float> shape = s.kinds[c] == kNoTarget ? d.base : RandomPoints(rng, n);
        const float pct = s.kinds[c] == kAtZero ? (c % 2 ? -0.0f : 0.0f) : weights[c % 6];
        if (halfSelected) {
          d.AddChannel(std::move(shape), MakeSelection(n, [c](int v) { return (v + static_cast<int>(c)) % 2 == 0; }), n, pct);
        } else {
          d.AddChannel(std::move(shape), pct);
        }
      }
      BlendInput& in = const_cast<BlendInput&>(d.Bind());
      // AddChannel was given a copy of the base, equal in value but with another address. Pointing
      // the channel at in.base makes it the input's own array, which is what stands for a channel
      // without a target here. It has to follow Bind, which supplies in.base.
      for (std::size_t c = 0; c < s.kinds.size(); ++c) {
        if (s.kinds[c] == kNoTarget) d.channels[c].positions = in.base;
      }
      std::vector<float> want(3 * static_cast<std::size_t>(n), Sentinel()), got(want.size(), Sentinel());
      ASSERT_EQ(1, BlendVertices(in, want.data()));
      ASSERT_EQ(1, BlendOverPool(in, got.data()));
      EXPECT_TRUE(SameBits(got, want));
    }
  }
}

TEST_P(PoolKernels, TheProgressionGivesOneThreadsBits) {
  std::mt19937 rng(11);
  const int n = 200003;
  const std::vector<float> base = RandomPoints(rng, n);
  // The second target has 200003 - 70001 = 130002 vertices, so in the cases with two or three
  // targets the vertices from there on have no position in it.
  const std::vector<float> t0 = RandomPoints(rng, n), t1 = RandomPoints(rng, n - 70001), t2 = RandomPoints(rng, n);
  struct Case {
    int windowCount, segment;
    float fraction;
  };
  // Besides segments within the window, the cases take segment -1 and a segment equal to the
  // target count, both with fraction 0.
  for (const Case c : {Case{1, 0, 0.25f}, Case{3, 1, 0.37f}, Case{3, 2, 0.9f}, Case{2, -1, 0.0f}, Case{3, 3, 0.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.windowCount << " targets, segment " << c.segment);
    ProgressionInput in{};
    in.vertexCount = n;
    in.base = base.data();
    in.windowCount = c.windowCount;
    const std::vector<float>* window[3] = {&t0, &t1, &t2};
    for (int i = 0; i < c.windowCount; ++i) {
      in.windowVertexCount[i] = static_cast<int>(window[i]->size() / 3);
      in.window[i] = window[i]->data();
    }
    in.smoothing = 0.5f;
    in.segment = c.segment;
    in.fraction = c.fraction;
    std::vector<float> want(3 * static_cast<std::size_t>(n), Sentinel()), got(want.size(), Sentinel());
    ASSERT_EQ(1, InterpolateProgression(in, want.data()));
    ASSERT_EQ(1, ProgressionOverPool(in, got.data()));
    EXPECT_TRUE(SameBits(got, want));
  }
}

TEST_P(PoolKernels, InputTheKernelsRefuseIsRefusedWholeAndUnwritten) {
  const int n = 200000;
  std::vector<float> base(3 * static_cast<std::size_t>(n), 1.0f);
  ProgressionInput in{};
  in.vertexCount = n;
  in.base = base.data();
  in.windowCount = 1;
  // The window pointer stays null from the value initialisation, while the count promises 200000
  // vertices.
  in.windowVertexCount[0] = n;  // a count without its positions
  std::vector<float> out(base.size(), Sentinel());
  EXPECT_EQ(0, ProgressionOverPool(in, out.data()));
  BlendChannel ch{};
  ch.count = n;  // again
  BlendInput blend{};
  blend.vertexCount = n;
  blend.base = base.data();
  blend.channelCount = 1;
  blend.channels = &ch;
  blend.relative = 1;
  EXPECT_EQ(0, BlendOverPool(blend, out.data()));
  // One buffer serves both refused calls, so this single pass covers both. Comparing bytes rather
  // than values keeps the check exact for any bit pattern, including a NaN, which never equals
  // itself.
  const float untouched = Sentinel();
  for (float f : out) ASSERT_EQ(std::memcmp(&f, &untouched, sizeof f), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, PoolKernels, ::testing::Values(1, 2, 9),
                         [](const auto& p) { return std::to_string(p.param) + "Threads"; });

}  // namespace
