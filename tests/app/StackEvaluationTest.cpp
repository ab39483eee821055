// A node's stack: the order of modifiers, conversion to their input type, who
// frees the pipeline's objects, and the cache and its invalidation.
#include <gtest/gtest.h>

#include <functional>

#include "AppTestObjects.h"
#include "app/scene/Scene.h"

namespace {

// Checks how a node runs its modifier stack by counting live objects and evaluations. The fixture
// puts one plane node in a scene; the tests stack modifiers on it, call EvalWorldState and then
// compare the resulting mesh, the live counters and EvaluationCount with what they expect. The
// counters are static and shared by the tests, so SetUp zeroes them before it makes the plane, and
// TearDown clears the scene before it expects them back at zero.
class StackEvaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    CountedTriObject::live = 0;
    CountedPlane::live = 0;
    AffineModifier::live = 0;
    plane = new CountedPlane();
    node = scene.CreateNode("plane", plane);
  }
  void TearDown() override {
    scene.Clear();
    EXPECT_EQ(CountedTriObject::live, 0) << "pipeline objects left behind";
    EXPECT_EQ(CountedPlane::live, 0);
    EXPECT_EQ(AffineModifier::live, 0);
  }
  // The node takes the modifier over, so the returned pointer is only borrowed: it serves to read
  // the recorded calls and must not be deleted by a test.
  AffineModifier* Add(float scale, float offset) {
    auto* mod = new AffineModifier(scale, offset);
    node->AddModifier(mod);
    return mod;
  }
  // Built straight from the plane, past the stack, to give the unmodified input that a result is
  // compared with.
  Mesh PlaneMesh() {
    Mesh m;
    plane->BuildMesh(m);
    return m;
  }

  Scene scene;
  CountedPlane* plane = nullptr;
  SceneNode* node = nullptr;
};

TEST_F(StackEvaluation, WithoutModifiersTheStateIsTheBaseObject) {
  ObjectState os = node->EvalWorldState(0);
  EXPECT_EQ(os.obj, plane);
  EXPECT_EQ(CountedTriObject::live, 0);
}

TEST_F(StackEvaluation, ModifiersApplyBottomFirstOnTheConvertedBase) {
  AffineModifier* bottom = Add(1.0f, 1.0f);
  AffineModifier* top = Add(2.0f, 0.0f);
  ObjectState os = node->EvalWorldState(160);
  auto* tri = dynamic_cast<TriObject*>(os.obj);
  ASSERT_NE(tri, nullptr);
  Mesh in = PlaneMesh();
  ASSERT_EQ(tri->GetMesh().getNumVerts(), in.getNumVerts());
  // The numbers tell the two orders apart: a vertex at z 0 becomes (0 + 1) * 2 = 2 bottom first,
  // but 0 * 2 + 1 = 1 top first.
  for (int i = 0; i < in.getNumVerts(); ++i) EXPECT_FLOAT_EQ(tri->GetMesh().getVert(i).z, (in.getVert(i).z + 1.0f) * 2.0f);
  EXPECT_EQ(tri->GetMesh().faces, in.faces);
  EXPECT_EQ(bottom->lastInputClass, triObjectClassID);
  EXPECT_EQ(bottom->lastNode, node);
  EXPECT_EQ(top->lastTime, 160);
  // The conversion and the bottom modifier's output were freed; the result lives.
  EXPECT_EQ(CountedTriObject::live, 1);
  EXPECT_EQ(CountedPlane::live, 1);
}

