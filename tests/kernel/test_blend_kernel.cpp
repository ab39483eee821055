// The blend kernel: every path bit for bit against the scalar lane form over a
// table of meshes, the worked examples with their exact results, and the inputs
// it mends or refuses.
#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "KernelTestData.h"
#include "ReferenceBlend.h"
#include "eval/kernel/BlendKernel.h"
#include "eval/kernel/SilentChannels.h"

namespace {

// These three enums choose how MakeData builds a case: which vertices a channel selects, how long
// its shape is, and what its percent is. MaskName, CountsName and WeightsName index their arrays
// by the enumerator's value, so a new enumerator needs its name at the same position.
enum class Mask { All, Half, None, Random, Short, Runs };
enum class Counts { Full, Short, Mixed };
enum class Weights { Ordinary, Negative, Over, Bounds, Mixed };

// One row of the case table: n vertices, c channels, and the seed from which MakeData draws
// everything random, so that a failing case rebuilds the same data when it runs again.
struct Size {
  int n;
  int c;
  Counts counts;
  Weights weights;
  unsigned seed;
};

struct BlendCase {
  Size size;
  int relative;
  int align;
  Mask mask;
};

// Returns a percent, so 100 is full weight. The channel index c matters to Bounds only, where
// three channels get 0, 100 and 0. Mixed takes a uniform draw about one time in three and a fixed
// pick otherwise, so exact 0, -0 and 100 turn up often.
float RandomPercent(std::mt19937& rng, Weights kind, int c) {
  switch (kind) {
    case Weights::Ordinary: return std::uniform_real_distribution<float>(0.0f, 100.0f)(rng);
    case Weights::Negative: return std::uniform_real_distribution<float>(-150.0f, -0.01f)(rng);
    case Weights::Over: return std::uniform_real_distribution<float>(100.01f, 300.0f)(rng);
    case Weights::Bounds: return c % 2 == 0 ? 0.0f : 100.0f;
    case Weights::Mixed: {
      const float picks[] = {-50.0f, 0.0f, 100.0f, 150.0f, -0.0f, 33.3f};
      if (rng() % 3 == 0) return std::uniform_real_distribution<float>(-200.0f, 200.0f)(rng);
      return picks[rng() % 6];
    }
  }
  // Reached only by a value that is no enumerator.
  return 0.0f;
}

// Mixed counts give shapes longer than the mesh, shapes that lack the alignment
// vertex, empty shapes and random shorter ones.
int ShapeCount(std::mt19937& rng, Counts kind, int n, int c, int k) {
  switch (kind) {
    case Counts::Full: return n;
    // The modulus is n + 1, so a count may be anything from 0 to n, and an empty mesh does not
    // divide by zero.
    case Counts::Short: return static_cast<int>(rng() % static_cast<unsigned>(n + 1));
    case Counts::Mixed:
      switch (c % 4) {
        case 0: return n + 5;
        // A shape of k vertices holds indices 0 to k - 1, so it ends just before the alignment
        // vertex k.
        case 1: return k;
        case 2: return 0;
        default: return static_cast<int>(rng() % static_cast<unsigned>(n + 1));
      }
  }
  return n;
}

// MakeSelection asks its predicate once for each vertex in rising order, so the masks that draw
// from rng are repeatable for a given seed. The shape is taken by value and moved into d.
void AddSelection(std::mt19937& rng, Mask mask, int n, int c, BlendData& d, std::vector<float> shape, float pct) {
  switch (mask) {
    case Mask::All: d.AddChannel(std::move(shape), MakeSelection(n, [](int) { return true; }), n, pct); return;
    case Mask::Half: d.AddChannel(std::move(shape), MakeSelection(n, [](int v) { return v % 2 == 0; }), n, pct); return;
    case Mask::None: d.AddChannel(std::move(shape), MakeSelection(n, [](int) { return false; }), n, pct); return;
    case Mask::Random:
      d.AddChannel(std::move(shape), MakeSelection(n, [&](int) { return rng() % 2 == 0; }), n, pct);
      return;
    // Channel 0 sets vertices 0 to 699 and clears 700 to 1399. Channel 1 changes 37 vertices
    // earlier, at 663, so neighbouring channels change at different places.
    case Mask::Runs:
      // Long runs set and clear, so a block's first words can differ from its last.
      d.AddChannel(std::move(shape), MakeSelection(n, [c](int v) { return ((v + 37 * c) / 700) % 2 == 0; }), n, pct);
      return;
    case Mask::Short: {
      // Channel 0 has no selection at all; the others one shorter than the mesh.
      const int bits = c == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n + 1));
      // About three bits in four are set. With bits at 0 the selection is an empty vector, which
      // Bind turns into a null pointer.
      d.AddChannel(std::move(shape), MakeSelection(bits, [&](int) { return rng() % 4 != 0; }), bits, pct);
      return;
    }
  }
}

