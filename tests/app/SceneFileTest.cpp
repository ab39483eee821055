// Scene files: a whole scene with primitives, meshes and the Blendcraft modifier
// saved and opened again; damaged files refused with the open scene untouched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "ModuleFixture.h"
#include "app/scene/Primitives.h"
#include "host/SceneChunks.h"
#include "host/SceneIO.h"

namespace fs = std::filesystem;

namespace {

// Saves scenes to a scratch folder and opens them again through the host, with the module loaded
// so that its modifier can be made on reading. BuildScene gives the usual content, and Read and
// Write let tests damage the saved bytes between a save and an open. A good file must restore the
// nodes, their objects and the animation times; a refused one must leave the open scene as it was.
// Several tests compare LiveMakerCount before and after, to show that neither outcome leaves
// objects behind.
class SceneFiles : public WithModule {
 protected:
  // The base loads the module first, and TearDown goes in reverse: the folder is removed before
  // the base resets the animation state.
  void SetUp() override {
    WithModule::SetUp();
    dir = fs::temp_directory_path() / ("bc_scenes_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    WithModule::TearDown();
  }
  // Three nodes: a plane with the modifier, a box, and a mesh object whose
  // vertices are its own.
  void BuildScene() {
    auto* plane = new PlaneObject();
    plane->SetParam(PlaneObject::kWidthSegs, 3);
    SceneNode* a = app.GetScene().CreateNode("morphed plane", plane);
    a->AddModifier(NewBlendcraft());
    auto* box = new BoxObject();
    box->SetParam(BoxObject::kHeight, 12.5f);
    box->SetParam(BoxObject::kLengthSegs, 4);
    app.GetScene().CreateNode("box", box);
    // The mesh starts as the plane's, then vertex 2 is moved to a place the flat plane does not
    // have. Reading it back shows that vertices are stored and not rebuilt from parameters.
    TriObject* tri = CreateNewTriObject();
    plane->BuildMesh(tri->GetMesh());
    tri->GetMesh().setVert(2, Point3(1.0f, 2.0f, 3.0f));
    app.GetScene().CreateNode("mesh", tri);
    // A time other than zero, so later checks can tell a kept or restored time from a fresh one.
    app.SetTime(640);
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces any earlier content and closes at once, so tests can reuse one file name for case
  // after case.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> NodeNames() {
    std::vector<std::string> names;
    for (SceneNode* n : app.GetScene().Nodes()) names.push_back(n->GetName());
    return names;
  }

  fs::path dir;
};

TEST_F(SceneFiles, AWholeSceneComesBack) {
  BuildScene();
  SetTicksPerFrame(192);
  SetAnimRange(Interval(0, 192 * 50));
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("scene.bcs"), error)) << error;
  app.NewScene();
  // Clears the ticks per frame and the range set above, so the values checked after opening have
  // to come from the file.
  ResetAnimState();
  EXPECT_EQ(app.GetScene().NumNodes(), 0);
  ASSERT_TRUE(app.OpenScene(Path("scene.bcs"), error)) << error;

  EXPECT_EQ(NodeNames(), (std::vector<std::string>{"morphed plane", "box", "mesh"}));
  EXPECT_EQ(app.HostCurrentTime(), 640);
  EXPECT_EQ(GetTicksPerFrame(), 192);
  EXPECT_EQ(GetAnimEnd(), 192 * 50);
  Scene& scene = app.GetScene();

  SceneNode* morphed = scene.FindNode("morphed plane");
  ASSERT_EQ(morphed->NumModifiers(), 1);
  EXPECT_EQ(morphed->GetModifier(0)->ClassID(), kBlendcraftModID);
  // The node must still refer to the plain plane beneath the modifier, with its parameters, and
  // not to an evaluated mesh.
  auto* plane = dynamic_cast<PlaneObject*>(morphed->GetObjectRef());
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetIntParam(PlaneObject::kWidthSegs), 3);
  ObjectState os = morphed->EvalWorldState(640);
  ASSERT_NE(dynamic_cast<TriObject*>(os.obj), nullptr);
  // Width was set to 3 segments and length left at 4, so the modifier's result has 4 * 5 = 20
  // vertices.
  EXPECT_EQ(static_cast<TriObject*>(os.obj)->GetMesh().getNumVerts(), 4 * 5);

  auto* box = dynamic_cast<BoxObject*>(scene.FindNode("box")->GetObjectRef());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetParam(BoxObject::kHeight), 12.5f);
  EXPECT_EQ(box->GetIntParam(BoxObject::kLengthSegs), 4);

  auto* tri = dynamic_cast<TriObject*>(scene.FindNode("mesh")->GetObjectRef());
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->GetMesh().getVert(2), Point3(1.0f, 2.0f, 3.0f));
}

