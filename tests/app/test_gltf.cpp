// glTF export read back with the library: channels mode within a bound of the
// rendered result at every frame and vertex, baked mode bit for bit, the
// progression coefficients against the module's own target shapes, and the
// modes chosen and refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "GltfRawFile.h"
#include "GltfScenes.h"
#include "ModuleFixture.h"
#include "app/meshio/GltfFile.h"
#include "app/render/ChannelMorph.h"
#include "app/render/GltfExport.h"
#include "app/render/Render.h"
#include "host/win/UserAgent.h"
#include "resources/ResourceIds.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class GltfExport : public WithModule {
 protected:
  // The folder is named after the test and the process, so runs side by side do not share files. A
  // parameterized test's name contains a slash, which makes the folder nested and needs
  // create_directories. UserAgent is reset before and after, so that what one test leaves there
  // does not reach the next.
  void SetUp() override {
    WithModule::SetUp();
    UserAgent::Reset();
    dir = fs::temp_directory_path() /
          ("blendcraft_gltf_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    UserAgent::Reset();
    // A failed test keeps its folder, so the exported files can be looked at.
    if (!HasFailure()) fs::remove_all(dir);
    WithModule::TearDown();
  }
  // Takes a list of steps and runs it as one job against the fixture's own application. The
  // assertion leaves only this helper, so a test whose job fails still goes on to its next line.
  void Run(const json& steps) {
    JobResult r = RunJob(app, {{"steps", steps}}, "gltf-job.json", dir.string(), true);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // A grid with targets Wave 1..12, the base's left half selected.
  void MakeGrid(int side) {
    // The selection is set on the grid before it is copied into nodes, because the selected-only
    // channel and the alignment on a selected vertex depend on it. Each wave gets its own pair of
    // numbers, 0.05 and 0.7 for Wave 1 up to 0.6 and 8.4 for Wave 12, so that a mix-up between
    // targets shows.
    Scene& scene = app.GetScene();
    Mesh grid = GltfTestGrid(side);
    for (int v = 0; v < grid.getNumVerts(); ++v)
      if (grid.verts[static_cast<std::size_t>(v)].x < 4.0f) grid.vertSel.Set(v);
    AddMeshNode(scene, "Base", grid);
    for (int i = 1; i <= 12; ++i) AddMeshNode(scene, "Wave " + std::to_string(i), GltfTestWave(grid, 0.05f * i, 0.7f * i));
  }
  // Looks the node up by name at every call, so it stops finding the node once a test renames it.
  SceneNode* Base() { return app.GetScene().FindNode("Base"); }
  fs::path dir;
};

// The length of the diagonal of the mesh's bounding box, worked out in double. The limits start
// far outside any coordinate, so the first vertex replaces both. A mesh with no vertices would
// give infinity.
double Diagonal(const Mesh& m) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const Point3& p : m.verts)
    for (int k = 0; k < 3; ++k) {
      double c = k == 0 ? p.x : k == 1 ? p.y : p.z;
      lo[k] = std::min(lo[k], c);
      hi[k] = std::max(hi[k], c);
    }
  return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) + (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// Ten channels: a progression over three targets with Smoothing, keyed through
// its whole range; one restricted to the selection; the rest single targets at
// keyed percents; alignment on the selection's last vertex.
json TenChannels() {
  json steps = json::array();
  steps.push_back(JobStepOf("add-modifier", {{"node", "Base"}}));
  steps.push_back(JobStepOf("set-channels-in-use", {{"node", "Base"}, {"count", 10}}));
  steps.push_back(JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", {"Wave 1", "Wave 2", "Wave 3"}},
                                            {"name", "Waves"}, {"progression", 0}, {"smoothing", 0.6}}));
  // Progression runs from 0 to 300 in 20 frames, 15 a frame, and so passes through all three
  // targets. Smoothing is keyed as well, from 0.6 down to 0.2, so the curve itself changes along
  // the way.
  steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 0}, {"progression", 0}, {"percent", 100}}));
  steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 20}, {"progression", 300}}));
  steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 20}, {"smoothing", 0.2}}));
  steps.push_back(JobStepOf("set-channel", {{"node", "Base"}, {"channel", 2}, {"targets", {"Wave 4"}}, {"selected-only", true}}));
  // Channel 1 has Waves 1 to 3 and channel 2 has Wave 4, so channel c takes Wave c + 2, from Wave
  // 5 on channel 3 to Wave 12 on channel 10. That makes the 12 targets the tests count.
  for (int c = 3; c <= 10; ++c)
    steps.push_back(JobStepOf("set-channel", {{"node", "Base"}, {"channel", c}, {"targets", {"Wave " + std::to_string(c + 2)}}}));
  // Each channel has its middle key at a different frame. Channel 2 goes from 0 to 20 percent at
  // frame 6 and 106 at frame 20; channel 10 reaches 100 at frame 14 and falls back to 50.
  for (int c = 2; c <= 10; ++c) {
    steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", c}, {"frame", 0}, {"percent", 0}}));
    steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", c}, {"frame", 4 + c}, {"percent", 10.0 * c}}));
    steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", c}, {"frame", 20}, {"percent", 120 - 7.0 * c}}));
  }
  steps.push_back(JobControlStepOf("check", "Parameters", IDC_USE_ORIGIN, {{"checked", true}}));
  return steps;
}