// One generator serves all the draws in a fixed order: base, alignment vertex, then for each
// channel its count, shape, copied points, percent and selection. An added or moved draw changes
// all data after it. The result is returned unbound, because Bind stores pointers into the
// object's own vectors; the caller binds it where it will stay.
BlendData MakeData(const BlendCase& bc) {
  std::mt19937 rng(bc.size.seed);
  const int n = bc.size.n;
  BlendData d;
  d.base = RandomPoints(rng, n);
  d.relative = bc.relative;
  d.align = bc.align;
  // An empty mesh has no vertex to pick, and the modulus would be zero.
  d.alignVertex = n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0;
  // The origin is the input position of the alignment vertex. It must be set after base and
  // alignVertex, and stays at zero for an empty mesh.
  for (int i = 0; i < 3 && n > 0; ++i) d.origin[i] = d.base[3 * static_cast<std::size_t>(d.alignVertex) + i];
  for (int c = 0; c < bc.size.c; ++c) {
    const int count = ShapeCount(rng, bc.size.counts, n, c, d.alignVertex);
    std::vector<float> shape = RandomPoints(rng, count);
    // Some target points equal the input vertex, so the displacement is exactly zero.
    for (int v = 0; v < count && v < n; ++v) {
      // The whole point is copied bit for bit, signs of zeros included, for about one vertex in
      // ten. The loop stops at the shorter of shape and mesh, as a shape may have n + 5 vertices
      // or none.
      if (rng() % 10 == 0) std::copy_n(d.base.begin() + 3 * v, 3, shape.begin() + 3 * v);
    }
    // The percent is an argument, so it is drawn before AddSelection draws any selection bits.
    AddSelection(rng, bc.mask, n, c, d, std::move(shape), RandomPercent(rng, bc.size.weights, c));
  }
  return d;
}

// The name becomes part of a GoogleTest parameter name, which may hold only letters, digits and
// underscores. The same goes for the two functions below.
const char* MaskName(Mask m) {
  const char* names[] = {"AllSet", "HalfSet", "NoneSet", "RandomSet", "ShortSelection", "LongRuns"};
  return names[static_cast<int>(m)];
}

const char* CountsName(Counts c) {
  const char* names[] = {"FullShapes", "ShortShapes", "MixedShapes"};
  return names[static_cast<int>(c)];
}

const char* WeightsName(Weights w) {
  const char* names[] = {"Ordinary", "Negative", "Over100", "Exactly0And100", "MixedWeights"};
  return names[static_cast<int>(w)];
}

// Crosses ten sizes with relative or absolute, aligned or not, and six masks: 10 * 2 * 2 * 6 = 240
// cases, each run by every test of the BlendKernelPaths suite.
std::vector<BlendCase> AllCases() {
  // Vertex counts that are not multiples of 4 or 8, and that cross cache blocks.
  const Size sizes[] = {
      {1000, 7, Counts::Full, Weights::Ordinary, 1},  {1003, 100, Counts::Short, Weights::Mixed, 2},
      {37, 1, Counts::Full, Weights::Over, 3},        {13, 0, Counts::Full, Weights::Ordinary, 4},
      {2000, 10, Counts::Mixed, Weights::Negative, 5}, {517, 3, Counts::Mixed, Weights::Bounds, 6},
      {515, 100, Counts::Full, Weights::Mixed, 7},    {1, 3, Counts::Mixed, Weights::Mixed, 8},
      {0, 5, Counts::Full, Weights::Ordinary, 9},     {4099, 7, Counts::Short, Weights::Mixed, 10},
  };
  std::vector<BlendCase> cases;
  for (const Size& s : sizes) {
    for (int relative = 0; relative < 2; ++relative) {
      for (int align = 0; align < 2; ++align) {
        for (Mask m : {Mask::All, Mask::Half, Mask::None, Mask::Random, Mask::Short, Mask::Runs}) {
          cases.push_back({s, relative, align, m});
        }
      }
    }
  }
  return cases;
}

// Builds names such as RelativeAligned_N1000_C7_FullShapes_Ordinary_HalfSet. GoogleTest needs them
// unique within a suite, and the seed is not part of the name, so two rows that differ only in
// their seed would clash.
std::string CaseName(const testing::TestParamInfo<BlendCase>& info) {
  const BlendCase& bc = info.param;
  return std::string(bc.relative ? "Relative" : "Absolute") + (bc.align ? "Aligned" : "") + "_N" +
         std::to_string(bc.size.n) + "_C" + std::to_string(bc.size.c) + "_" + CountsName(bc.size.counts) + "_" +
         WeightsName(bc.size.weights) + "_" + MaskName(bc.mask);
}

// The expected output from the scalar form. It starts out as sentinels, so a vertex the scalar
// form failed to write would differ from a kernel that wrote it.
std::vector<float> Reference(const BlendInput& in) {
  std::vector<float> want(3 * static_cast<std::size_t>(in.vertexCount), Sentinel());
  ReferenceBlend(in, want.data());
  return want;
}

// Compares bits and not values, so 0 and -0 differ while two NaNs with the same bits agree. Both
// vectors must have the same size. A mismatch is recorded without ending the test, so the
// remaining paths are still compared. Float 7, for example, is reported as vertex 7 / 3 = 2.
void ExpectSameBits(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  const long at = FirstDifference(got, want);
  if (at < 0) return;
  ADD_FAILURE() << what << ": float " << at << " (vertex " << at / 3 << ") is " << got[static_cast<std::size_t>(at)]
                << ", the scalar form gives " << want[static_cast<std::size_t>(at)];
}