TEST_F(StackEvaluation, ResultIsCachedPerTimeUntilSomethingChanges) {
  AffineModifier* mod = Add(1.0f, 0.0f);
  struct Step {
    const char* what;
    std::function<void()> act;
    TimeValue t;
    bool evaluates;
  };
  // The rows run in order on one node, and each relies on the cache the row before left. Index 1
  // can be removed only because the row before added a second modifier.
  std::vector<Step> steps = {
      {"first evaluation", [] {}, 0, true},
      {"same time again", [] {}, 0, false},
      {"another time", [] {}, 160, true},
      {"modifier changed", [&] { mod->Changed(); }, 160, true},
      {"cached after the change", [] {}, 160, false},
      {"base object changed", [&] { plane->SetParam(PlaneObject::kWidth, 10.0f); }, 160, true},
      {"modifier added", [&] { Add(1.0f, 1.0f); }, 160, true},
      {"modifier removed", [&] { node->RemoveModifier(1); }, 160, true},
  };
  for (const Step& s : steps) {
    // Read before the action, so an evaluation started by the change itself would count too.
    int before = node->EvaluationCount();
    s.act();
    node->EvalWorldState(s.t);
    EXPECT_EQ(node->EvaluationCount() - before, s.evaluates ? 1 : 0) << s.what;
    EXPECT_TRUE(node->HasCachedResult(s.t)) << s.what;
    // A new result has to free the one it replaces, or the count would grow with each evaluating
    // row.
    EXPECT_LE(CountedTriObject::live, 1) << s.what;
  }
}

TEST_F(StackEvaluation, FreeingTheCacheFreesThePipelineObjectsButNotTheBase) {
  Add(1.0f, 1.0f);
  node->EvalWorldState(0);
  EXPECT_EQ(CountedTriObject::live, 1);
  node->FreeCache();
  EXPECT_EQ(CountedTriObject::live, 0);
  EXPECT_EQ(CountedPlane::live, 1);
  EXPECT_FALSE(node->HasCachedResult(0));
}

TEST_F(StackEvaluation, AModifierWhoseInputCannotBeMadeIsSkipped) {
  AffineModifier* skipped = Add(1.0f, 5.0f);
  // The plane cannot be converted to this class, so the modifier gets no input.
  skipped->inputType = Class_ID(0x12345, 0x678);
  AffineModifier* applied = Add(1.0f, 1.0f);
  ObjectState os = node->EvalWorldState(0);
  EXPECT_EQ(skipped->calls, 0);
  EXPECT_EQ(applied->calls, 1);
  auto* tri = dynamic_cast<TriObject*>(os.obj);
  ASSERT_NE(tri, nullptr);
  // Vertex 0 rises from 0 by the upper modifier's 1 alone; with the skipped offset it would be 6.
  EXPECT_FLOAT_EQ(tri->GetMesh().getVert(0).z, 1.0f);
}

TEST_F(StackEvaluation, ATriObjectBaseIsHandedOnButNeverFreed) {
  auto* mesh = new CountedTriObject();
  plane->BuildMesh(mesh->GetMesh());
  SceneNode* other = scene.CreateNode("mesh", mesh);
  auto* mod = new AffineModifier(1.0f, 0.0f);
  other->AddModifier(mod);
  ObjectState os = other->EvalWorldState(0);
  EXPECT_NE(os.obj, mesh);
  // One is the base and one the modifier's output; FreeCache may take only the second.
  EXPECT_EQ(CountedTriObject::live, 2);
  other->FreeCache();
  EXPECT_EQ(CountedTriObject::live, 1);
  EXPECT_EQ(other->GetObjectRef(), mesh);
}

TEST_F(StackEvaluation, DeletingTheNodeFreesItsObjectsAndModifiers) {
  Add(1.0f, 0.0f);
  Add(1.0f, 0.0f);
  node->EvalWorldState(0);
  // From here the fixture's node and plane pointers dangle, so only the scene and the counters are
  // read.
  scene.DeleteNode(node);
  EXPECT_EQ(scene.NumNodes(), 0);
  EXPECT_EQ(CountedTriObject::live, 0);
  EXPECT_EQ(CountedPlane::live, 0);
  EXPECT_EQ(AffineModifier::live, 0);
}

TEST_F(StackEvaluation, ReplacingTheBaseObjectFreesTheOldOne) {
  // The fixture's plane pointer is dead after this call.
  node->SetObjectRef(new BoxObject());
  EXPECT_EQ(CountedPlane::live, 0);
  EXPECT_EQ(node->GetObjectRef()->ClassID(), BoxObject::kClassID);
}

}  // namespace