// The file name's extension chooses between the binary and the text form of glTF; weights says
// whether they are kept in 0..1 or written as they are.
struct PlayCase {
  const char* file;
  GltfWeights weights;
};

class GltfPlay : public GltfExport, public ::testing::WithParamInterface<PlayCase> {};

// The file itself, played as a player does (position plus weight times delta
// for every file vertex, copies included), gives the rendered mesh within the
// bound at every frame; unit weights stay in 0..1 where free ones leave it, and
// reading either back gives the node's own targets and weights to the bit.
TEST_P(GltfPlay, ChannelsPlayTheRenderedMorph) {
  MakeGrid(24);
  Run(TenChannels());
  const int first = 0, last = 20;
  std::vector<std::string> notes;
  std::string error;
  const std::string path = (dir / GetParam().file).string();
  const bool unit = GetParam().weights == GltfWeights::kUnit;
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, first, last, GltfMode::kAutomatic, path, notes, error, GetParam().weights)) << error;
  // Progression's Smoothing takes two targets below 0: each gets a negated copy.
  EXPECT_EQ(notes.back(), unit ? "Base: channels, 14 morph targets" : "Base: channels, 12 morph targets");
  GltfRawFile raw;
  ASSERT_TRUE(raw.Load(path, error)) << error;
  ASSERT_EQ(raw.times.size(), 21u);
  EXPECT_EQ(raw.interpolation, "LINEAR");
  // The extremes are taken over every frame and target at once, so one weight out of range
  // anywhere is enough to fail the unit case.
  const auto [lo, hi] = std::minmax_element(raw.weights.begin(), raw.weights.end());
  if (unit) {
    EXPECT_GE(*lo, 0.0f);
    EXPECT_LE(*hi, 1.0f);
  } else {
    // This guards the test itself: if the scene's weights never went below 0, the unit files would
    // have nothing to mirror and would prove little.
    EXPECT_LT(*lo, 0.0f) << "the scene's weights leave 0..1";
  }
  double worst = 0.0;
  for (int f = first; f <= last; ++f) {
    Mesh rendered;
    ASSERT_TRUE(NodeMeshAt(Base(), f * GetTicksPerFrame(), rendered, error)) << error;
    // The bound is relative, two millionths of the rendered mesh's diagonal at that frame, so it
    // does not depend on the size of the scene.
    const double bound = 2e-6 * Diagonal(rendered);
    auto played = raw.Played(static_cast<std::size_t>(f - first));
    ASSERT_EQ(played.size(), raw.hostOf.size());
    for (std::size_t v = 0; v < played.size(); ++v) {
      // hostOf leads from a file vertex to the mesh vertex it was copied from; several file
      // vertices can lead to the same one, and each is checked.
      const Point3& r = rendered.verts[raw.hostOf[v]];
      double e = std::max({std::fabs(played[v][0] - r.x), std::fabs(played[v][1] - r.y), std::fabs(played[v][2] - r.z)});
      // Kept as a share of the bound, so 1 would be the limit. The worst value goes into the
      // test's report and shows how much room is left.
      worst = std::max(worst, e / bound);
      ASSERT_LE(e, bound) << "frame " << f << " file vertex " << v;
    }
  }
  RecordProperty("worst_of_bound", std::to_string(worst));
  std::vector<GltfMesh> read, free;
  ASSERT_TRUE(ReadGltfFile(path, read, error)) << error;
  const GltfMesh& m = read[0];
  EXPECT_EQ(m.name, "Base");
  // A unit file stores 14 targets, but reading it gives 12 again: the negated copies are folded
  // back into the targets they came from.
  ASSERT_EQ(m.targets.size(), 12u);
  EXPECT_EQ(m.targets[0].name, "Waves/Wave 1");
  EXPECT_EQ(m.targets[3].name, "Wave 4/Wave 4") << "a channel picked without a name takes its first target's";
  ChannelMorph morph;
  std::string why;
  // Reads the morph straight from the scene, without a file, as the reference for what came back
  // from one.
  ASSERT_TRUE(ReadChannelMorph(app.GetScene(), Base(), first, last, morph, why, error)) << why << error;
  for (std::size_t t = 0; t < morph.targets.size(); ++t) {
    EXPECT_TRUE(m.targets[t].positions == morph.targets[t].deltas) << "target " << t;
    for (int f = first; f <= last; ++f) {
      // Weights are stored frame after frame with all targets of a frame together, so frame 2 of
      // target 3 is at 2 * 12 + 3 = 27.
      const float w = m.weights[static_cast<std::size_t>(f - first) * m.targets.size() + t];
      // Comparing the bytes is stricter than ==, which would take 0 and -0 as equal.
      EXPECT_EQ(std::memcmp(&w, &morph.weights[static_cast<std::size_t>(f - first)][t], sizeof w), 0) << "frame " << f << " target " << t;
    }
  }
}

