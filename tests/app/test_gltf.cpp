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

// Fixture of the export tests. Setup runs base class first and teardown runs it last, so the
// module and the app are alive while the directory and the agent state are handled. Tests build a
// scene with MakeGrid, change it with Run, and export from Base() into dir.
class GltfExport : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    UserAgent::Reset();
    // The test name and process id keep parallel runs apart. A parameterized test's name contains
    // a slash, which makes this a nested path, so create_directories is needed below to make the
    // parent as well.
    dir = fs::temp_directory_path() /
          ("blendcraft_gltf_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    UserAgent::Reset();
    // A failed test leaves its exported files behind, so they can be opened afterwards.
    if (!HasFailure()) fs::remove_all(dir);
    WithModule::TearDown();
  }
  // Runs the steps as a job against the fixture's app, with dir as the job's folder. The ASSERT
  // makes this return void, and a failure leaves only this helper, so the calling test goes on to
  // its next line.
  void Run(const json& steps) {
    JobResult r = RunJob(app, {{"steps", steps}}, "gltf-job.json", dir.string(), true);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // A grid with targets Wave 1..12, the base's left half selected.
  void MakeGrid(int side) {
    Scene& scene = app.GetScene();
    Mesh grid = GltfTestGrid(side);
    for (int v = 0; v < grid.getNumVerts(); ++v)
      if (grid.verts[static_cast<std::size_t>(v)].x < 4.0f) grid.vertSel.Set(v);
    AddMeshNode(scene, "Base", grid);
    // Both wave arguments grow with i, from 0.05 and 0.7 for Wave 1 to 0.6 and 8.4 for Wave 12. No
    // two targets get the same arguments, so mixing up two of them shows in the vertices.
    for (int i = 1; i <= 12; ++i) AddMeshNode(scene, "Wave " + std::to_string(i), GltfTestWave(grid, 0.05f * i, 0.7f * i));
  }
  SceneNode* Base() { return app.GetScene().FindNode("Base"); }
  fs::path dir;
};

// Length of the bounding box's diagonal, used to scale the error bound to the size of the mesh.
// The first vertex replaces the huge starting limits; a mesh without vertices keeps them, and
// their squared difference overflows to infinity.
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

// The mesh a player shows at sample s: base plus weighted deltas, in double.
std::vector<std::array<double, 3>> Played(const GltfMesh& m, std::size_t s) {
  std::vector<std::array<double, 3>> out(m.base.verts.size());
  for (std::size_t v = 0; v < out.size(); ++v) out[v] = {m.base.verts[v].x, m.base.verts[v].y, m.base.verts[v].z};
  for (std::size_t t = 0; t < m.targets.size(); ++t) {
    // Weights lie sample by sample, with one value per target inside each sample. With 12 targets,
    // target 3 at sample 2 is at 2 * 12 + 3 = 27.
    double w = m.weights[s * m.targets.size() + t];
    // A zero weight adds nothing, so the pass over the vertices is skipped.
    if (w == 0.0) continue;
    for (std::size_t v = 0; v < out.size(); ++v) {
      const Point3& d = m.targets[t].positions[v];
      // Summing in double keeps this helper's own rounding far below the float differences that
      // the tests measure.
      out[v][0] += w * d.x;
      out[v][1] += w * d.y;
      out[v][2] += w * d.z;
    }
  }
  return out;
}

// Ten channels: a progression over three targets with Smoothing, keyed through
// its whole range; one restricted to the selection; the rest single targets at
// keyed percents; alignment on the selection's last vertex.
json TenChannels() {
  json steps = json::array();
  steps.push_back(JobStepOf("add-modifier", {{"node", "Base"}}));
  // Ten matches the channels addressed below, 1 with three targets and 2 to 10 with one each.
  steps.push_back(JobStepOf("set-channels-in-use", {{"node", "Base"}, {"count", 10}}));
  steps.push_back(JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", {"Wave 1", "Wave 2", "Wave 3"}},
                                            {"name", "Waves"}, {"progression", 0}, {"smoothing", 0.6}}));
  steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 0}, {"progression", 0}, {"percent", 100}}));
  // Each target takes 100 of Progression, so 300 is the end of a three-target range. Between
  // frames 0 and 20 the channel passes through all three shapes.
  steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 20}, {"progression", 300}}));
  steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", 1}, {"frame", 20}, {"smoothing", 0.2}}));
  steps.push_back(JobStepOf("set-channel", {{"node", "Base"}, {"channel", 2}, {"targets", {"Wave 4"}}, {"selected-only", true}}));
  // Channel 3 takes Wave 5 and channel 10 takes Wave 12. With Waves 1 to 4 used above, each of the
  // twelve waves is picked exactly once, which is what the expected count of 12 morph targets
  // rests on.
  for (int c = 3; c <= 10; ++c)
    steps.push_back(JobStepOf("set-channel", {{"node", "Base"}, {"channel", c}, {"targets", {"Wave " + std::to_string(c + 2)}}}));
  // Each channel gets its middle key at another frame: channel 2 has 20 percent at frame 6,
  // channel 10 has 100 at frame 14. At frame 20 they hold 106 and 50, so weights above one are
  // covered too.
  for (int c = 2; c <= 10; ++c) {
    steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", c}, {"frame", 0}, {"percent", 0}}));
    steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", c}, {"frame", 4 + c}, {"percent", 10.0 * c}}));
    steps.push_back(JobStepOf("key-channel", {{"node", "Base"}, {"channel", c}, {"frame", 20}, {"percent", 120 - 7.0 * c}}));
  }
  steps.push_back(JobControlStepOf("check", "Parameters", IDC_USE_ORIGIN, {{"checked", true}}));
  return steps;
}