// Holds no state; the data comes from the parameter. The suite is instantiated twice, so a test
// added here also runs on the large scenes further down.
class BlendKernelPaths : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendKernelPaths, EveryPathMatchesTheScalarLanesBitForBit) {
  BlendData d = MakeData(GetParam());
  const BlendInput& in = d.Bind();
  const std::vector<float> want = Reference(in);
  for (KernelIsa isa : PathsToCheck()) {
    // A fresh buffer of sentinels for each path, so that a float the path leaves out cannot pass
    // on the result of the path before it.
    std::vector<float> got(want.size(), Sentinel());
    // A refused blend ends the test here, since there is no output worth comparing.
    ASSERT_EQ(1, BlendVertices(in, got.data(), isa)) << PathName(isa);
    ExpectSameBits(got, want, PathName(isa));
  }
}

// The expected output holds the blend at the lane's own vertices and sentinels everywhere else, so
// both a missing write and a write into another lane's vertices fail the compare.
TEST_P(BlendKernelPaths, EachLaneWritesOnlyItsOwnVertices) {
  BlendData d = MakeData(GetParam());
  const BlendInput& in = d.Bind();
  const std::vector<float> all = Reference(in);
  for (KernelIsa isa : PathsToCheck()) {
    for (int lane = 0; lane < 4; ++lane) {
      std::vector<float> want(all.size(), Sentinel());
      // The condition 3 * v < size means v < vertex count. In a mesh of one vertex, lanes 1 to 3
      // own nothing; the call must still answer 1 and leave the output as it was.
      for (std::size_t v = static_cast<std::size_t>(lane); 3 * v < all.size(); v += 4) {
        std::copy_n(all.begin() + static_cast<long>(3 * v), 3, want.begin() + static_cast<long>(3 * v));
      }
      std::vector<float> got(all.size(), Sentinel());
      ASSERT_EQ(1, BlendLane(in, lane, got.data(), isa));
      ExpectSameBits(got, want, std::string(PathName(isa)) + " lane " + std::to_string(lane));
    }
  }
}

// The plain form of one vertex, which mends the results of a blend without its
// silent channels, gives every vertex the bits of the scalar lanes.
TEST_P(BlendKernelPaths, OneVertexInThePlainFormHasTheBlendsBits) {
  BlendData d = MakeData(GetParam());
  const BlendInput& in = d.Bind();
  const std::vector<float> want = Reference(in);
  std::vector<float> got(want.size(), Sentinel());
  // BlendOneVertex gets a pointer to the vertex's own three floats, not to the start of the output
  // as the other entry points do.
  for (int v = 0; v < in.vertexCount; ++v) BlendOneVertex(in, v, &got[3 * static_cast<std::size_t>(v)]);
  ExpectSameBits(got, want, "one vertex at a time");
}