// gtest allows only letters, digits and underscores in these names, so the file name with its dot
// cannot be used as it is. The cases become unit_glb, unit_gltf and free_glb.
INSTANTIATE_TEST_SUITE_P(Files, GltfPlay,
                         ::testing::Values(PlayCase{"unit.glb", GltfWeights::kUnit}, PlayCase{"unit.gltf", GltfWeights::kUnit},
                                           PlayCase{"free.glb", GltfWeights::kFree}),
                         [](const auto& p) { return std::string(p.param.weights == GltfWeights::kUnit ? "unit_" : "free_") +
                                                    (std::string(p.param.file).find(".glb") != std::string::npos ? "glb" : "gltf"); });

// Baked mode: at each frame's sample the file shows the rendered mesh itself,
// every copy of every vertex, to the bit.
TEST_F(GltfExport, BakedPlaysTheRenderedMeshBitForBit) {
  MakeGrid(24);
  Run(TenChannels());
  const int first = 0, last = 20;
  std::vector<std::string> notes;
  std::string error;
  const std::string path = (dir / "baked.glb").string();
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, first, last, GltfMode::kBaked, path, notes, error)) << error;
  GltfRawFile raw;
  ASSERT_TRUE(raw.Load(path, error)) << error;
  // One target for each of the frames 0 to 20.
  ASSERT_EQ(raw.targets.size(), 21u);
  // STEP holds each key until the next one, so a player never blends two baked shapes.
  EXPECT_EQ(raw.interpolation, "STEP");
  EXPECT_GT(raw.hostOf.size(), 24u * 24u) << "the grid's faces are faceted, so its vertices are split";
  for (int f = first; f <= last; ++f) {
    Mesh rendered;
    ASSERT_TRUE(NodeMeshAt(Base(), f * GetTicksPerFrame(), rendered, error)) << error;
    auto played = raw.Played(static_cast<std::size_t>(f - first));
    for (std::size_t v = 0; v < played.size(); ++v) {
      const Point3& r = rendered.verts[raw.hostOf[v]];
      // The played position is rounded to float before it is compared, since the rendered vertices
      // are floats. No tolerance is given, unlike in channels mode.
      ASSERT_TRUE(static_cast<float>(played[v][0]) == r.x && static_cast<float>(played[v][1]) == r.y &&
                  static_cast<float>(played[v][2]) == r.z)
          << "frame " << f << " file vertex " << v;
    }
  }
}