// Exports one scene three times: in automatic mode to both containers, which must choose channels
// and stay within a small bound, then in baked mode, which must give back the rendered floats
// exactly. NodeMeshAt supplies the reference for both, evaluated afresh at each frame.
TEST_F(GltfExport, ChannelsPlayTheRenderedMorphAndBakedIsBitExact) {
  MakeGrid(24);
  Run(TenChannels());
  const int first = 0, last = 20;
  std::vector<std::string> notes;
  std::string error;
  for (const char* file : {"channels.glb", "channels.gltf"}) {
    ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, first, last, GltfMode::kAutomatic, (dir / file).string(), notes, error)) << error;
    // Automatic mode has to settle on channels here. The 12 are the three targets of channel 1
    // plus one for each of the other nine. The last note is read because the same vector is passed
    // to each export.
    ASSERT_EQ(notes.back(), "Base: channels, 12 morph targets");
    std::vector<GltfMesh> read;
    ASSERT_TRUE(ReadGltfFile((dir / file).string(), read, error)) << error;
    ASSERT_EQ(read.size(), 1u);
    const GltfMesh& m = read[0];
    EXPECT_EQ(m.name, "Base");
    EXPECT_EQ(m.targets[0].name, "Waves/Wave 1");
    // Targets follow channel order, so indices 0 to 2 belong to channel 1 and index 3 is the first
    // of channel 2.
    EXPECT_EQ(m.targets[3].name, "Wave 4/Wave 4") << "a channel picked without a name takes its first target's";
    // Both ends of the range are exported: frames 0 to 20 make 21 samples.
    ASSERT_EQ(m.times.size(), 21u);
    EXPECT_FALSE(m.step);
    double worst = 0.0;
    for (int f = first; f <= last; ++f) {
      Mesh rendered;
      ASSERT_TRUE(NodeMeshAt(Base(), f * GetTicksPerFrame(), rendered, error)) << error;
      ASSERT_EQ(rendered.verts.size(), m.base.verts.size());
      // The bound follows the mesh's size, since float rounding grows with the coordinates. A
      // diagonal of 10 would allow an error of 0.00002 on an axis.
      const double bound = 2e-6 * Diagonal(rendered);
      auto played = Played(m, static_cast<std::size_t>(f - first));
      for (std::size_t v = 0; v < played.size(); ++v) {
        const Point3& r = rendered.verts[v];
        double e = std::max({std::fabs(played[v][0] - r.x), std::fabs(played[v][1] - r.y), std::fabs(played[v][2] - r.z)});
        // Kept as a share of the bound, so that frames of different sizes compare. A recorded 0.5
        // means that half of the allowance was used.
        worst = std::max(worst, e / bound);
        ASSERT_LE(e, bound) << file << " frame " << f << " vertex " << v;
      }
    }
    RecordProperty(std::string("worst_of_bound_") + file, std::to_string(worst));
  }
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, first, last, GltfMode::kBaked, (dir / "baked.glb").string(), notes, error)) << error;
  std::vector<GltfMesh> read;
  ASSERT_TRUE(ReadGltfFile((dir / "baked.glb").string(), read, error)) << error;
  const GltfMesh& m = read[0];
  // Baked mode stores one target for each frame, so the target count equals the frame count.
  ASSERT_EQ(m.targets.size(), 21u);
  // Stepped playback holds each frame's shape until the next, where linear playback would blend
  // two baked shapes.
  EXPECT_TRUE(m.step);
  for (int f = first; f <= last; ++f) {
    Mesh rendered;
    ASSERT_TRUE(NodeMeshAt(Base(), f * GetTicksPerFrame(), rendered, error)) << error;
    auto played = Played(m, static_cast<std::size_t>(f - first));
    for (std::size_t v = 0; v < played.size(); ++v) {
      const Point3& r = rendered.verts[v];
      // The sum is made in double and narrowed once to float, and must then equal the rendered
      // value with no tolerance. The comparison is by value, so 0 and -0 count as equal.
      ASSERT_TRUE(static_cast<float>(played[v][0]) == r.x && static_cast<float>(played[v][1]) == r.y &&
                  static_cast<float>(played[v][2]) == r.z)
          << "frame " << f << " vertex " << v;
    }
  }
}

