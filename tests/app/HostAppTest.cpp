// The host interface over the scene: time and animation state, redraw records,
// dialogs, object creation, the material editor, the standard folders, and the
// command panel that follows the selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppTestObjects.h"
#include "app/hostapp/HostApp.h"
#include "host/AnimState.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a host of its own and resets the animation state before and after, because that
// state is global and would leak into the next test. Most tests call the host and read back what
// it recorded. The panel tests further down build on this fixture: they add nodes whose modifiers
// log each begin and end call, so the order of opening and closing can be read from the modifiers
// themselves.
class HostAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAnimState();
    AffineModifier::live = 0;
  }
  void TearDown() override { ResetAnimState(); }
  HostApp app;
};

TEST_F(HostAppTest, TimeSliderFrameRateAndAnimateModeReachTheHostState) {
  app.SetTime(480);
  EXPECT_EQ(app.HostCurrentTime(), 480);
  EXPECT_TRUE(app.SetFrameRate(25));
  // 25 frames of 192 ticks make 4800 ticks a second. Of the rates refused below, 7 does not divide
  // 4800, 4801 is more than 4800, and 0 and -30 are not positive. A refused rate leaves the
  // earlier one in force.
  EXPECT_EQ(GetTicksPerFrame(), 192);
  for (int bad : {0, -30, 7, 4801}) EXPECT_FALSE(app.SetFrameRate(bad)) << bad;
  EXPECT_EQ(GetTicksPerFrame(), 192);
  app.SetAnimate(true);
  EXPECT_TRUE(Animating());
  app.SetAnimate(false);
  EXPECT_FALSE(Animating());
}

TEST_F(HostAppTest, RedrawsAreRecordedInOrderAndDrawTheViews) {
  SceneNode* node = app.GetScene().CreateNode("p", new PlaneObject());
  auto* mod = new AffineModifier(1.0f, 0.0f);
  node->AddModifier(mod);
  app.HostRedraw(160, 2);
  app.HostRedraw(320, 4);
  app.HostRedraw(320, 8);
  EXPECT_EQ(app.Redraws(), (std::vector<RedrawRecord>{{160, 2}, {320, 4}, {320, 8}}));
  // Three redraws make two calls: the second one at 320 finds the node's result for that time
  // still valid.
  EXPECT_EQ(mod->calls, 2);
  EXPECT_EQ(mod->lastTime, 320);
  // With drawing off, a redraw is still recorded, as the fourth entry, but the node is not
  // evaluated.
  app.SetDrawOnRedraw(false);
  app.HostRedraw(480, 8);
  EXPECT_EQ(mod->calls, 2);
  EXPECT_EQ(app.Redraws().size(), 4u);
  app.ClearRedraws();
  EXPECT_TRUE(app.Redraws().empty());
}

TEST_F(HostAppTest, DialogsAreASet) {
  // Made-up handles will do, since the test only compares them and opens no window.
  auto* a = reinterpret_cast<HWND>(std::uintptr_t{0x10});
  auto* b = reinterpret_cast<HWND>(std::uintptr_t{0x20});
  app.HostRegisterDialog(a);
  app.HostRegisterDialog(a);
  app.HostRegisterDialog(b);
  // Null is not entered, and the second registration of a adds nothing, so one call is enough to
  // take a out again.
  app.HostRegisterDialog(nullptr);
  EXPECT_EQ(app.RegisteredDialogs(), (std::set<HWND>{a, b}));
  app.HostUnregisterDialog(a);
  app.HostUnregisterDialog(a);
  EXPECT_EQ(app.RegisteredDialogs(), (std::set<HWND>{b}));
}

TEST_F(HostAppTest, ObjectsAreCreatedThroughTheRegistry) {
  auto* sphere = static_cast<Animatable*>(app.HostCreateObject(GEOMOBJECT_CLASS_ID, SphereObject::kClassID));
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->ClassID(), SphereObject::kClassID);
  // No scene or editor holds the new object, so the test has to delete it.
  sphere->DeleteThis();
  // Both IDs must match: the sphere's class ID finds nothing under the material superclass, nor
  // does an unknown class ID under the right one.
  EXPECT_EQ(app.HostCreateObject(MATERIAL_CLASS_ID, SphereObject::kClassID), nullptr);
  EXPECT_EQ(app.HostCreateObject(GEOMOBJECT_CLASS_ID, Class_ID(1, 2)), nullptr);
}