// The second file is written from objects the first one made. Equal bytes mean that nothing
// written changes on the way through loading, and that the output does not depend on object
// addresses.
TEST_F(SceneFiles, SavingTwiceGivesTheSameBytes) {
  BuildScene();
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("a.bcs"), error)) << error;
  ASSERT_TRUE(app.OpenScene(Path("a.bcs"), error)) << error;
  ASSERT_TRUE(app.SaveScene(Path("b.bcs"), error)) << error;
  EXPECT_EQ(Read(Path("a.bcs")), Read(Path("b.bcs")));
}

// A file from before nodes had a position opens with every node at the origin
// and, since nodes that never moved write nothing of it, saves as it was.
TEST_F(SceneFiles, AnOlderFileOpensAtTheOriginAndSavesAsItWas) {
  const std::string older = std::string(BLENDCRAFT_SOURCE_DIR) + "/fuzz/corpus/scene_file/keyed-plane.bcs";
  std::string error;
  ASSERT_TRUE(app.OpenScene(older, error)) << error;
  ASSERT_GT(app.GetScene().NumNodes(), 0);
  for (SceneNode* n : app.GetScene().Nodes()) EXPECT_EQ(n->Position(), Point3()) << n->GetName();
  ASSERT_TRUE(app.SaveScene(Path("again.bcs"), error)) << error;
  EXPECT_EQ(Read(Path("again.bcs")), Read(older));
}

TEST_F(SceneFiles, PositionsComeBackAndLeaveTheObjectsAsTheyAre) {
  BuildScene();
  Scene& scene = app.GetScene();
  scene.FindNode("box")->SetPosition(Point3(12.5f, -40.0f, 3.25f));
  scene.FindNode("mesh")->SetPosition(Point3(-1e30f, 0.0f, 7.0f));
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("moved.bcs"), error)) << error;
  app.NewScene();
  ASSERT_TRUE(app.OpenScene(Path("moved.bcs"), error)) << error;
  EXPECT_EQ(scene.FindNode("box")->Position(), Point3(12.5f, -40.0f, 3.25f));
  EXPECT_EQ(scene.FindNode("mesh")->Position(), Point3(-1e30f, 0.0f, 7.0f));
  EXPECT_EQ(scene.FindNode("morphed plane")->Position(), Point3());
  auto* tri = dynamic_cast<TriObject*>(scene.FindNode("mesh")->GetObjectRef());
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->GetMesh().getVert(2), Point3(1.0f, 2.0f, 3.0f));
}

// A coordinate that is not a finite number is damage: the file is refused and
// the open scene stays.
TEST_F(SceneFiles, APositionThatIsNoFiniteNumberIsRefused) {
  app.GetScene().CreateNode("moved", new SphereObject())->SetPosition(Point3(1234.5f, -77.25f, 3.0f));
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("good.bcs"), error)) << error;
  const std::string good = Read(Path("good.bcs"));
  const float xyz[3] = {1234.5f, -77.25f, 3.0f};
  const std::size_t at = good.find(std::string(reinterpret_cast<const char*>(xyz), sizeof xyz));
  ASSERT_NE(at, std::string::npos) << "the position is in the file as three floats";
  // The file's checksum (bytes 16 to 19 of its header, over what follows byte
  // 20) is made right again, so that only the value is wrong.
  auto withValue = [&](int axis, float v) {
    std::string bytes = good;
    std::memcpy(bytes.data() + at + axis * sizeof(float), &v, sizeof v);
    DWORD sum = SceneChecksum(bytes, 20, bytes.size());
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
    Write(Path("changed.bcs"), bytes);
    return Path("changed.bcs");
  };
  ASSERT_TRUE(app.OpenScene(withValue(1, 5.0f), error)) << error;
  EXPECT_EQ(app.GetScene().FindNode("moved")->Position(), Point3(1234.5f, 5.0f, 3.0f));
  app.NewScene();
  app.GetScene().CreateNode("kept", new SphereObject());
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_FALSE(app.OpenScene(withValue(axis, bad), error)) << bad << " on axis " << axis;
      EXPECT_EQ(NodeNames(), std::vector<std::string>{"kept"});
    }
}

