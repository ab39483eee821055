// The built-in demo run as a program, and what it leaves: 101 meshes that move
// away from the base where the channels act, as an artist would have them, a
// scene file that info describes and render reproduces frame for frame, and an
// animation data file. Also the documented example job.
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "ProgramRun.h"
#include "app/cli/DemoMeshes.h"
#include "app/meshio/ObjFile.h"

namespace fs = std::filesystem;

namespace {

using Demo = ProgramTest;

std::string FrameName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "Base_%04d.obj", frame);
  return name;
}

TEST_F(Demo, WritesEveryFrameTheSceneAndTheAnimationData) {
  ProgramResult r = Run({"demo", "--out", "d"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << "no progress bar when standard error is no terminal: " << r.err;
  EXPECT_NE(r.out.find("101 meshes"), std::string::npos) << r.out;

  Mesh base;
  std::string error;
  ASSERT_TRUE(ReadObjFile((dir / "d" / "meshes" / "Base.obj").string(), base, error)) << error;
  EXPECT_GT(base.getNumVerts(), 2000);
  int frames = 0;
  for (const auto& e : fs::directory_iterator(dir / "d" / "frames")) frames += e.path().extension() == ".obj";
  EXPECT_EQ(frames, 101);
  for (int frame = 0; frame <= 100; ++frame) {
    Mesh m;
    ASSERT_TRUE(ReadObjFile((dir / "d" / "frames" / FrameName(frame)).string(), m, error)) << error;
    ASSERT_EQ(m.getNumVerts(), base.getNumVerts()) << frame;
    EXPECT_TRUE(m.faces == base.faces) << "frame " << frame << " keeps the base's faces";
    // Every channel is at 0 at frame 0; from then on the waves act.
    if (frame == 0) EXPECT_TRUE(m.verts == base.verts) << "frame 0 is the base";
    else EXPECT_FALSE(m.verts == base.verts) << "frame " << frame << " differs from the base";
  }
  EXPECT_TRUE(fs::exists(dir / "d" / "demo.bc"));
  for (const char* file : {"state.json", "demo-job.json"})
    EXPECT_TRUE(nlohmann::json::accept(FileText(dir / "d" / file))) << file;
  // The targets stand apart from the base and from each other, so that each is
  // seen; the frames above are still the base's own object.
  std::set<nlohmann::json> places;
  nlohmann::json state = nlohmann::json::parse(FileText(dir / "d" / "state.json"));
  for (const auto& node : state["nodes"]) places.insert(node["position"]);
  EXPECT_EQ(places.size(), state["nodes"].size()) << state["nodes"].dump();

  ProgramResult scene = Run({"info", "d/demo.bcs"});
  ASSERT_EQ(scene.status, 0) << scene.err;
  for (const char* words : {"node \"Base\"", "channel 1 \"Left Bulge\": 1 target (Bulge Left)",
                            "channel 2 \"Right Bulge\": 1 target (Bulge Right)", "morphs selected vertices only",
                            "channel 3 \"Fold\": 3 targets (Fold 1, Fold 2, Fold 3)", "4 channels in use",
                            "channel 4 \"Combined\": 1 target (compound target)", "keys:"})
    EXPECT_NE(scene.out.find(words), std::string::npos) << "'" << words << "' not in:\n" << scene.out;
  ProgramResult data = Run({"info", "d/demo.bc"});
  ASSERT_EQ(data.status, 0) << data.err;
  for (const char* words : {"animation data file", "\"Left Bulge\"", "\"Fold\"", "Percent"})
    EXPECT_NE(data.out.find(words), std::string::npos) << "'" << words << "' not in:\n" << data.out;

  ProgramResult render = Run({"render", "d/demo.bcs", "--frames", "0-100", "--out", "again", "--quiet"});
  ASSERT_EQ(render.status, 0) << render.err;
  for (int frame = 0; frame <= 100; ++frame)
    ASSERT_EQ(FileText(dir / "again" / FrameName(frame)), FileText(dir / "d" / "frames" / FrameName(frame))) << "frame " << frame;
}

// The demo's frames, read back, beside the meshes it made.
class DemoFrames : public Demo {
 protected:
  void SetUp() override {
    Demo::SetUp();
    ASSERT_EQ(Run({"demo", "--out", "d", "--quiet"}).status, 0);
    meshes = MakeDemoMeshes();
  }
  Mesh Frame(int frame) {
    Mesh m;
    std::string error;
    EXPECT_TRUE(ReadObjFile((dir / "d" / "frames" / FrameName(frame)).string(), m, error)) << error;
    return m;
  }
  const Mesh& MeshNamed(const std::string& name) {
    for (const DemoMesh& m : meshes)
      if (m.name == name) return m.mesh;
    ADD_FAILURE() << "no demo mesh " << name;
    return meshes.front().mesh;
  }
  static int Vertex(int column, int row) { return row * kDemoGridSide + column; }
  std::vector<DemoMesh> meshes;
};

// Frame 15: the left side has swelled further than the right. Each side moves
// by one share of the bulge, and the centre line, where the bulge vanishes,
// stays put: the two channels meet with no seam.
TEST_F(DemoFrames, TheBulgesHalvesMoveApartWithNoSeam) {
  const Mesh& base = MeshNamed("Base");
  const Mesh& bulge = MeshNamed("Bulge");
  Mesh frame = Frame(15);
  ASSERT_EQ(frame.getNumVerts(), base.getNumVerts());
  const int centre = kDemoGridSide / 2;
  // Rows up to the fold's hinge, which only the bulge channels reach at frame 15.
  const int hingeRow = static_cast<int>(std::lround((kDemoFoldHinge + 50.0f) * (kDemoGridSide - 1) / 100.0f));
  double share[2] = {-1, -1};
  float most = 0, nearCentre = 0;
  for (int row = 0; row <= hingeRow; ++row)
    for (int column = 0; column < kDemoGridSide; ++column) {
      int v = Vertex(column, row);
      Point3 moved = frame.getVert(v) - base.getVert(v);
      float full = bulge.getVert(v).z - base.getVert(v).z;
      EXPECT_NEAR(moved.x, 0.0f, 1e-4f) << v;
      EXPECT_NEAR(moved.y, 0.0f, 1e-4f) << v;
      if (column == centre) {
        EXPECT_TRUE(frame.getVert(v) == base.getVert(v)) << "the centre line stays, vertex " << v;
      }
      most = std::max(most, std::fabs(moved.z));
      if (std::abs(column - centre) == 1) nearCentre = std::max(nearCentre, std::fabs(moved.z));
      if (column == centre || full < 1.0f) continue;
      double& side = share[column < centre ? 0 : 1];
      if (side < 0) side = moved.z / full;
      EXPECT_NEAR(moved.z / full, side, 1e-3) << "one share of the bulge over a whole side, vertex " << v;
    }
  EXPECT_GT(share[0], share[1] + 0.1) << "the left side leads";
  EXPECT_GT(share[1], 0.0) << "the right side has begun";
  EXPECT_LT(nearCentre, 0.05f * most) << "next to the centre line the sides barely move";
}

// Frames 40 to 70 run the fold's Progression from the base through its three
// in-betweens: the flap's far edge turns about the hinge keeping its distance,
// rather than cutting across towards the last target.
TEST_F(DemoFrames, TheFoldTurnsThroughItsInBetweensAsOneMotion) {
  const Mesh& base = MeshNamed("Base");
  const int centre = kDemoGridSide / 2;
  const int hingeRow = static_cast<int>(std::lround((kDemoFoldHinge + 50.0f) * (kDemoGridSide - 1) / 100.0f));
  Point3 hinge = base.getVert(Vertex(centre, hingeRow));
  Point3 edge = base.getVert(Vertex(centre, kDemoGridSide - 1));
  auto reach = [&](const Point3& p) { return std::hypot(p.y - hinge.y, p.z - hinge.z); };
  const double length = reach(edge);
  float lastHeight = edge.z;
  for (int f = 41; f <= 70; ++f) {
    Point3 p = Frame(f).getVert(Vertex(centre, kDemoGridSide - 1));
    EXPECT_NEAR(reach(p) / length, 1.0, 0.025) << "frame " << f << " keeps the flap's length";
    EXPECT_GE(p.z, lastHeight - 1e-3f) << "frame " << f << " keeps rising";
    lastHeight = p.z;
  }
  Point3 up = MeshNamed("Fold " + std::to_string(kDemoFolds)).getVert(Vertex(centre, kDemoGridSide - 1));
  Point3 last = Frame(70).getVert(Vertex(centre, kDemoGridSide - 1));
  EXPECT_NEAR(last.y, up.y, 1e-3f);
  EXPECT_NEAR(last.z, up.z, 1e-3f) << "frame 70 is the last in-between";
}

// The last frame is the compound target alone: both sides swollen and the flap
// part way up, as they were together when it was made.
TEST_F(DemoFrames, TheCompoundTargetHoldsTheOthersTogether) {
  const Mesh& base = MeshNamed("Base");
  Mesh last = Frame(100);
  const int centre = kDemoGridSide / 2;
  EXPECT_GT(last.getVert(Vertex(centre / 2, centre)).z, base.getVert(Vertex(centre / 2, centre)).z + 5) << "left side";
  EXPECT_GT(last.getVert(Vertex(3 * centre / 2, centre)).z, base.getVert(Vertex(3 * centre / 2, centre)).z + 5)
      << "right side";
  EXPECT_GT(last.getVert(Vertex(centre, kDemoGridSide - 1)).z, base.getVert(Vertex(centre, kDemoGridSide - 1)).z + 10)
      << "the flap";
  nlohmann::json state = nlohmann::json::parse(FileText(dir / "d" / "state.json"));
  bool compound = false;
  for (const auto& t : state["nodes"][0]["modifiers"][0]["targets"])
    if (t["channel"] == 3 && t["slot"] == 0) compound = t["node"].is_null();
  EXPECT_TRUE(compound) << "channel 4's target belongs to no node";
}

TEST_F(Demo, RenderOfAMissingNodeOrFolderFailsNamingIt) {
  ASSERT_EQ(Run({"demo", "--out", "d", "--quiet"}).status, 0);
  ProgramResult node = Run({"render", "d/demo.bcs", "--frames", "0-2", "--node", "Nose", "--out", "o"});
  EXPECT_EQ(node.status, 1);
  ExpectOneLineSaying(node, {"--node Nose"});
  WriteText(dir / "blocked", "a file where the folder should be");
  ProgramResult folder = Run({"render", "d/demo.bcs", "--frames", "0-2", "--out", "blocked"});
  EXPECT_EQ(folder.status, 1);
  ExpectOneLineSaying(folder, {"blocked"});
}

TEST_F(Demo, TheDocumentedExampleJobRuns) {
  ProgramResult r = Run({"run", std::string(BLENDCRAFT_SOURCE_DIR) + "/docs/examples/sphere-morph.json", "--dir", dir.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  fs::path out = dir / "out" / "sphere-morph";
  for (const char* file : {"ball.bcs", "ball.bc", "state.json", "frames/Ball_0000.obj", "frames/Ball_0030.obj"})
    EXPECT_TRUE(fs::exists(out / file)) << file;
  EXPECT_NE(FileText(out / "frames" / "Ball_0000.obj"), FileText(out / "frames" / "Ball_0030.obj"));
}

}  // namespace
