// The built-in demo run as a program, and what it leaves: 101 meshes that move
// away from the base where the channels act, a scene file that info describes
// and render reproduces frame for frame, and an animation data file. Also the
// documented example job.
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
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

  ProgramResult scene = Run({"info", "d/demo.bcs"});
  ASSERT_EQ(scene.status, 0) << scene.err;
  for (const char* words : {"node \"Base\"", "channel 1 \"Waves\": 3 targets (Wave 1, Wave 2, Wave 3)", "channel 2 \"Disc\": 1 target (Lift)",
                            "morphs selected vertices only", "channel 3 \"Combined\": 1 target (compound target)", "keys:"})
    EXPECT_NE(scene.out.find(words), std::string::npos) << "'" << words << "' not in:\n" << scene.out;
  ProgramResult data = Run({"info", "d/demo.bc"});
  ASSERT_EQ(data.status, 0) << data.err;
  for (const char* words : {"animation data file", "\"Waves\"", "\"Disc\"", "Percent"})
    EXPECT_NE(data.out.find(words), std::string::npos) << "'" << words << "' not in:\n" << data.out;

  ProgramResult render = Run({"render", "d/demo.bcs", "--frames", "0-100", "--out", "again", "--quiet"});
  ASSERT_EQ(render.status, 0) << render.err;
  for (int frame = 0; frame <= 100; ++frame)
    ASSERT_EQ(FileText(dir / "again" / FrameName(frame)), FileText(dir / "d" / "frames" / FrameName(frame))) << "frame " << frame;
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