// One curve case. Progression runs from 0 to 100 times the number of targets, and smoothing from 0
// to 1.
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
  // Picks Waves 3, 6, 9 and 12 at most. More than four targets would name waves that MakeGrid does
  // not create.
  for (int i = 1; i <= c.targets; ++i) targets.push_back("Wave " + std::to_string(3 * i));
  Run({JobStepOf("add-modifier", {{"node", "Base"}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", targets}, {"percent", 100},
                                 {"progression", c.progression}, {"smoothing", c.smoothing}})});
  Mesh rendered;
  std::string error;
  ASSERT_TRUE(NodeMeshAt(Base(), 0, rendered, error)) << error;
  // Marks which of the 25 target slots are taken. They are filled from slot 0 without gaps, just
  // as the job step above fills the channel.
  std::array<bool, 25> filled{};
  for (int i = 0; i < c.targets; ++i) filled[static_cast<std::size_t>(i)] = true;
  ProgressionCoefficients k = ProgressionCoefficientsOf(static_cast<float>(c.progression), static_cast<float>(c.smoothing), c.targets, filled);
  // The input mesh has a coefficient of its own beside the slots. The total must be one, so that
  // moving the input and all targets by the same offset moves the result by that offset.
  double sum = k.input;
  for (double s : k.slot) sum += s;
  EXPECT_NEAR(sum, 1.0, 1e-12) << "an affine combination";
  // This is the node's own object, read without the morph that NodeMeshAt applies, so it is the
  // input the coefficients refer to.
  const Mesh& base = dynamic_cast<TriObject*>(Base()->GetObjectRef())->GetMesh();
  for (std::size_t v = 0; v < base.verts.size(); ++v) {
    double p[3] = {k.input * base.verts[v].x, k.input * base.verts[v].y, k.input * base.verts[v].z};
    for (int i = 0; i < c.targets; ++i) {
      // Here i counts from 0, so 3 * (i + 1) names the same waves as the loop from 1 that picked
      // them.
      const Mesh& t = dynamic_cast<TriObject*>(app.GetScene().FindNode("Wave " + std::to_string(3 * (i + 1)))->GetObjectRef())->GetMesh();
      double w = k.slot[static_cast<std::size_t>(i)];
      p[0] += w * t.verts[v].x, p[1] += w * t.verts[v].y, p[2] += w * t.verts[v].z;
    }
    EXPECT_NEAR(p[0], rendered.verts[v].x, 2e-6);
    EXPECT_NEAR(p[1], rendered.verts[v].y, 2e-6);
    EXPECT_NEAR(p[2], rendered.verts[v].z, 2e-6) << "vertex " << v;
  }
}

// The cases hit the ends of the range, the points where one target gives way to the next (100,
// 200), a value just short of one (99.5), places in between, and smoothing at both extremes.
INSTANTIATE_TEST_SUITE_P(Curves, ProgressionCoefficientsTest,
                         ::testing::Values(ProgressionCase{1, 0, 0.5}, ProgressionCase{1, 25, 0.5}, ProgressionCase{1, 100, 0.5},
                                           ProgressionCase{2, 60, 0.5}, ProgressionCase{2, 100, 1}, ProgressionCase{2, 170, 0.3},
                                           ProgressionCase{2, 200, 0.3}, ProgressionCase{3, 0, 0.5}, ProgressionCase{3, 99.5, 0.5},
                                           ProgressionCase{3, 100, 0.5}, ProgressionCase{3, 150, 0}, ProgressionCase{3, 150, 0.5},
                                           ProgressionCase{3, 233.3, 0.75}, ProgressionCase{3, 300, 0.5}, ProgressionCase{4, 250, 0.4},
                                           ProgressionCase{4, 310, 0.9}, ProgressionCase{4, 400, 0.5}),
                         [](const auto& p) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ, so the numbers are scaled to integers: 3 targets at 99.5 with
                           // smoothing 0.5 becomes 3_targets_at_995_s50.
                           std::string name = std::to_string(p.param.targets) + "_targets_at_" +
                                              std::to_string(static_cast<int>(p.param.progression * 10)) + "_s" +
                                              std::to_string(static_cast<int>(p.param.smoothing * 100));
                           return name;
                         });