TEST_F(SceneFiles, DamagedFilesAreRefusedAndTheOpenSceneStays) {
  BuildScene();
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("good.bcs"), error)) << error;
  std::string good = Read(Path("good.bcs"));
  // Makes sure the fixed cuts at 1, 4 and 8 bytes really shorten the file.
  ASSERT_GT(good.size(), 16u);
  // Holds pointers and not names: after a refusal the very same nodes must be there, not equal
  // ones built again.
  std::vector<SceneNode*> before = app.GetScene().Nodes();

  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases = {{"empty", ""}, {"text", "not a scene file at all\n"}};
  // Truncations at many points, through the header and into the objects.
  for (std::size_t cut : {std::size_t{1}, std::size_t{4}, std::size_t{8}, good.size() / 4, good.size() / 2,
                          good.size() - 1})
    cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  std::string flipped = good;
  // XOR with a value other than zero is certain to change the byte, whatever it was.
  flipped[0] = static_cast<char>(flipped[0] ^ 0x5a);
  cases.push_back({"first byte changed", flipped});
  for (const Case& c : cases) {
    Write(Path("bad.bcs"), c.bytes);
    // Cleared so that the message checked below comes from this open and not from the case before.
    error.clear();
    EXPECT_FALSE(app.OpenScene(Path("bad.bcs"), error)) << c.what;
    EXPECT_NE(error.find("bad.bcs"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(app.GetScene().Nodes(), before) << c.what;
    // A reader that set the time or swapped nodes before it had accepted the whole file would fail
    // here.
    EXPECT_EQ(app.HostCurrentTime(), 640) << c.what;
  }
  EXPECT_FALSE(app.OpenScene(Path("missing.bcs"), error));
  EXPECT_EQ(app.GetScene().Nodes(), before);
}

TEST_F(SceneFiles, EveryTruncationIsRefused) {
  app.GetScene().CreateNode("plane", new PlaneObject())->AddModifier(NewBlendcraft());
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("good.bcs"), error)) << error;
  std::string good = Read(Path("good.bcs"));
  // A whole-file reader fed each prefix; the in-memory form avoids a file per cut.
  for (std::size_t cut = 0; cut < good.size(); cut += 1 + good.size() / 4000) {
    std::vector<RefTargetHandle> roots;
    std::string why;
    EXPECT_FALSE(LoadSceneBytes(good.substr(0, cut), roots, why)) << "prefix of " << cut << " bytes";
    // A failed read must not hand out the roots it had made so far.
    EXPECT_TRUE(roots.empty());
  }
}

TEST_F(SceneFiles, EveryChangedByteIsRefusedOrGivesAUsableScene) {
  auto* plane = new PlaneObject();
  plane->SetParam(PlaneObject::kWidthSegs, 2);
  SceneNode* node = app.GetScene().CreateNode("n", plane);
  node->AddModifier(NewBlendcraft());
  app.GetScene().CreateNode("s", new SphereObject());
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("good.bcs"), error)) << error;
  std::string good = Read(Path("good.bcs"));
  // The module's own data is large; the bytes of the file's frame and of the
  // host program's objects are what this walks, the first and last stretch.
  std::vector<std::size_t> positions;
  // A 1000-byte file gives positions 0 to 299 and 700 to 999. Between 300 and 600 bytes the
  // stretches overlap and some bytes are tried twice, which does no harm; at 300 or fewer the
  // second loop does not run.
  for (std::size_t i = 0; i < good.size() && i < 300; ++i) positions.push_back(i);
  for (std::size_t i = good.size() > 300 ? good.size() - 300 : 300; i < good.size(); ++i) positions.push_back(i);
  int accepted = 0;
  for (std::size_t i : positions) {
    std::string bad = good;
    // Inverting all bits always gives a different byte, so no round repeats the good file.
    bad[i] = static_cast<char>(~bad[i]);
    Write(Path("bad.bcs"), bad);
    if (!app.OpenScene(Path("bad.bcs"), error)) continue;
    ++accepted;
    // A changed file may still be read, with another size or name for instance. Evaluating each
    // node runs the modifier over what was loaded, so counts or indices that do not fit would show
    // up here.
    for (SceneNode* n : app.GetScene().Nodes()) n->EvalWorldState(0);
  }
  SUCCEED() << accepted << " changed files still read";
}