// Ranges of whole blocks, and ranges that start on a selection word inside a
// block and cross into the next, blended last first into one output, as threads
// may finish them: every range gives the whole blend's bits and writes nothing
// outside itself.
TEST_P(BlendKernelPaths, RangesInAnyOrderGiveTheWholeBlendsBits) {
  BlendData d = MakeData(GetParam());
  const BlendInput& in = d.Bind();
  const std::vector<float> want = Reference(in);
  const int n = in.vertexCount;
  // A range must begin on a multiple of 64 vertices or it is refused, so the two smaller strides
  // are whole multiples of kBlendRangeVertices. The factors 17 and 5 are odd, which lets the
  // ranges begin at varying places inside a block.
  for (const int stride : {kBlendBlockVertices, 17 * kBlendRangeVertices, 5 * kBlendRangeVertices}) {
    for (KernelIsa isa : PathsToCheck()) {
      std::vector<float> got(want.size(), Sentinel());
      int end = n;
      // Starts at the last multiple of the stride below n. With n = 10 and a stride of 4 the
      // ranges are 8..10, 4..8 and 0..4; with n = 8 they are 4..8 and 0..4, with no empty one at
      // the end. An empty mesh gives the single range 0..0.
      for (int begin = (n > 0 ? (n - 1) / stride : 0) * stride; begin >= 0; begin -= stride) {
        // An empty range writes nothing; then the range itself.
        ASSERT_EQ(1, BlendVertexRange(in, begin, begin, got.data(), isa));
        ASSERT_EQ(1, BlendVertexRange(in, begin, end, got.data(), isa)) << PathName(isa) << " from " << begin;
        // The sentinel is a NaN, which compares unequal even to itself, so the check below has to
        // go by bits.
        const float untouched = Sentinel();
        // Going from the last range to the first, everything below begin must still be untouched.
        // Floats from end upward are already blended; a wrong value written there stays until the
        // final compare and fails it.
        for (std::size_t f = 0; f < 3 * static_cast<std::size_t>(begin); ++f)
          ASSERT_EQ(std::memcmp(&got[f], &untouched, sizeof untouched), 0) << PathName(isa) << " wrote float " << f;
        end = begin;
      }
      ExpectSameBits(got, want, std::string(PathName(isa)) + " by ranges of " + std::to_string(stride));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BlendKernel, BlendKernelPaths, testing::ValuesIn(AllCases()), CaseName);

// A silent channel can be left out without changing the blend. The input's own array gives a
// displacement of exactly zero in a relative blend, but an infinite or NaN weight times zero is
// NaN, so those rows expect 0. In an absolute blend the same channel still counts towards the
// weight sum, so it is silent only at weight 0. The percent 1e-44 divided by 100 underflows to
// zero and therefore counts as no weight.
TEST(BlendKernelSilent, OnlyChannelsThatAddZerosAreSilent) {
  const int n = 100;
  // 2^110 takes a coordinate of 10 to about 1.3e34, which is still finite but far past the bounded
  // range.
  const float huge = std::ldexp(1.0f, 110);
  struct Case {
    const char* what;
    bool sharesInput;  // the shape is the input's own array
    float pct;
    int relative, align;
    float shapeScale;  // 0: the shape is the input moved by 1
    // Handed to BlendChannelSilent as it stands. It is not worked out from the input mesh, whose
    // coordinates stay within -10..10 in each row.
    bool baseBounded;
    int silent;
  };
  const Case cases[] = {
      {"the input itself, relative", true, 60.0f, 1, 0, 1.0f, true, 1},
      {"the input itself, negative weight", true, -35.0f, 1, 0, 1.0f, true, 1},
      {"the input itself, aligned", true, 60.0f, 1, 1, 1.0f, true, 1},
      {"the input itself, infinite weight", true, INFINITY, 1, 0, 1.0f, true, 0},
      {"the input itself, weight no number", true, NAN, 1, 0, 1.0f, true, 0},
      {"the input itself, absolute", true, 60.0f, 0, 0, 1.0f, true, 0},
      {"the input itself, absolute at 0", true, 0.0f, 0, 0, 1.0f, true, 1},
      {"a target at 0, relative", false, 0.0f, 1, 0, 0.0f, true, 1},
      {"a target at -0, absolute", false, -0.0f, 0, 1, 0.0f, false, 1},
      {"a target at 0 over an unbounded input", false, 0.0f, 1, 0, 0.0f, false, 0},
      {"an unbounded target at 0", false, 0.0f, 0, 0, huge, true, 0},
      {"a target at 0 far from the coordinate vertex", false, 0.0f, 0, 1, huge / 4096.0f, true, 0},
      {"a target at 1e-44 %, which is no weight", false, 1e-44f, 0, 0, 0.0f, true, 1},
      {"a target at 1 %", false, 1.0f, 1, 0, 0.0f, true, 0},
  };
  for (const Case& c : cases) {
    BlendData d;
    // Seeded afresh for each row, so all rows blend the same input mesh.
    std::mt19937 rng(3);
    d.base = RandomPoints(rng, n);
    d.relative = c.relative;
    d.align = c.align;
    d.alignVertex = 7;
    // Floats 21 to 23 are vertex 7, the alignment vertex.
    for (int j = 0; j < 3; ++j) d.origin[j] = d.base[21 + j];
    std::vector<float> shape(d.base);
    for (float& x : shape) x = c.shapeScale == 0.0f ? x + 1.0f : x * c.shapeScale;
    d.AddChannel(shape, c.pct);
    // Bind returns a const reference to d.input, which is itself not const, so the cast is legal.
    BlendInput& in = const_cast<BlendInput&>(d.Bind());
    if (c.sharesInput) {
      // The input's channel pointer leads to d.channels, so the change is seen without another
      // Bind; binding again would undo it. The bounded flag describes the positions and has to be
      // worked out again with them.
      d.channels[0].positions = in.base;
      d.channels[0].bounded = BlendPositionsBounded(in.base, n);
    }
    EXPECT_EQ(BlendChannelSilent(in, 0, c.baseBounded), c.silent) << c.what;
  }
}

// Begins 1, 32 and 4159 are no multiples of 64. -4096 and -64 are multiples but negative.
// 4096..4095 ends before it begins, 5001 is past the mesh of 5000, and 8192..8192 is empty but
// begins past the mesh.
TEST(BlendKernelRanges, RangesOffASelectionWordOrOutsideTheMeshAreRefusedUnwritten) {
  BlendData d;
  d.base.assign(3 * 5000, 1.0f);
  d.AddChannel(std::vector<float>(3 * 5000, 2.0f), 50.0f);
  const BlendInput& in = d.Bind();
  struct Range {
    int begin, end;
  };
  for (const Range r : {Range{1, 5000}, Range{32, 5000}, Range{4160 - 1, 4200}, Range{-4096, 10},
                        Range{-64, 10}, Range{4096, 4095}, Range{0, 5001}, Range{8192, 8192}}) {
    std::vector<float> out(3 * 5000, Sentinel());
    EXPECT_EQ(0, BlendVertexRange(in, r.begin, r.end, out.data())) << r.begin << ".." << r.end;
    const float untouched = Sentinel();
    EXPECT_EQ(std::memcmp(&out[0], &untouched, sizeof untouched), 0);
  }
}

// Scenes too large for the last-level cache of any machine we meet (about 80 MB of
// shapes), which the kernel walks with fewer shapes side by side: the grouping of
// channels into passes changes, the bits may not.
std::vector<BlendCase> LargeCases() {
  // 65000 is 64 * 1015 + 40, so the last selection word is only partly used. A full shape takes
  // 65000 * 12 = 780000 bytes.
  const Size large = {65000, 100, Counts::Mixed, Weights::Mixed, 11};
  return {{large, 1, 0, Mask::All}, {large, 0, 0, Mask::Runs}};
}

INSTANTIATE_TEST_SUITE_P(BlendKernelLarge, BlendKernelPaths, testing::ValuesIn(LargeCases()), CaseName);

// One channel of a worked example: the same target point for each vertex, and its percent.
struct Target {
  float point[3];
  float pct;
};

// The expected point is compared bit for bit, so it must be the exact float result, including the
// sign of a zero. The name serves as the test name and must keep to letters, digits and
// underscores.
struct WorkedExample {
  const char* name;
  int relative;
  std::vector<Target> targets;
  float want[3];
};

// Input vertex (1, 0, 0), every vertex selected, no alignment. The example is
// repeated over several vertices so that it runs in every lane of a group.
class BlendKernelWorked : public testing::TestWithParam<WorkedExample> {};

TEST_P(BlendKernelWorked, GivesTheExactResultOnEveryPath) {
  const WorkedExample& ex = GetParam();
  // 19 is no multiple of 4, 8 or 16, so vectors of any of these widths leave a remainder, and lane
  // 3 gets one vertex fewer than the others.
  const int n = 19;
  BlendData d;
  for (int v = 0; v < n; ++v) d.base.insert(d.base.end(), {1.0f, 0.0f, 0.0f});
  d.relative = ex.relative;
  for (const Target& t : ex.targets) {
    std::vector<float> shape;
    for (int v = 0; v < n; ++v) shape.insert(shape.end(), t.point, t.point + 3);
    d.AddChannel(shape, t.pct);
  }
  const BlendInput& in = d.Bind();
  std::vector<float> want;
  for (int v = 0; v < n; ++v) want.insert(want.end(), ex.want, ex.want + 3);
  for (KernelIsa isa : PathsToCheck()) {
    std::vector<float> got(want.size(), Sentinel());
    ASSERT_EQ(1, BlendVertices(in, got.data(), isa));
    ExpectSameBits(got, want, PathName(isa));
  }
}

INSTANTIATE_TEST_SUITE_P(
    BlendKernel, BlendKernelWorked,
    testing::Values(
        WorkedExample{"TwoChannelsRelative", 1, {{{3, 0, 0}, 50}, {{1, 2, 0}, 100}}, {2, 2, 0}},
        // s = 1.5: 3 * 0.5 / 1.5 = 1 plus 1 / 1.5, whose float sum rounds to even above 5/3; 2 / 1.5 for y.
        WorkedExample{"TwoChannelsAbsolute", 0, {{{3, 0, 0}, 50}, {{1, 2, 0}, 100}}, {0x1.aaaaacp+0f, 0x1.555556p+0f, 0}},
        WorkedExample{"HalfRelative", 1, {{{3, 0, 0}, 50}}, {2, 0, 0}},
        WorkedExample{"HalfAbsolute", 0, {{{3, 0, 0}, 50}}, {2, 0, 0}},
        WorkedExample{"OneAndAHalfRelative", 1, {{{3, 0, 0}, 150}}, {4, 0, 0}},
        WorkedExample{"OneAndAHalfAbsoluteClampsOnlyTheSum", 0, {{{3, 0, 0}, 150}}, {4.5f, 0, 0}},
        WorkedExample{"OppositeWeightsAbsoluteKeepTheInput", 0, {{{3, 0, 0}, 50}, {{1, 2, 0}, -50}}, {1, 0, 0}},
        WorkedExample{"NegativeRelativeMovesAway", 1, {{{3, 0, 0}, -50}}, {0, 0, 0}},
        WorkedExample{"BelowFullAbsoluteKeepsTheRemainingShare", 0, {{{3, 0, 0}, 25}, {{1, 2, 0}, 25}},
                      {1.5f, 0.5f, 0}}),
    [](const testing::TestParamInfo<WorkedExample>& p) { return std::string(p.param.name); });

// A small mesh with one channel; tests change what they need and compare exact values.
struct BlendKernelSmallMesh : testing::Test {
  // GoogleTest builds a new fixture for each test, so what one test does to d does not reach the
  // next.
  BlendData d;
  void SetUp() override {
    // Five vertices: (1, 0, 0), (2, 4, 0), (-1, 2, 3), (0, 0, 5) and (3, 3, 3). Vertex 4 is the
    // second one of lane 0.
    d.base = {1, 0, 0, 2, 4, 0, -1, 2, 3, 0, 0, 5, 3, 3, 3};
  }
  // Binds on each call, so a test may change d between runs. The check is EXPECT_EQ because
  // GoogleTest's ASSERT macros work only in functions that return void.
  std::vector<float> Run(KernelIsa isa) {
    const BlendInput& in = d.Bind();
    std::vector<float> got(3 * static_cast<std::size_t>(in.vertexCount), Sentinel());
    EXPECT_EQ(1, BlendVertices(in, got.data(), isa));
    return got;
  }
};

// The first channel selects all but vertex 2 and the second only vertex 0, so vertex 2, floats 6
// to 8, must come out with its input bits in both modes.
TEST_F(BlendKernelSmallMesh, VertexSelectedByNoChannelKeepsItsInputPosition) {
  d.AddChannel({9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6, 5, 5, 5},
               MakeSelection(5, [](int v) { return v != 2; }), 5, 80);
  d.AddChannel({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6},
               MakeSelection(5, [](int v) { return v == 0; }), 5, 130);
  for (int relative = 0; relative < 2; ++relative) {
    d.relative = relative;
    for (KernelIsa isa : PathsToCheck()) {
      const std::vector<float> got = Run(isa);
      EXPECT_EQ(-1, FirstDifference(std::vector<float>(got.begin() + 6, got.begin() + 9), {-1, 2, 3}))
          << PathName(isa) << (relative ? " relative" : " absolute");
    }
  }
}

// The shape ends after two vertices. In relative mode the others get no displacement. In absolute
// mode the missing points count as zero at weight 0.5, so vertex 2 becomes half its input: (-1, 2,
// 3) gives (-0.5, 1, 1.5).
TEST_F(BlendKernelSmallMesh, VertexPastTheShapeStaysInRelativeAndIsPulledToTheOriginInAbsolute) {
  d.AddChannel({3, 0, 0, 4, 4, 2}, MakeSelection(5, [](int) { return true; }), 5, 50);
  for (KernelIsa isa : PathsToCheck()) {
    d.relative = 1;
    EXPECT_EQ(-1, FirstDifference(Run(isa), {2, 0, 0, 3, 4, 1, -1, 2, 3, 0, 0, 5, 3, 3, 3})) << PathName(isa);
    d.relative = 0;
    EXPECT_EQ(-1, FirstDifference(Run(isa), {2, 0, 0, 3, 4, 1, -0.5f, 1, 1.5f, 0, 0, 2.5f, 1.5f, 1.5f, 1.5f}))
        << PathName(isa);
  }
}

// The offset that brings the shape's vertex 3 back to the origin is -u, which undoes the move for
// the whole shape and leaves each displacement zero. All coordinates are whole numbers and u has
// steps of 0.5, so no rounding spoils the cancelling and the result can be compared bit for bit.
TEST_F(BlendKernelSmallMesh, AlignedTranslatedShapeProducesNoMotionInRelative) {
  const float u[3] = {1, -2, 0.5f};
  std::vector<float> moved = d.base;
  for (std::size_t i = 0; i < moved.size(); ++i) moved[i] += u[i % 3];
  d.AddChannel(moved, 70);
  d.AddChannel(d.base, 45);
  d.align = 1;
  d.alignVertex = 3;
  std::copy_n(d.base.begin() + 9, 3, d.origin);
  for (KernelIsa isa : PathsToCheck()) EXPECT_EQ(-1, FirstDifference(Run(isa), d.base)) << PathName(isa);
}

// MakeSelection sets the unused bits of its word, so a kernel that read past the two valid bits
// would see vertices 2 to 4 as selected and move them to the shape. The second channel has no
// selection at all and must move nothing.
TEST_F(BlendKernelSmallMesh, SelectionShorterThanTheMeshLeavesTheRestUnselected) {
  d.AddChannel({5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9}, MakeSelection(2, [](int) { return true; }), 2, 100);
  d.AddChannel({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0, 100);
  for (int relative = 0; relative < 2; ++relative) {
    d.relative = relative;
    for (KernelIsa isa : PathsToCheck()) {
      EXPECT_EQ(-1, FirstDifference(Run(isa), {5, 5, 5, 6, 6, 6, -1, 2, 3, 0, 0, 5, 3, 3, 3}))
          << PathName(isa) << (relative ? " relative" : " absolute");
    }
  }
}

TEST_F(BlendKernelSmallMesh, ShapeLackingTheAlignmentVertexGetsNoOffset) {
  // Channel 0 holds vertex 4 and is aligned on it; channel 1 ends before it and
  // moves its two vertices as it would without alignment.
  std::vector<float> moved = d.base;
  // Moving the whole shape by 2 gives it an alignment offset of -2, so channel 0 adds no motion.
  // What is left comes from channel 1: vertex 0 goes to (4, 0, 0) and vertex 1 to (2, 6, 0).
  for (float& x : moved) x += 2;
  d.AddChannel(moved, 100);
  d.AddChannel({4, 0, 0, 2, 6, 0}, 100);
  d.align = 1;
  d.alignVertex = 4;
  std::copy_n(d.base.begin() + 12, 3, d.origin);
  for (KernelIsa isa : PathsToCheck()) {
    EXPECT_EQ(-1, FirstDifference(Run(isa), {4, 0, 0, 2, 6, 0, -1, 2, 3, 0, 0, 5, 3, 3, 3})) << PathName(isa);
  }
}

TEST(BlendKernel, AlignmentVertexOutsideEveryShapeBlendsAsWithoutAlignment) {
  BlendData d = MakeData({{301, 9, Counts::Full, Weights::Mixed, 21}, 1, 0, Mask::Random});
  for (int relative = 0; relative < 2; ++relative) {
    d.relative = relative;
    d.align = 0;
    const std::vector<float> want = Reference(d.Bind());
    // The shapes all have 301 vertices, so 301 is the first index past them, and -1 lies before
    // them. Neither the kernel nor the result may depend on a vertex that does not exist.
    for (int k : {-1, 301, 100000}) {
      d.align = 1;
      d.alignVertex = k;
      const BlendInput& in = d.Bind();
      for (KernelIsa isa : PathsToCheck()) {
        std::vector<float> got(want.size(), Sentinel());
        ASSERT_EQ(1, BlendVertices(in, got.data(), isa));
        ExpectSameBits(got, want, std::string(PathName(isa)) + " k " + std::to_string(k));
      }
    }
  }
}

// Floats of every magnitude: subnormals, values whose products overflow to
// infinity and sums that turn into NaN. Each path must give the scalar form's bits
// for them too, NaNs included.
TEST(BlendKernel, FloatsOfEveryMagnitudeGiveTheScalarBits) {
  std::mt19937 rng(71);
  // Draws all 32 bits at random, which spreads the values over every exponent, and draws again on
  // an infinity or NaN. The inputs are therefore finite, and any infinity or NaN in the output
  // arises in the blend itself.
  const auto anyFloat = [&rng] {
    for (;;) {
      const std::uint32_t bits = static_cast<std::uint32_t>(rng());
      float f;
      std::memcpy(&f, &bits, sizeof f);
      if (std::isfinite(f)) return f;
    }
  };
  const int n = 1031;
  for (int relative = 0; relative < 2; ++relative) {
    for (int align = 0; align < 2; ++align) {
      BlendData d;
      d.base.resize(3 * n);
      for (float& x : d.base) x = anyFloat();
      d.relative = relative;
      d.align = align;
      d.alignVertex = 17;
      std::copy_n(d.base.begin() + 3 * 17, 3, d.origin);
      for (int c = 0; c < 7; ++c) {
        std::vector<float> shape(3 * n);
        for (float& x : shape) x = anyFloat();
        // The language leaves open whether the selection or the percent draws from rng first. The
        // compare does not depend on it, as the scalar form and the paths blend the same data.
        d.AddChannel(shape, MakeSelection(n, [&](int) { return rng() % 3 != 0; }), n,
                     std::uniform_real_distribution<float>(-120.0f, 260.0f)(rng));
      }
      const BlendInput& in = d.Bind();
      const std::vector<float> want = Reference(in);
      for (KernelIsa isa : PathsToCheck()) {
        std::vector<float> got(want.size(), Sentinel());
        ASSERT_EQ(1, BlendVertices(in, got.data(), isa));
        ExpectSameBits(got, want, std::string(PathName(isa)) + (relative ? " relative" : " absolute") +
                                      (align ? " aligned" : ""));
      }
    }
  }
}

// Absolute blends whose weight sums are 1 or more may form quotients without the
// divider. Channel 0 (at 100 %) carries numerators next to float midpoints times
// the divisor, zeros of both signs and the bounds of bounded positions; the other
// channels, at zero positions, set the divisor. Each path must give the division's
// bits, and positions outside the bounds must too, by whatever route.
struct DivisorCase {
  const char* name;
  std::vector<float> others;  // percents of the channels after channel 0
  bool inBounds;              // channel 0's numerators within the bounded range
};

class BlendKernelQuotients : public testing::TestWithParam<DivisorCase> {};

TEST_P(BlendKernelQuotients, GiveTheDivisionsBits) {
  const DivisorCase& dc = GetParam();
  std::mt19937 rng(91);
  const int n = 4099;
  // Starts at 1 for channel 0, which has 100 %. The sum is kept in float and added in channel
  // order, so that its rounding gives the divisor of the blend.
  float sum = 1.0f;
  for (float pct : dc.others) {
    const float w = pct / 100.0f;
    // A weight above 1 counts as 1 in the divisor: 100 and 250 % after channel 0 give 1 + 1 + 1 =
    // 3. At 0.0001 % the weight is about 1e-6, and the float sum rounds to 1 + 2^-20.
    sum = sum + (w <= 1.0f ? w : 1.0f);
  }
  // Held in double so that the product below is exact: the midpoint has 25 significant bits and
  // the divisor 24, and 49 bits fit in a double.
  const double d = sum >= 1.0f ? sum : 1.0f;
  std::vector<float> numerators(3 * n);
  // Out of bounds reaches the subnormals, where the remainders of corrected
  // quotients would underflow.
  std::uniform_int_distribution<int> binade(dc.inBounds ? -55 : -148, dc.inBounds ? 90 : 125);
  // The 23 stored bits of a float. A draw of 0 gives the midpoint 1 + 2^-24, halfway between 1 and
  // the next float 1 + 2^-23.
  std::uniform_int_distribution<std::uint32_t> mantissa(0, (1u << 23) - 1);
  for (std::size_t i = 0; i < numerators.size(); ++i) {
    // A midpoint between two floats of a random binade, times d, rounded.
    const double m = std::ldexp(1.0 + (2.0 * mantissa(rng) + 1.0) * std::ldexp(1.0, -24), binade(rng));
    // The only rounding is this cast, so the quotient lies right beside a midpoint, where the
    // slightest error rounds to the wrong float. In bounds the midpoint is under 2^91 and the
    // divisors are under 100, so the numerators stay below 2^98 and inside the bounded range.
    float x = static_cast<float>(m * d);
    if (rng() % 2) x = -x;
    numerators[i] = x;
  }
  const float specials[] = {0.0f, -0.0f, 0x1p-60f, -0x1p-60f, 0x1p100f, -0x1p100f, 1.0f, -1.0f};
  // The specials land on floats 1, 8, 15 up to 50 and the outside values on 5, 16, 27 up to 71.
  // The two sets of places do not meet, so neither overwrites the other.
  for (std::size_t i = 0; i < std::size(specials); ++i) numerators[7 * i + 1] = specials[i];
  const float outside[] = {INFINITY, -INFINITY, NAN, 0x1p-149f, -0x1p-130f, 0x1p-90f, FLT_MAX};
  for (std::size_t i = 0; i < std::size(outside) && !dc.inBounds; ++i) numerators[11 * i + 5] = outside[i];
  BlendData data;
  data.base = RandomPoints(rng, n);
  data.relative = 0;
  data.align = 0;
  data.AddChannel(numerators, 100.0f);
  // Zero positions add only zeros to the numerator, so a nonzero value from channel 0 reaches the
  // division unchanged while the divisor grows.
  for (float pct : dc.others) data.AddChannel(std::vector<float>(3 * n, 0.0f), pct);
  const BlendInput& in = data.Bind();
  // Makes sure that the numerators really fall on the side of the bounds that the case is meant to
  // test.
  EXPECT_EQ(in.channels[0].bounded, dc.inBounds ? 1 : 0);
  const std::vector<float> want = Reference(in);
  for (KernelIsa isa : PathsToCheck()) {
    std::vector<float> got(want.size(), Sentinel());
    ASSERT_EQ(1, BlendVertices(in, got.data(), isa));
    ExpectSameBits(got, want, PathName(isa));
  }
}

INSTANTIATE_TEST_SUITE_P(
    BlendKernel, BlendKernelQuotients,
    testing::Values(DivisorCase{"SumOfOne", {0.0f}, true}, DivisorCase{"OneAndAHalf", {50.0f}, true},
                    DivisorCase{"Three", {100.0f, 250.0f}, true},
                    DivisorCase{"Seven", {100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f}, true},
                    DivisorCase{"JustAboveOne", {0.0001f}, true},
                    DivisorCase{"ManyChannels", std::vector<float>(40, 37.3f), true},
                    DivisorCase{"NearlyOneHundred", std::vector<float>(99, 99.99f), true},
                    DivisorCase{"OutsideTheBounds", {60.0f, 13.0f}, false}),
    [](const testing::TestParamInfo<DivisorCase>& c) { return std::string(c.param.name); });

// The function spoil damages a bound input in place. It may change the channel array, the input's
// own fields or the output pointer.
struct Refusal {
  const char* name;
  std::function<void(std::vector<BlendChannel>&, BlendInput&, float*&)> spoil;
};

class BlendKernelRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(BlendKernelRefuses, AnswersZeroAndWritesNothing) {
  BlendData d = MakeData({{40, 101, Counts::Full, Weights::Ordinary, 31}, 1, 0, Mask::All});
  // A copy, whose channel pointer still leads to d.channels, so both what spoil does to the
  // channels and what it does to the input reach the kernel.
  BlendInput in = d.Bind();
  // Three channels make a sound input, and the entries below spoil channels 0 to 2, which are in
  // use. The array really holds 101, so a count of 101 is refused for its size while the memory
  // behind it exists.
  in.channelCount = 3;
  std::vector<float> out(3 * 40, Sentinel());
  float* target = out.data();
  GetParam().spoil(d.channels, in, target);
  for (KernelIsa isa : PathsToCheck()) {
    EXPECT_EQ(0, BlendVertices(in, target, isa)) << PathName(isa);
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(0, BlendLane(in, lane, target, isa)) << PathName(isa);
  }
  // Looks at the buffer itself and not at target, which one entry sets to null.
  EXPECT_EQ(-1, FirstDifference(out, std::vector<float>(out.size(), Sentinel())));
}

// Each entry breaks one thing in an otherwise sound input, so the refusal can only come from that.
// The vertex count 0x7fffffff is the largest int, and three floats for each vertex no longer fit
// in one.
INSTANTIATE_TEST_SUITE_P(
    BlendKernel, BlendKernelRefuses,
    testing::Values(
        Refusal{"MoreThan100Channels", [](std::vector<BlendChannel>&, BlendInput& in, float*&) { in.channelCount = 101; }},
        Refusal{"NegativeChannelCount", [](std::vector<BlendChannel>&, BlendInput& in, float*&) { in.channelCount = -1; }},
        Refusal{"NegativeVertexCount", [](std::vector<BlendChannel>&, BlendInput& in, float*&) { in.vertexCount = -1; }},
        Refusal{"VertexCountPastIntFloats", [](std::vector<BlendChannel>&, BlendInput& in, float*&) { in.vertexCount = 0x7fffffff; }},
        Refusal{"NoBaseVertices", [](std::vector<BlendChannel>&, BlendInput& in, float*&) { in.base = nullptr; }},
        Refusal{"NoChannelArray", [](std::vector<BlendChannel>&, BlendInput& in, float*&) { in.channels = nullptr; }},
        Refusal{"NegativeShapeCount",
                [](std::vector<BlendChannel>& ch, BlendInput&, float*&) { ch[1].count = -3; }},
        Refusal{"ShapeWithoutPositions",
                [](std::vector<BlendChannel>& ch, BlendInput&, float*&) { ch[2].positions = nullptr; }},
        Refusal{"NegativeSelectionSize",
                [](std::vector<BlendChannel>& ch, BlendInput&, float*&) { ch[0].selectionBits = -1; }},
        Refusal{"SelectionSizeWithoutBits",
                [](std::vector<BlendChannel>& ch, BlendInput&, float*&) { ch[0].selection = nullptr; }},
        Refusal{"NoOutput", [](std::vector<BlendChannel>&, BlendInput&, float*& out) { out = nullptr; }}),
    [](const testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST(BlendKernel, LaneOutsideZeroToThreeIsRefused) {
  BlendData d = MakeData({{9, 2, Counts::Full, Weights::Ordinary, 41}, 1, 0, Mask::All});
  const BlendInput& in = d.Bind();
  std::vector<float> out(27, Sentinel());
  for (int lane : {-1, 4, 100}) EXPECT_EQ(0, BlendLane(in, lane, out.data()));
  EXPECT_EQ(-1, FirstDifference(out, std::vector<float>(27, Sentinel())));
}

// With no vertices and no channels, null arrays and a null output are accepted and the answer is
// 1, whereas the same null pointers are refused for a mesh that has vertices.
TEST(BlendKernel, EmptyMeshNeedsNoArrays) {
  BlendInput in{};
  EXPECT_EQ(1, BlendVertices(in, nullptr));
}

}  // namespace