// One scene is exported while absolute and again while relative. Asked for channels, the absolute
// morph is refused with a reason; left to choose, the exporter falls back to baked and gives the
// same reason in its note.
TEST_F(GltfExport, ChannelsOnlyWhereExactAndSaysWhy) {
  MakeGrid(5);
  Run({JobStepOf("add-modifier", {{"node", "Base"}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 1}, {"targets", {"Wave 1"}}, {"percent", 50}}),
       JobControlStepOf("check", "Parameters", IDC_RELATIVE, {{"checked", false}})});
  std::vector<std::string> notes;
  std::string error;
  std::string path = (dir / "absolute.glb").string();
  EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, 0, 3, GltfMode::kChannels, path, notes, error));
  EXPECT_EQ(error, "Base cannot be exported in channels mode: the morph of Base is absolute");
  EXPECT_FALSE(fs::exists(path)) << "a refused export writes nothing";
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, 0, 3, GltfMode::kAutomatic, path, notes, error)) << error;
  EXPECT_EQ(notes.back(), "Base: baked, one morph target per frame, because the morph of Base is absolute");
  // Target counts that change over the range.
  Run({JobControlStepOf("check", "Parameters", IDC_RELATIVE, {{"checked", true}}),
       JobStepOf("set-channel", {{"node", "Base"}, {"channel", 2}, {"targets", {"Wave 2"}}}),
       JobStepOf("key-channel", {{"node", "Base"}, {"channel", 2}, {"frame", 2}, {"percent", 40}})});
  // The path already holds the baked file from the automatic export, so this also covers writing
  // over an existing file.
  ASSERT_TRUE(ExportGltf(app.GetScene(), {Base()}, 0, 3, GltfMode::kChannels, path, notes, error)) << error;
  EXPECT_EQ(notes.back(), "Base: channels, 2 morph targets");
}

TEST_F(GltfExport, BadPathsAndNodesAreRefusedWritingNothing) {
  MakeGrid(4);
  std::vector<std::string> notes;
  std::string error;
  EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, 0, 1, GltfMode::kAutomatic, (dir / "x.obj").string(), notes, error));
  EXPECT_NE(error.find("named .glb or .gltf"), std::string::npos) << error;
  // The folder "no" was never created, and the exporter has to report the path instead of making
  // it.
  EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, 0, 1, GltfMode::kAutomatic, (dir / "no" / "x.glb").string(), notes, error));
  EXPECT_NE(error.find("x.glb"), std::string::npos) << error;
  struct Range {
    int first, last;
    std::string says;
  };
  // Frame 2000000000 at 160 ticks each is past a 32-bit int. Frames 0 to 100000 are 100001, one
  // over the limit, and that message comes before the baked one. Frames 0 to 10000 pass it but
  // exceed what baked mode holds. The last range has only 8 frames, so the times themselves are
  // refused.
  for (const Range& r : {Range{0, 2000000000, "is not a time"}, Range{0, 100000, "more than the 100000 frames"},
                         Range{0, 10000, "more than a baked export holds"},
                         Range{-2147483647, -2147483640, "is not a time"}})
  {
    EXPECT_FALSE(ExportGltf(app.GetScene(), {Base()}, r.first, r.last, GltfMode::kBaked, (dir / "r.glb").string(), notes, error))
        << r.first << ".." << r.last;
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
  }
  // Checked after all the refusals together, so a partial or temporary file left by one of them
  // would show here.
  EXPECT_TRUE(fs::is_empty(dir));
  // A name that is not UTF-8 (Latin-1 from an old scene) is written as UTF-8.
  SceneNode* node = Base();
  // The byte E9 is an accented e in Latin-1 but is not valid UTF-8 by itself, and JSON text must
  // be UTF-8. The pointer is taken before the renaming because Base() looks the node up by its old
  // name.
  node->SetName("Caf\xe9");
  ASSERT_TRUE(ExportGltf(app.GetScene(), {node}, 0, 1, GltfMode::kAutomatic, (dir / "latin.gltf").string(), notes, error)) << error;
  std::vector<GltfMesh> read;
  ASSERT_TRUE(ReadGltfFile((dir / "latin.gltf").string(), read, error)) << error;
  EXPECT_EQ(read[0].name, "Caf\xc3\xa9");
}

}  // namespace