// Counts its living instances, so the test can tell when the editor lets a material go.
class CountedMtl : public Mtl {
 public:
  static inline int live = 0;
  CountedMtl() { ++live; }
  ~CountedMtl() override { --live; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
};

TEST_F(HostAppTest, MaterialsFillEmptySlotsThenReplaceTheActiveOne) {
  CountedMtl::live = 0;
  MaterialEditor& editor = app.Materials();
  std::vector<CountedMtl*> made;
  for (int i = 0; i < editor.NumSlots(); ++i) {
    made.push_back(new CountedMtl());
    app.HostPutMaterialToEditor(made.back());
  }
  for (int i = 0; i < editor.NumSlots(); ++i) EXPECT_EQ(editor.GetSlot(i), made[static_cast<std::size_t>(i)]);
  editor.SetActiveSlot(3);
  auto* extra = new CountedMtl();
  // Every slot is full by now, so the new material goes to the active slot 3. The old one there is
  // freed, which brings the live count from one above the number of slots back to that number.
  app.HostPutMaterialToEditor(extra);
  EXPECT_EQ(editor.GetSlot(3), extra);
  EXPECT_EQ(CountedMtl::live, editor.NumSlots()) << "the replaced material is let go";
  app.HostPutMaterialToEditor(nullptr);
  EXPECT_EQ(editor.GetSlot(3), extra);
  // A new scene also empties the editor, which frees the materials that were left.
  app.NewScene();
  EXPECT_EQ(CountedMtl::live, 0);
}

TEST(HostDirectoriesTest, FoldersLieUnderTheDataFolderAndAreMadeOnUse) {
  // The process number keeps test runs at the same time out of each other's folder.
  fs::path home = fs::temp_directory_path() / ("bc_home_" + std::to_string(::getpid()));
  // Clears what an earlier run may have left, so that the folders found below were made by this
  // one.
  fs::remove_all(home);
  ::setenv("BLENDCRAFT_HOME", home.c_str(), 1);
  HostApp app;
  struct Case {
    int which;
    fs::path expect;
  };
  // The last two numbers name no folder and fall back to the data folder itself.
  for (const Case& c : std::vector<Case>{{kDirAnimation, home / "animation"},
                                         {kDirScenes, home / "scenes"},
                                         {kDirMeshes, home / "meshes"},
                                         {kDirData, home},
                                         {99, home},
                                         {-1, home}}) {
    std::string path = app.HostDirectory(c.which);
    EXPECT_EQ(fs::path(path), c.expect) << c.which;
    EXPECT_TRUE(fs::is_directory(path)) << path;
  }
  ::unsetenv("BLENDCRAFT_HOME");
  fs::remove_all(home);
}

TEST(HostDirectoriesTest, WithoutTheSettingTheDataFolderFollowsTheUsersDataHome) {
  ::unsetenv("BLENDCRAFT_HOME");
  // Copied into a string, because the pointer from getenv may not survive the setenv that follows.
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-bc", 1);
  EXPECT_EQ(HostDirectories().Root(), "/tmp/xdg-bc/blendcraft");
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  // A relative data home is not one: the rules say to ignore it.
  ::setenv("XDG_DATA_HOME", "xdg-bc", 1);
  // The fallback is built from HOME, so it can be checked only where HOME is set.
  if (!home.empty()) {
    EXPECT_EQ(HostDirectories().Root(), home + "/.local/share/blendcraft");
  }
  ::unsetenv("XDG_DATA_HOME");
  if (!home.empty()) {
    EXPECT_EQ(HostDirectories().Root(), home + "/.local/share/blendcraft");
  }
  // A variable that was unset or empty before ends up unset.
  if (!oldXdg.empty()) ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

// The command panel follows the selection: the first selected node's top
// modifier is edited; a node without modifiers shows its base object.
class CommandPanel : public HostAppTest {
 protected:
  void SetUp() override {
    // Goes first because it zeroes the live count: the three modifiers made below then bring it to
    // exactly 3.
    HostAppTest::SetUp();
    a = app.GetScene().CreateNode("a", new PlaneObject());
    b = app.GetScene().CreateNode("b", new PlaneObject());
    bottomA = new AffineModifier(1.0f, 0.0f);
    topA = new AffineModifier(1.0f, 0.0f);
    modB = new AffineModifier(1.0f, 0.0f);
    a->AddModifier(bottomA);
    // Added after bottomA, so it has index 1 and is the top of the stack, the one the panel edits.
    a->AddModifier(topA);
    b->AddModifier(modB);
  }
  SceneNode* a = nullptr;
  SceneNode* b = nullptr;
  AffineModifier* bottomA = nullptr;
  AffineModifier* topA = nullptr;
  AffineModifier* modB = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(CommandPanel, SelectingOpensTheTopModifierAndDeselectingClosesIt) {
  app.SelectNode(a);
  EXPECT_EQ(topA->events, Events{"begin"});
  EXPECT_TRUE(bottomA->events.empty());
  EXPECT_EQ(topA->beginIp, &app);
  EXPECT_EQ(topA->nodeAtBegin, a) << "the node is selected before its panels open";
  EXPECT_EQ(app.EditedObject(), topA);
  app.SelectNode(a);
  EXPECT_EQ(topA->events, Events{"begin"}) << "selecting it again changes nothing";
  app.SelectNode(b);
  EXPECT_EQ(topA->events, (Events{"begin", "end"}));
  EXPECT_EQ(topA->endNext, modB);
  EXPECT_EQ(modB->events, Events{"begin"});
  EXPECT_EQ(modB->beginPrev, topA);
  app.ClearSelection();
  EXPECT_EQ(modB->events, (Events{"begin", "end"}));
  EXPECT_EQ(app.EditedObject(), nullptr);
  EXPECT_EQ(app.HostSelectedNode(0), nullptr);
}

TEST_F(CommandPanel, SelectedNodesAreAnsweredByIndex) {
  // The repeated b is dropped and the order first named is kept, so b is 0 and a is 1. Any index
  // outside that gives null, and the first node's modifier is edited.
  app.SetSelection({b, a, b});
  EXPECT_EQ(app.HostSelectedNode(0), b);
  EXPECT_EQ(app.HostSelectedNode(1), a);
  EXPECT_EQ(app.HostSelectedNode(2), nullptr);
  EXPECT_EQ(app.HostSelectedNode(-1), nullptr);
  EXPECT_EQ(app.EditedObject(), modB);
}

TEST_F(CommandPanel, StackChangesOfTheSelectedNodeReopenItsPanels) {
  app.SelectNode(a);
  auto* added = new AffineModifier(1.0f, 0.0f);
  app.AddModifier(a, added);
  EXPECT_EQ(topA->events, (Events{"begin", "end"}));
  EXPECT_EQ(added->events, Events{"begin"});
  // Closed for the object that opens next, opened with the one that closed.
  EXPECT_EQ(topA->endNext, added);
  EXPECT_EQ(added->beginPrev, topA);
  // Index 2 is the added modifier, above bottomA at 0 and topA at 1. Removing it makes topA the
  // top again, so its panels open a second time.
  app.RemoveModifier(a, 2);
  EXPECT_EQ(topA->events, (Events{"begin", "end", "begin"}));
  // The fixture does not reset this total, so only the difference counts. It is used in place of
  // topA's own events because topA is deleted along with the node.
  int ends = AffineModifier::endsTotal;
  app.DeleteNode(a);
  EXPECT_EQ(AffineModifier::endsTotal, ends + 1) << "the panels close before the node goes";
  EXPECT_EQ(app.EditedObject(), nullptr);
  // Of the four modifiers made, the removed one and the two on a must all have been freed.
  EXPECT_EQ(AffineModifier::live, 1) << "only b's modifier is left";
}

TEST_F(CommandPanel, ANodeWithoutModifiersShowsItsBaseObject) {
  SceneNode* bare = app.GetScene().CreateNode("bare", new SphereObject());
  app.SelectNode(bare);
  EXPECT_EQ(app.EditedObject(), bare->GetObjectRef());
  app.ClearSelection();
  EXPECT_EQ(app.EditedObject(), nullptr);
}

TEST_F(CommandPanel, ClosingTheHostClosesThePanels) {
  // A separate host, so that it can be destroyed in the middle of the test while the fixture's own
  // lives on.
  auto host = std::make_unique<HostApp>();
  SceneNode* n = host->GetScene().CreateNode("n", new PlaneObject());
  auto* mod = new AffineModifier(1.0f, 0.0f);
  n->AddModifier(mod);
  host->SelectNode(n);
  EXPECT_EQ(mod->events, Events{"begin"});
  // Read before the host goes, since mod is deleted with it and can't be asked afterwards. The
  // count is 4 here, three from the fixture and this one, and must drop to 3.
  int before = AffineModifier::live;
  int ends = AffineModifier::endsTotal;
  host.reset();
  EXPECT_EQ(AffineModifier::endsTotal, ends + 1);
  EXPECT_EQ(AffineModifier::live, before - 1) << "the edited modifier is not kept past the host";
}

}  // namespace