// A weight above 1 scales its target by a power of two instead, negative ones
// go to a negated copy, and a weight that stays in 0..1 leaves its target as it is.
TEST_F(GltfExport, UnitWeightsScaleAndMirrorOnlyWhatLeavesTheRange) {
  MakeGrid(5);
  // The limits are overridden so that 300 and -250 percent can be keyed and reach the export.
  // Channel 1 stays within 0..1, channel 2 goes above it, and channel 3 starts at 100 percent and
  // crosses to below 0.
  Run({JobStepOf("add-modifier", {{"node", "Base"}}), JobStepOf("set-channels-in-use", {{"node", "Base"}, {"count", 3}}),
       JobControlStepOf("check", "Parameters", IDC_OVERRIDE_LIMITS, {{"checked", true}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", {"Wave 1"}}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 2}, {"targets", {"Wave 2"}}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 3}, {"targets", {"Wave 3"}}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 0}, {"percent", 0}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 4}, {"percent", 80}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 2}, {"frame", 0}, {"percent", 0}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 2}, {"frame", 4}, {"percent", 300}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 3}, {"frame", 0}, {"percent", 100}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 3}, {"frame", 4}, {"percent", -250}})});
  std::vector<std::string> notes;
  std::string error;
  const std::string path = (dir / "w.gltf").string();
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, 0, 4, GltfMode::kChannels, path, notes, error)) << error;
  GltfRawFile raw;
  ASSERT_TRUE(raw.Load(path, error)) << error;
  // The exporter records in the mesh's extras which scene target each file target came from and
  // how it was changed; the reader needs this to undo the change.
  const tinygltf::Value& sources = raw.model.meshes[0].extras.Get("blendcraft").Get("targets");
  struct Want {
    int source, scale;
    bool mirror;
  };
  // The scale is an exponent of two. A weight of 3 needs 2^2, as 3 / 2 is still above 1 and 3 / 4
  // = 0.75 is not. Channel 3 becomes two file targets, one as it was for its weight of 1 and a
  // mirrored one for -2.5, also at 2^2.
  const std::vector<Want> want = {{0, 0, false}, {1, 2, false}, {2, 0, false}, {2, 2, true}};
  ASSERT_EQ(sources.ArrayLen(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const tinygltf::Value& s = sources.Get(static_cast<int>(i));
    EXPECT_EQ(s.Get("source").Get<int>(), want[i].source) << i;
    EXPECT_EQ(s.Get("scale").Get<int>(), want[i].scale) << i;
    EXPECT_EQ(s.Get("mirror").Get<bool>(), want[i].mirror) << i;
  }
  // The cast gives null for any other kind of object, so this relies on the nodes holding plain
  // triangle meshes.
  const Mesh& base = dynamic_cast<TriObject*>(Base()->GetObjectRef())->GetMesh();
  const Mesh& wave2 = dynamic_cast<TriObject*>(app.GetScene().FindNode("Wave 2")->GetObjectRef())->GetMesh();
  const Point3 d = wave2.verts[7] - base.verts[7];
  // Multiplying by a power of two changes only a float's exponent, so equality can be asked for
  // instead of nearness.
  EXPECT_TRUE(raw.targets[1][7] == Point3(4 * d.x, 4 * d.y, 4 * d.z)) << "the delta times 4, exactly";
  // Frame 4 of four targets starts at index 16, and target 1 is the scaled copy of Wave 2.
  EXPECT_EQ(raw.weights[4 * 4 + 1], 0.75f) << "300 percent is 4 x 0.75";
  EXPECT_EQ(raw.weights[4 * 4 + 3], 0.625f) << "-250 percent is the mirror's 4 x 0.625";
  // While the mirror carries the negative weight, the unmirrored copy of Wave 3 must be at 0, or
  // the two would add up.
  EXPECT_EQ(raw.weights[4 * 4 + 2], 0.0f);
  // The mirrored copy's name says so, which tells it apart from the target it shares a source
  // with.
  EXPECT_EQ(raw.model.meshes[0].extras.Get("targetNames").Get(3).Get<std::string>(), "Wave 3/Wave 3 (negative)");
}

// Frame f is stored at the largest float not above f / fps, at every frame
// rate, so that a player asked for f / fps lands on frame f's key.
TEST_F(GltfExport, FrameTimesNeverPassTheirFrame) {
  MakeGrid(3);
  Run({JobStepOf("add-modifier", {{"node", "Base"}}), JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", {"Wave 1"}}})});
  // At 4800 ticks a second these rates give 200, 192, 160, 80 and 30 ticks a frame. Most of their
  // frame times have no exact float, which is where rounding matters.
  for (int fps : {24, 25, 30, 60, 160}) {
    // json::array makes the single step a list for certain; a braced list of one json value can be
    // taken as that value itself.
    Run(json::array({JobStepOf("set-frame-rate", {{"fps", fps}})}));
    // Read after the rate is set, because the ticks in a frame depend on it.
    const int tpf = GetTicksPerFrame();
    const int first = 0, last = 200;
    std::vector<std::string> notes;
    std::string error;
    const std::string path = (dir / ("t" + std::to_string(fps) + ".glb")).string();
    ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, first, last, GltfMode::kBaked, path, notes, error)) << error;
    GltfRawFile raw;
    ASSERT_TRUE(raw.Load(path, error)) << error;
    EXPECT_EQ(raw.interpolation, "STEP");
    int behind = 0;
    for (int f = first; f <= last; ++f) {
      const float t = raw.times[static_cast<std::size_t>(f - first)];
      const double ticks = static_cast<double>(f) * tpf;
      // The comparison is made in ticks, where the frame's time is a whole number. A float times
      // 4800 fits a double exactly, so no rounding can blur the result.
      ASSERT_LE(static_cast<double>(t) * 4800.0, ticks) << fps << " fps frame " << f;
      // The next float up must already be past the frame, so the stored time is the largest one
      // allowed and not merely an early one.
      ASSERT_GT(static_cast<double>(std::nextafter(t, INFINITY)) * 4800.0, ticks) << fps << " fps frame " << f;
      // A STEP sampler at f / fps (in double, as players compute it) holds the
      // last key at or before that time.
      const double at = static_cast<double>(f) / fps;
      // upper_bound finds the first key later than the asked time, and the one before it is the
      // key being held. Had a key been rounded up past f / fps, this would give f - 1 and the
      // player would show the frame before.
      const auto key = std::upper_bound(raw.times.begin(), raw.times.end(), at,
                                        [](double x, float k) { return x < static_cast<double>(k); }) - raw.times.begin() - 1;
      ASSERT_EQ(key, f - first) << fps << " fps frame " << f;
      // Counts the frames whose stored time lies strictly below f / fps. The count is only
      // recorded for each rate, not tested.
      if (static_cast<double>(t) < at) ++behind;
    }
    RecordProperty("rounded_down_at_" + std::to_string(fps), std::to_string(behind));
  }
}

// Progression counts 100 for each target, so three targets span 0 to 300; the cases below take in
// both ends, exact targets and points in between.
struct ProgressionCase {
  int targets;
  double progression, smoothing;
};

class ProgressionCoefficientsTest : public GltfExport, public ::testing::WithParamInterface<ProgressionCase> {};

// The coefficients, applied to the targets' vertices, give the module's own
// target shape (seen through a channel at 100 percent on every vertex).
TEST_P(ProgressionCoefficientsTest, CombineTheTargetsIntoTheModulesShape) {
  const ProgressionCase& c = GetParam();
  MakeGrid(6);
  json targets = json::array();
  // Every third wave is used, Wave 3, 6, 9 and 12, so the neighbouring targets differ clearly.
  // Twelve waves allow for four targets at most.
  for (int i = 1; i <= c.targets; ++i) targets.push_back("Wave " + std::to_string(3 * i));
  Run({JobStepOf("add-modifier", {{"node", "Base"}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", targets}, {"percent", 100},
                                 {"progression", c.progression}, {"smoothing", c.smoothing}})});
  Mesh rendered;
  std::string error;
  ASSERT_TRUE(NodeMeshAt(Base(), 0, rendered, error)) << error;
  // Marks which of the channel's 25 slots hold a target. Here they are the first ones, with no
  // gaps.
  std::array<bool, 25> filled{};
  for (int i = 0; i < c.targets; ++i) filled[static_cast<std::size_t>(i)] = true;
  ProgressionCoefficients k = ProgressionCoefficientsOf(static_cast<float>(c.progression), static_cast<float>(c.smoothing), c.targets, filled);
  // The input mesh has a coefficient of its own besides the slots. The sum of 1 means that moving
  // all the shapes together moves the result by the same amount.
  double sum = k.input;
  for (double s : k.slot) sum += s;
  EXPECT_NEAR(sum, 1.0, 1e-12) << "an affine combination";
  const Mesh& base = dynamic_cast<TriObject*>(Base()->GetObjectRef())->GetMesh();
  for (std::size_t v = 0; v < base.verts.size(); ++v) {
    // Adds up the shape in double, starting from the base's share, so that the small tolerance is
    // left for the float arithmetic of the rendered mesh.
    double p[3] = {k.input * base.verts[v].x, k.input * base.verts[v].y, k.input * base.verts[v].z};
    for (int i = 0; i < c.targets; ++i) {
      const Mesh& t = dynamic_cast<TriObject*>(app.GetScene().FindNode("Wave " + std::to_string(3 * (i + 1)))->GetObjectRef())->GetMesh();
      double w = k.slot[static_cast<std::size_t>(i)];
      p[0] += w * t.verts[v].x, p[1] += w * t.verts[v].y, p[2] += w * t.verts[v].z;
    }
    EXPECT_NEAR(p[0], rendered.verts[v].x, 2e-6);
    EXPECT_NEAR(p[1], rendered.verts[v].y, 2e-6);
    EXPECT_NEAR(p[2], rendered.verts[v].z, 2e-6) << "vertex " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(Curves, ProgressionCoefficientsTest,
                         ::testing::Values(ProgressionCase{1, 0, 0.5}, ProgressionCase{1, 25, 0.5}, ProgressionCase{1, 100, 0.5},
                                           ProgressionCase{2, 60, 0.5}, ProgressionCase{2, 100, 1}, ProgressionCase{2, 170, 0.3},
                                           ProgressionCase{2, 200, 0.3}, ProgressionCase{3, 0, 0.5}, ProgressionCase{3, 99.5, 0.5},
                                           ProgressionCase{3, 100, 0.5}, ProgressionCase{3, 150, 0}, ProgressionCase{3, 150, 0.5},
                                           ProgressionCase{3, 233.3, 0.75}, ProgressionCase{3, 300, 0.5}, ProgressionCase{4, 250, 0.4},
                                           ProgressionCase{4, 310, 0.9}, ProgressionCase{4, 400, 0.5}),
                         [](const auto& p) {
                           // The values are scaled to whole numbers because a name may not contain
                           // a dot: 3 targets at 99.5 with smoothing 0.5 become
                           // 3_targets_at_995_s50.
                           std::string name = std::to_string(p.param.targets) + "_targets_at_" +
                                              std::to_string(static_cast<int>(p.param.progression * 10)) + "_s" +
                                              std::to_string(static_cast<int>(p.param.smoothing * 100));
                           return name;
                         });

TEST_F(GltfExport, ChannelsOnlyWhereExactAndSaysWhy) {
  MakeGrid(5);
  // Unchecking Relative makes the morph absolute, which channels mode does not take.
  Run({JobStepOf("add-modifier", {{"node", "Base"}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", {"Wave 1"}}, {"percent", 50}}),
       JobControlStepOf("check", "Parameters", IDC_RELATIVE, {{"checked", false}})});
  std::vector<std::string> notes;
  std::string error;
  std::string path = (dir / "absolute.glb").string();
  EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, 0, 3, GltfMode::kChannels, path, notes, error));
  EXPECT_EQ(error, "Base cannot be exported in channels mode: the morph of Base is absolute");
  EXPECT_FALSE(fs::exists(path)) << "a refused export writes nothing";
  // The same scene that channels mode refuses is exported in automatic mode: it falls back to
  // baked and gives the same reason in its note.
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, 0, 3, GltfMode::kAutomatic, path, notes, error)) << error;
  EXPECT_EQ(notes.back(), "Base: baked, one morph target per frame, because the morph of Base is absolute");
  // Target counts that change over the range.
  Run({JobControlStepOf("check", "Parameters", IDC_RELATIVE, {{"checked", true}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 2}, {"targets", {"Wave 2"}}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 2}, {"frame", 2}, {"percent", 40}})});
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, 0, 3, GltfMode::kChannels, path, notes, error)) << error;
  // Relative again, the morph is accepted, with one target from each of its two channels. Only the
  // last note is read, since the calls share one list.
  EXPECT_EQ(notes.back(), "Base: channels, 2 morph targets");
}

