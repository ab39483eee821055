// The morph command: a base, targets and keys on one line give the frames or
// the glTF file a job of the same steps gives, and the job it saves runs again
// from anywhere to the same files.
#include "ProgramRun.h"
#include "app/meshio/ObjFile.h"

namespace {

// Each test starts from three one-triangle files with the same vertex count and order, so a
// target's vertex i is where the base's vertex i goes. "up" lifts the whole triangle by 2 in z,
// while "wide" moves only the first two vertices along x, so the two shapes can't be taken for
// each other.
class Morph : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteText(dir / "in/base.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    WriteText(dir / "in/up.obj", "v 0 0 2\nv 1 0 2\nv 0 1 2\nf 1 2 3\n");
    WriteText(dir / "in/wide.obj", "v -1 0 0\nv 3 0 0\nv 0 1 0\nf 1 2 3\n");
  }
  Mesh Read(const std::string& file) {
    Mesh m;
    std::string error;
    EXPECT_TRUE(ReadObjFile((dir / file).string(), m, error)) << error;
    return m;
  }
};

TEST_F(Morph, KeysMoveTheBaseToEachTargetAtItsFrame) {
  // The keys cross over: up runs 0, 100, 0 at frames 0, 10 and 20, and wide stays 0 until frame
  // 10, then rises to 100. So frames 0, 10 and 20 are exactly base, up and wide, and the range 0
  // to 20 gives 21 files.
  ProgramResult r = Run({"morph", "in/base.obj", "-t", "up=in/up.obj", "--target", "wide=in/wide.obj", "-k", "up@0=0",
                         "-k", "up@10=100", "-k", "wide@10=0", "--key", "wide@20=100", "-k", "up@20=0", "--out", "frames",
                         "--save-job", "jobs/morph.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("21 files written into frames"), std::string::npos) << r.out;
  ASSERT_TRUE(std::filesystem::exists(dir / "frames/base_0020.obj"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frames/base_0021.obj"));
  const Mesh base = Read("in/base.obj"), up = Read("in/up.obj"), wide = Read("in/wide.obj");
  for (auto [frame, expected] : std::vector<std::pair<const char*, const Mesh*>>{{"0000", &base}, {"0010", &up}, {"0020", &wide}}) {
    Mesh m = Read(std::string("frames/base_") + frame + ".obj");
    ASSERT_EQ(m.getNumVerts(), 3);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(m.getVert(v), expected->getVert(v)) << "frame " << frame << " vertex " << v;
  }
  // The saved job names its channels and runs again from another folder to the same files.
  std::string job = FileText(dir / "jobs/morph.json");
  // Paths in the saved job are relative to the job's own folder, hence ../in from jobs/.
  for (const char* part : {"\"do\": \"set-channel\"", "\"name\": \"up\"", "\"do\": \"key-channel\"", "\"file\": \"../in/base.obj\""})
    EXPECT_NE(job.find(part), std::string::npos) << part << " in\n" << job;
  // Frame 15 lies between keys, with both channels partly on, so it also compares the blending. It
  // is read before the folder is removed; after that, only the second run can have put it back.
  std::string first = FileText(dir / "frames/base_0015.obj");
  std::filesystem::remove_all(dir / "frames");
  std::filesystem::create_directories(dir / "elsewhere");
  ProgramResult again = RunProgram({"run", (dir / "jobs/morph.json").string(), "-q"}, dir / "elsewhere");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(FileText(dir / "frames/base_0015.obj"), first);
}

TEST_F(Morph, AChannelOfTwoTargetsAndAGltfToStandardOutput) {
  const std::vector<std::string> args = {"morph", "in/base.obj", "-t", "up=in/up.obj", "-t", "wide=in/wide.obj",
                                         "-c", "both=up,wide", "--progression", "both@0=0", "--progression", "both@8=200",
                                         "-k", "both@0=100", "-q"};
  // Both runs share the same steps and differ only in where the output goes. Standard output must
  // equal the file byte for byte, so a single message printed there would break the test.
  std::vector<std::string> toFile = args, toOut = args;
  toFile.insert(toFile.end(), {"--glb", "m.glb", "--out", "f"});
  toOut.insert(toOut.end(), {"--glb", "-"});
  ProgramResult file = Run(toFile);
  ASSERT_EQ(file.status, 0) << file.err;
  ProgramResult out = Run(toOut);
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out.substr(0, 4), "glTF");
  EXPECT_EQ(out.out, FileText(dir / "m.glb"));
  // Progression 200 of two targets is the last one.
  Mesh last = Read("f/base_0008.obj"), wide = Read("in/wide.obj");
  for (int v = 0; v < 3; ++v) EXPECT_EQ(last.getVert(v), wide.getVert(v)) << v;
}

TEST_F(Morph, NegativeKeyFramesAreNamedWithTheirSign) {
  // The frames start at the earliest key, -3, not at 0. The sign stands before the four padded
  // digits, giving -0003.
  ProgramResult r = Run({"morph", "in/base.obj", "-t", "up=in/up.obj", "-k", "up@-3=0", "-k", "up@2=100", "--out", "f", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"f/base_-0003.obj", "f/base_-0001.obj", "f/base_0000.obj", "f/base_0002.obj"})
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

// A glTF base brings morph targets of its own; the user's targets keep their names.
TEST_F(Morph, AGltfBaseWithTargetsOfItsOwnLeavesTheUsersNamesToThem) {
  // This glTF is made from a channel named up, and the next run gives that same name to a
  // different shape. The key at frame 2 must drive the user's target: only then does the first
  // vertex end at x = -1, as in wide.obj.
  ProgramResult made = Run({"morph", "in/base.obj", "-t", "up=in/up.obj", "-k", "up@0=100", "--glb", "b.glb", "-q"});
  ASSERT_EQ(made.status, 0) << made.err;
  ProgramResult r = Run({"morph", "b.glb", "-t", "up=in/wide.obj", "-k", "up@0=0", "-k", "up@2=100", "--out", "f", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  Mesh last = Read("f/b_0002.obj"), wide = Read("in/wide.obj");
  ASSERT_EQ(last.getNumVerts(), 3);
  for (int v = 0; v < 3; ++v) EXPECT_EQ(last.getVert(v), wide.getVert(v)) << v;
}

}  // namespace
