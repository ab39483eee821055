// The progression kernel: every path bit for bit against the per-vertex spline in
// the host's operation order, the known points along one and several targets,
// and the inputs it mends or refuses.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "KernelTestData.h"
#include "ReferenceProgression.h"
#include "eval/kernel/ProgressionKernel.h"

namespace {

// Input vertices and window targets that own their arrays.
struct ProgressionData {
  // Three floats per vertex, x, y and z in a row, so the vertex count is a third of the size.
  std::vector<float> base;
  std::vector<std::vector<float>> window;
  float smoothing = 0.0f;
  int segment = 0;
  float fraction = 0.0f;
  ProgressionInput input{};

  // Rebuilds the view from the vectors. It only borrows their arrays: resizing or reassigning base
  // or window afterwards leaves the pointers stale until the next Bind, and a copied
  // ProgressionData points at its source's arrays until it is bound itself.
  const ProgressionInput& Bind() {
    input = ProgressionInput{};
    input.vertexCount = static_cast<int>(base.size() / 3);
    input.base = base.empty() ? nullptr : base.data();
    input.windowCount = static_cast<int>(window.size());
    // The cap keeps the writes inside the fixed slots of ProgressionInput, while windowCount above
    // still reports every target held.
    for (std::size_t i = 0; i < window.size() && i < kProgressionMaxWindow; ++i) {
      input.windowVertexCount[i] = static_cast<int>(window[i].size() / 3);
      input.window[i] = window[i].empty() ? nullptr : window[i].data();
    }
    input.smoothing = smoothing;
    input.segment = segment;
    input.fraction = fraction;
    return input;
  }

