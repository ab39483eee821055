// The Blendcraft modifier on a node's stack, loaded from the module: evaluation
// keeps the input's topology, and the host frees what the pipeline made.
#include <gtest/gtest.h>

#include "ModuleFixture.h"
#include "app/scene/Primitives.h"

namespace {

using BlendcraftStack = WithModule;

// Modifiers loaded from the module run in the host's own pipeline: the tests compare the evaluated
// mesh with the base object's, count evaluations to see the cache at work, and follow a selection
// to the panels. With no targets set, the modifier must pass the mesh through unchanged for each
// primitive at each time.
TEST_F(BlendcraftStack, WithoutTargetsTheResultIsTheInputMesh) {
  struct Case {
    const char* name;
    Primitive* base;
  };
  auto* plane = new PlaneObject();
  plane->SetParam(PlaneObject::kWidthSegs, 3);
  auto* box = new BoxObject();
  box->SetParam(BoxObject::kHeightSegs, 2);
  for (const Case& c : {Case{"plane", plane}, Case{"box", box}, Case{"sphere", new SphereObject()}}) {
    SceneNode* node = app.GetScene().CreateNode(c.name, c.base);
    Modifier* mod = NewBlendcraft();
    ASSERT_NE(mod, nullptr);
    node->AddModifier(mod);
    Mesh expected;
    // Built straight from the primitive, past the stack, so the comparison does not depend on the
    // pipeline under test.
    c.base->BuildMesh(expected);
    for (TimeValue t : {0, 160, 3200}) {
      ObjectState os = node->EvalWorldState(t);
      auto* tri = dynamic_cast<TriObject*>(os.obj);
      ASSERT_NE(tri, nullptr) << c.name;
      // The pipeline must hand back an object of its own, not the node's base object.
      EXPECT_NE(os.obj, c.base) << c.name;
      const Mesh& got = tri->GetMesh();
      EXPECT_EQ(got.faces, expected.faces) << c.name;
      EXPECT_EQ(got.tvFace, expected.tvFace) << c.name;
      EXPECT_EQ(got.tVerts, expected.tVerts) << c.name;
      EXPECT_EQ(got.verts, expected.verts) << c.name << " at " << t;
    }
  }
}

TEST_F(BlendcraftStack, ItsResultIsCachedAndRedoneAfterAChange) {
  auto* base = new PlaneObject();
  SceneNode* node = app.GetScene().CreateNode("plane", base);
  node->AddModifier(NewBlendcraft());
  node->EvalWorldState(0);
  // Same time and nothing changed, so this call has to be answered from the cache and the count
  // stays at 1.
  node->EvalWorldState(0);
  EXPECT_EQ(node->EvaluationCount(), 1);
  base->SetParam(PlaneObject::kWidthSegs, 6);
  ObjectState os = node->EvalWorldState(0);
  EXPECT_EQ(node->EvaluationCount(), 2);
  // Six width segments make 7 vertices across; the length segments, left at their default, make 5
  // rows, so 35 in all.
  EXPECT_EQ(static_cast<TriObject*>(os.obj)->GetMesh().getNumVerts(), 7 * 5);
}

TEST_F(BlendcraftStack, SelectingTheNodeOpensTheModifiersPanels) {
  SceneNode* node = app.GetScene().CreateNode("plane", new PlaneObject());
  Modifier* mod = NewBlendcraft();
  node->AddModifier(mod);
  node->EvalWorldState(0);
  app.SelectNode(node);
  // The modifier sits above the plane on the stack, so it is edited and not the base object.
  EXPECT_EQ(app.EditedObject(), mod);
  app.ClearSelection();
  EXPECT_EQ(app.EditedObject(), nullptr);
  EXPECT_TRUE(app.RegisteredDialogs().empty()) << "closing the panels unregisters every page";
}

}  // namespace