// Objects that hold each other would outlive the scene that loaded them: a file
// whose references form a cycle is refused, and opening it again and again leaves
// nothing behind.
TEST_F(SceneFiles, AFileWhoseReferencesFormACycleIsRefusedAndLeavesNothing) {
  struct Case {
    const char* name;
    int block;  // the modifier's reference holding the block whose slot 0 is set
    // Picks what slot 0 of that block will refer to; the third argument is the block itself, for
    // the case where it holds itself.
    std::function<RefTargetHandle(Scene&, Modifier*, RefTargetHandle)> target;
  };
  const Case cases[] = {
      {"a controller slot holding the scene", 0, [](Scene& s, Modifier*, RefTargetHandle) { return &s; }},
      {"a controller slot holding the modifier", 1, [](Scene&, Modifier* m, RefTargetHandle) { return m; }},
      {"a block holding itself", 2, [](Scene&, Modifier*, RefTargetHandle b) { return b; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.NewScene();
    Modifier* mod = NewBlendcraft();
    app.GetScene().CreateNode("n", new PlaneObject())->AddModifier(mod);
    RefTargetHandle block = mod->GetReference(c.block);
    ASSERT_NE(block, nullptr);
    // The ring can be made in memory and saved, so the refusal tested below comes from reading.
    ASSERT_EQ(block->ReplaceReference(0, c.target(app.GetScene(), mod, block)), REF_SUCCEED);
    std::string error;
    ASSERT_TRUE(app.SaveScene(Path("ring.bcs"), error)) << error;
    // Opens the ring again before the baseline is taken. Otherwise the objects in it would keep
    // each other alive after the scene is replaced.
    block->ReplaceReference(0, nullptr, FALSE);
    std::size_t live = LiveMakerCount();
    // A single object left behind by each refused open would raise the count by 300.
    for (int i = 0; i < 300; ++i) {
      ASSERT_FALSE(app.OpenScene(Path("ring.bcs"), error));
      ASSERT_NE(error.find("its references form a cycle"), std::string::npos) << error;
    }
    EXPECT_EQ(LiveMakerCount(), live);
    EXPECT_EQ(NodeNames(), std::vector<std::string>{"n"});
  }
}

// Everything a scene file made is freed when the scene lets go of it.
TEST_F(SceneFiles, ReleasingAnOpenedSceneFreesEveryObject) {
  BuildScene();
  std::string error;
  ASSERT_TRUE(app.SaveScene(Path("whole.bcs"), error)) << error;
  app.NewScene();
  // Counted with an empty scene, which is the state each round returns to through NewScene.
  std::size_t live = LiveMakerCount();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(app.OpenScene(Path("whole.bcs"), error)) << error;
    // Evaluation leaves cached results on the nodes, so the release is tested on a scene that has
    // been used and not just loaded.
    for (SceneNode* n : app.GetScene().Nodes()) n->EvalWorldState(0);
    app.NewScene();
    ASSERT_EQ(LiveMakerCount(), live) << "open " << i;
  }
}

// The infinite times mean "no start" and "no end": a file whose time slider or
// animation range stands on one is refused, as a job could not set it so.
TEST_F(SceneFiles, AFileWhoseTimesAreInfiniteIsRefused) {
  struct Case {
    const char* what;
    TimeValue time;
    Interval range;
  };
  // Each case makes one value infinite and keeps the rest ordinary, so its refusal can only come
  // from that value.
  const Case cases[] = {
      {"time slider at the start of time", TIME_NegInfinity, Interval(0, 1600)},
      {"time slider at the end of time", TIME_PosInfinity, Interval(0, 1600)},
      {"range from the start of time", 0, Interval(TIME_NegInfinity, 1600)},
      {"range to the end of time", 0, Interval(0, TIME_PosInfinity)},
  };
  for (const Case& c : cases) {
    app.NewScene();
    app.GetScene().CreateNode("n", new PlaneObject());
    app.GetScene().SetTime(c.time);
    SetAnimRange(c.range);
    std::string error;
    // Saving accepts such times; it is opening that turns them down.
    ASSERT_TRUE(app.SaveScene(Path("infinite.bcs"), error)) << error;
    app.NewScene();
    // Sets up the scene and range that must outlast the refusal. In the last case a range applied
    // before the check would leave the end at TIME_PosInfinity instead of 1600.
    SetAnimRange(Interval(0, 1600));
    app.GetScene().CreateNode("kept", new SphereObject());
    EXPECT_FALSE(app.OpenScene(Path("infinite.bcs"), error)) << c.what;
    EXPECT_EQ(NodeNames(), std::vector<std::string>{"kept"}) << c.what;
    EXPECT_EQ(GetAnimEnd(), 1600) << c.what;
  }
}

TEST_F(SceneFiles, AFileHoldingSomethingElseThanASceneIsRefused) {
  app.GetScene().CreateNode("kept", new SphereObject());
  auto* lone = new SphereObject();
  std::string error;
  std::string bytes;
  // The bytes are well formed and their root is a real object, only not a scene, so the refusal
  // comes from the check of the root and not from damage.
  ASSERT_TRUE(SaveSceneBytes(bytes, {lone}, error)) << error;
  // The sphere was never put on a node, so the test has to free it itself.
  lone->DeleteThis();
  Write(Path("sphere.bcs"), bytes);
  EXPECT_FALSE(app.OpenScene(Path("sphere.bcs"), error));
  EXPECT_NE(error.find("no scene"), std::string::npos) << error;
  EXPECT_EQ(app.GetScene().NumNodes(), 1);
}

}  // namespace