TEST_F(GltfExport, BadPathsAndNodesAreRefusedWritingNothing) {
  MakeGrid(4);
  std::vector<std::string> notes;
  std::string error;
  EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, 0, 1, GltfMode::kAutomatic, (dir / "x.obj").string(), notes, error));
  EXPECT_NE(error.find("named .glb or .gltf"), std::string::npos) << error;
  // The folder "no" does not exist and the export does not create it; the error has to name the
  // file.
  EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, 0, 1, GltfMode::kAutomatic, (dir / "no" / "x.glb").string(), notes, error));
  EXPECT_NE(error.find("x.glb"), std::string::npos) << error;
  struct Range {
    int first, last;
    std::string says;
  };
  // Both ends count, so 0 to 100000 is 100001 frames, one too many. 0 to 10000 passes that limit
  // but not the smaller one of baked mode. The last range is only 8 frames long and still refused,
  // so the ends are checked as well as the length.
  for (const Range& r : {Range{0, 2000000000, "is not a time"}, Range{0, 100000, "more than the 100000 frames"},
                         Range{0, 10000, "more than a baked export holds"},
                         Range{-2147483647, -2147483640, "is not a time"}})
  {
    EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, r.first, r.last, GltfMode::kBaked, (dir / "r.glb").string(), notes, error))
        << r.first << ".." << r.last;
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
  }
  // Checked after all the refusals together, so neither an output nor a temporary file may remain
  // from any of them.
  EXPECT_TRUE(fs::is_empty(dir));
  // A name that is not UTF-8 (Latin-1 from an old scene) is written as UTF-8.
  SceneNode* node = Base();
  // The node is held in a variable from before the renaming, because Base() could no longer find
  // it. The byte E9 is é in Latin-1 and becomes the two bytes C3 A9 in UTF-8.
  node->SetName("Caf\xe9");
  ASSERT_TRUE(ExportGltf(app.GetScene(), {node}, 0, 1, GltfMode::kAutomatic, (dir / "latin.gltf").string(), notes, error)) << error;
  std::vector<GltfMesh> read;
  ASSERT_TRUE(ReadGltfFile((dir / "latin.gltf").string(), read, error)) << error;
  EXPECT_EQ(read[0].name, "Caf\xc3\xa9");
}

}  // namespace
