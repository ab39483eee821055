// The modifier in a node's stack of the host program: evaluated over time with
// the objects of the pipeline owned and freed by the host program, targets
// taken from other nodes of the scene, primitives converted on the way.
#include <gtest/gtest.h>

#include "EvalFixture.h"
#include "app/scene/Primitives.h"
#include "app/scene/Scene.h"
#include "host/AnimState.h"

namespace evaltest {
namespace {

class StackEvaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = new Scene();
    mod = new MorphChannelMod();
  }
  void TearDown() override {
    scene->DeleteThis();
    ResetAnimState();
  }
  // A node holding a triangle mesh of n vertices, its vertices moved by d.
  SceneNode* MeshNode(const char* name, int n, Point3 d, std::initializer_list<int> sel = {}) {
    return scene->CreateNode(name, MakeTarget(n, d, 1.0f, sel));
  }
  static const Mesh& MeshOf(ObjectState os) { return static_cast<TriObject*>(os.obj)->GetMesh(); }

  Scene* scene = nullptr;
  MorphChannelMod* mod = nullptr;  // held by the node it is added to
};

TEST_F(StackEvaluation, MorphsTowardsAnotherNodesMeshOverTime) {
  const int n = 30;
  SceneNode* base = MeshNode("base", n, Point3(0, 0, 0), {3, 8});
  SceneNode* goal = MeshNode("goal", n, Point3(4, -2, 1));
  base->AddModifier(mod);
  mod->ReplaceReference(TargetRef(0, 0), goal->GetObjectRef());
  mod->channelBlock[0]->SetValue(kChanTargetCount, 0, 1);
  AnimateOn();
  mod->SetPercent(0, 1600, 50.0f);
  AnimateOff();

  const Mesh& input = static_cast<TriObject*>(base->GetObjectRef())->GetMesh();
  for (TimeValue t : {0, 1600, 3200}) {
    SCOPED_TRACE(testing::Message() << "time " << t);
    ObjectState os = base->EvalWorldState(t);
    ASSERT_NE(os.obj, base->GetObjectRef());
    const Mesh& out = MeshOf(os);
    EXPECT_EQ(out.faces, input.faces);
    EXPECT_EQ(out.tVerts, input.tVerts);
    EXPECT_EQ(out.tvFace, input.tvFace);
    EXPECT_EQ(out.vertSel, input.vertSel);
    EXPECT_EQ(out.selLevel, input.selLevel);
    EXPECT_EQ(os.obj->ChannelValidity(t, GEOM_CHAN_NUM), Interval(t, t));
    float share = t == 0 ? 0.0f : 0.5f;
    for (int v = 0; v < n; ++v) EXPECT_EQ(out.getVert(v).x, input.getVert(v).x + 4.0f * share) << "vertex " << v;
  }
  EXPECT_EQ(*mod->resultMesh, MeshOf(base->EvalWorldState(3200)));
}

TEST_F(StackEvaluation, PrimitiveBaseAndPrimitiveTargetAreConvertedAndFreed) {
  // The base converts to a mesh for the modifier; the target converts to a
  // temporary mesh while the channel's shape is built.
  auto* plane = new PlaneObject();
  SceneNode* base = scene->CreateNode("plane", plane);
  auto* other = new PlaneObject();
  other->SetParam(PlaneObject::kWidth, plane->GetParam(PlaneObject::kWidth) * 2.0f);
  SceneNode* goal = scene->CreateNode("wide plane", other);
  base->AddModifier(mod);
  mod->ReplaceReference(TargetRef(0, 0), goal->GetObjectRef());
  mod->channelBlock[0]->SetValue(kChanTargetCount, 0, 1);
  mod->SetPercent(0, 0, 100.0f);

  Mesh planeMesh, wideMesh;
  plane->BuildMesh(planeMesh);
  other->BuildMesh(wideMesh);
  ObjectState os = base->EvalWorldState(0);
  const Mesh& out = MeshOf(os);
  ASSERT_EQ(out.getNumVerts(), planeMesh.getNumVerts());
  EXPECT_EQ(out.faces, planeMesh.faces);
  EXPECT_TRUE(SameValues(out.verts, wideMesh.verts));
  EXPECT_EQ(mod->inputVertexCount, planeMesh.getNumVerts());
  // Evaluating again at another time reuses the cached shape and frees the
  // previous result; the sanitizer pass sees any object left behind.
  os = base->EvalWorldState(160);
  EXPECT_TRUE(SameValues(MeshOf(os).verts, wideMesh.verts));
}

}  // namespace
}  // namespace evaltest