  // Binds first, so changes made to the vectors since the last call count. The output starts as
  // sentinels, so a float the kernel skips shows up as a difference instead of passing as a
  // plausible zero.
  std::vector<float> Run(KernelIsa isa) {
    const ProgressionInput& in = Bind();
    std::vector<float> got(base.size(), Sentinel());
    EXPECT_EQ(1, InterpolateProgression(in, got.data(), isa)) << PathName(isa);
    return got;
  }
};

// Reports only the first differing float; a negative index means none. Float 7, for example, is
// named as vertex 2. The failure is not fatal, so the remaining paths are still compared.
void ExpectSameBits(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  const long at = FirstDifference(got, want);
  if (at < 0) return;
  ADD_FAILURE() << what << ": float " << at << " (vertex " << at / 3 << ") is " << got[static_cast<std::size_t>(at)]
                << ", expected " << want[static_cast<std::size_t>(at)];
}

// Window targets as long as the mesh, shorter, empty, or longer.
enum class Lengths { Full, Shorter, OneEmpty, Longer };

// One row of the grid: n is the vertex count of the mesh, m the number of window targets, and the
// seed decides all random points and lengths.
struct ProgressionCase {
  int n;
  int m;
  Lengths lengths;
  float smoothing;
  int segment;
  float fraction;
  unsigned seed;
};

int WindowLength(std::mt19937& rng, Lengths kind, int n, int i) {
  switch (kind) {
    case Lengths::Full: return n;
    // The divisor n + 1 makes both 0 and n possible lengths and is never zero, even for an empty
    // mesh.
    case Lengths::Shorter: return static_cast<int>(rng() % static_cast<unsigned>(n + 1));
    // Only the second target is emptied, so this kind differs from Full from two targets on.
    case Lengths::OneEmpty: return i == 1 ? 0 : n;
    case Lengths::Longer: return n + 7;
  }
  return n;
}

// Repeatable from the seed, but only in this drawing order: the base points, then for each target
// its length followed by its points. A changed order gives every case other data.
ProgressionData MakeData(const ProgressionCase& pc) {
  std::mt19937 rng(pc.seed);
  ProgressionData d;
  d.base = RandomPoints(rng, pc.n);
  for (int i = 0; i < pc.m; ++i) d.window.push_back(RandomPoints(rng, WindowLength(rng, pc.lengths, pc.n, i)));
  d.smoothing = pc.smoothing;
  d.segment = pc.segment;
  d.fraction = pc.fraction;
  return d;
}

std::vector<ProgressionCase> AllCases() {
  std::vector<ProgressionCase> cases;
  unsigned seed = 100;
  const float fractions[] = {0.0f, 0.25f, 0.73f, 0.999f};
  for (int m = 1; m <= kProgressionMaxWindow; ++m) {
    for (Lengths len : {Lengths::Full, Lengths::Shorter, Lengths::OneEmpty, Lengths::Longer}) {
      for (float s : {0.0f, 0.5f, -0.3f, 1.7f}) {
        // The input is knot 0 and the targets are knots 1 to m. Segments 0 to m - 1 lie between
        // knots, -1 falls below the first, and m and m + 1 are at or past the last.
        for (int seg = -1; seg <= m + 1; ++seg) {
          // Size and fraction both cycle with the seed, in steps of three and four, so each
          // pairing returns after twelve cases. Seed 100 gives 37 vertices at fraction 0, seed 101
          // one vertex at 0.25, seed 102 a mesh of 1001 at 0.73.
          const int n = (seed % 3 == 0) ? 1001 : (seed % 3 == 1 ? 37 : 1);
          cases.push_back({n, m, len, s, seg, fractions[seed % 4], seed});
          ++seed;
        }
      }
    }
  }
  // An empty mesh: base is bound as null with a count of zero, and the kernel must still accept
  // it.
  cases.push_back({0, 2, Lengths::Full, 0.5f, 1, 0.5f, 1});
  // 4101 vertices, an odd count, so a loop working in batches has vertices left over at the end.
  cases.push_back({4096 + 5, 3, Lengths::Shorter, 0.5f, 1, 0.4f, 2});
  return cases;
}

// Test names may hold only letters, digits and underscores, hence "Below" for -1. The index at the
// end keeps names unique when rows share all the printed fields.
std::string CaseName(const testing::TestParamInfo<ProgressionCase>& info) {
  const ProgressionCase& pc = info.param;
  // Indexed by the enumerator's value, so the order must stay that of Lengths.
  const char* lengths[] = {"FullTargets", "ShorterTargets", "OneEmptyTarget", "LongerTargets"};
  return "N" + std::to_string(pc.n) + "_M" + std::to_string(pc.m) + "_" + lengths[static_cast<int>(pc.lengths)] +
         "_Segment" + (pc.segment < 0 ? "Below" : std::to_string(pc.segment)) + "_Case" + std::to_string(info.index);
}

class ProgressionKernelPaths : public testing::TestWithParam<ProgressionCase> {};

TEST_P(ProgressionKernelPaths, EveryPathMatchesTheHostSplineBitForBit) {
  ProgressionData d = MakeData(GetParam());
  const ProgressionInput& in = d.Bind();
  // Filled with sentinels like the output of Run, so floats that neither side writes compare
  // equal.
  std::vector<float> want(d.base.size(), Sentinel());
  ReferenceProgression(in, want.data());
  for (KernelIsa isa : PathsToCheck()) ExpectSameBits(d.Run(isa), want, PathName(isa));
}

INSTANTIATE_TEST_SUITE_P(ProgressionKernel, ProgressionKernelPaths, testing::ValuesIn(AllCases()), CaseName);

// Points of a progression with exact binary values, so every expected point is exact.
struct KnownPoint {
  // Becomes the test's name, so it must be unique and free of spaces and punctuation.
  const char* name;
  std::vector<float> base;
  std::vector<std::vector<float>> window;
  float smoothing;
  int segment;
  float fraction;
  std::vector<float> want;
};

class ProgressionKernelKnown : public testing::TestWithParam<KnownPoint> {};

TEST_P(ProgressionKernelKnown, GivesTheExactPointOnEveryPath) {
  const KnownPoint& k = GetParam();
  ProgressionData d;
  d.base = k.base;
  d.window = k.window;
  d.smoothing = k.smoothing;
  d.segment = k.segment;
  d.fraction = k.fraction;
  for (KernelIsa isa : PathsToCheck()) ExpectSameBits(d.Run(isa), k.want, PathName(isa));
}

const std::vector<float> kInput = {4, 0, -8, 0, 0, 0};
const std::vector<float> kTarget = {12, 16, 8, 8, -8, 4};

// The leaning handle in numbers: the out handle is (8, 4, 0) and the in handle rests on the next
// knot (8, 8, 0). Half way, x is (4 + 3 * 8 + 3 * 8 + 8) / 8 = 7.5 and y is (0 + 3 * 4 + 3 * 8 +
// 8) / 8 = 5.5.
INSTANTIATE_TEST_SUITE_P(
    ProgressionKernel, ProgressionKernelKnown,
    testing::Values(
        // One target: no knot between the first and the last, so smoothing never matters.
        KnownPoint{"OneTargetHalfWayIsTheMidpoint", kInput, {kTarget}, 0.0f, 0, 0.5f, {8, 8, 0, 4, -4, 2}},
        KnownPoint{"OneTargetHalfWayIgnoresSmoothing", kInput, {kTarget}, 2.0f, 0, 0.5f, {8, 8, 0, 4, -4, 2}},
        KnownPoint{"OneTargetQuarterIs0_15625OfTheWay", kInput, {kTarget}, 0.0f, 0, 0.25f,
                   {5.25f, 2.5f, -5.5f, 1.25f, -1.25f, 0.625f}},
        KnownPoint{"OneTargetQuarterIgnoresSmoothing", kInput, {kTarget}, 0.7f, 0, 0.25f,
                   {5.25f, 2.5f, -5.5f, 1.25f, -1.25f, 0.625f}},
        KnownPoint{"ZeroProgressionIsTheInput", kInput, {kTarget, kTarget, kTarget}, 0.5f, 0, 0.0f, kInput},
        // Smoothing 0: K(i) + (K(i + 1) - K(i)) * (3f^2 - 2f^3), 0.15625 at f = 0.25.
        KnownPoint{"NoSmoothingFollowsTheSmoothStep", {0, 0, 0}, {{8, 0, 0}, {8, 16, 0}, {0, 16, 32}}, 0.0f, 1, 0.25f,
                   {8, 2.5f, 0}},
        KnownPoint{"NoSmoothingLastSegment", {0, 0, 0}, {{8, 0, 0}, {8, 16, 0}, {0, 16, 32}}, 0.0f, 2, 0.5f,
                   {4, 16, 16}},
        // Between the second and third hundred the first window target's handle
        // leans along (next - input vertex): out = (4, 0, 0) + 0.5 * (8, 8, 0).
        KnownPoint{"HandleOfTheFirstWindowTargetLeansOnTheInput", {0, 0, 0}, {{4, 0, 0}, {8, 8, 0}}, 0.5f, 1, 0.5f,
                   {7.5f, 5.5f, 0}},
        KnownPoint{"WholeHundredIsTheWindowTarget", {1, 2, 3}, {{5, 6, 7}, {9, 10, 11}}, 0.5f, 1, 0.0f, {5, 6, 7}},
        KnownPoint{"SegmentPastTheLastKnotIsTheLastTarget", {1, 2, 3}, {{5, 6, 7}, {9, 10, 11}}, 0.5f, 2, 0.0f,
                   {9, 10, 11}},
        KnownPoint{"SegmentFarPastTheLastKnotIsTheLastTarget", {1, 2, 3}, {{5, 6, 7}}, 0.5f, 1000, 0.3f, {5, 6, 7}},
        KnownPoint{"SegmentBelowTheFirstKnotIsTheInput", {1, 2, 3}, {{5, 6, 7}}, 0.5f, -1, 0.3f, {1, 2, 3}},
        // Vertices a window target lacks take the input vertex's place in its knot.
        KnownPoint{"TargetLackingAVertexUsesTheInputThere", kInput, {{12, 16, 8}}, 0.0f, 0, 0.5f,
                   {8, 8, 0, 0, 0, 0}},
        KnownPoint{"LastKnotOfAShortTargetIsTheInput", kInput, {{1, 1, 1}, {12, 16, 8}}, 0.5f, 5, 0.5f,
                   {12, 16, 8, 0, 0, 0}}),
    [](const testing::TestParamInfo<KnownPoint>& p) { return std::string(p.param.name); });

TEST(ProgressionKernel, ShortTargetGivesTheSameBitsAsOneFilledWithTheInput) {
  ProgressionData d = MakeData({203, 3, Lengths::Full, 0.5f, 1, 0.6f, 77});
  // Copied before any Bind; each Run then binds its own copy's arrays. The first target keeps 100
  // of 203 vertices and the third keeps 7, so the missing stretches start at different places.
  ProgressionData shorter = d;
  shorter.window[0].resize(3 * 100);
  shorter.window[2].resize(3 * 7);
  ProgressionData filled = d;
  std::copy(d.base.begin() + 3 * 100, d.base.end(), filled.window[0].begin() + 3 * 100);
  std::copy(d.base.begin() + 3 * 7, d.base.end(), filled.window[2].begin() + 3 * 7);
  for (KernelIsa isa : PathsToCheck()) ExpectSameBits(shorter.Run(isa), filled.Run(isa), PathName(isa));
}

// Spoils one field of a sound input at a time. The output pointer is passed by reference so that a
// spoil can null it as well.
TEST(ProgressionKernel, RefusesUnsoundInputAndWritesNothing) {
  struct Spoil {
    const char* name;
    void (*apply)(ProgressionInput&, float*&);
  };
  const Spoil spoils[] = {
      {"no window", [](ProgressionInput& in, float*&) { in.windowCount = 0; }},
      {"four windows", [](ProgressionInput& in, float*&) { in.windowCount = 4; }},
      {"negative vertex count", [](ProgressionInput& in, float*&) { in.vertexCount = -1; }},
      {"vertex count past int floats", [](ProgressionInput& in, float*&) { in.vertexCount = 0x7fffffff; }},
      {"no base", [](ProgressionInput& in, float*&) { in.base = nullptr; }},
      {"negative window count", [](ProgressionInput& in, float*&) { in.windowVertexCount[1] = -1; }},
      {"window without vertices", [](ProgressionInput& in, float*&) { in.window[2] = nullptr; }},
      {"no output", [](ProgressionInput&, float*& out) { out = nullptr; }},
  };
  // Three targets, so the slots spoiled at index 1 and 2 are in use.
  ProgressionData d = MakeData({21, 3, Lengths::Full, 0.5f, 1, 0.5f, 5});
  for (const Spoil& s : spoils) {
    // A fresh copy for each spoil, so no spoil carries over into the next.
    ProgressionInput in = d.Bind();
    std::vector<float> out(d.base.size(), Sentinel());
    float* target = out.data();
    s.apply(in, target);
    for (KernelIsa isa : PathsToCheck()) EXPECT_EQ(0, InterpolateProgression(in, target, isa)) << s.name;
    // The buffer is not reset between paths, so a write by any one of them is still visible here.
    // It is checked for the null output too.
    EXPECT_EQ(-1, FirstDifference(out, std::vector<float>(out.size(), Sentinel()))) << s.name;
  }
}

}  // namespace
