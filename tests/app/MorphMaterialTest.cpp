// The morph material the host provides: made by class id through the host, it
// holds blocks as references and keeps its name and references in scene files.
#include <gtest/gtest.h>

#include "app/hostapp/HostApp.h"
#include "app/scene/MorphMaterial.h"
#include "app/scene/Primitives.h"
#include "host/SceneIO.h"

namespace {

// Makes the morph material by class id through the host and sends one through scene bytes and
// back. SaveSceneBytes writes it as the only root, LoadSceneBytes returns a new object, and the
// test compares name and reference slots on that copy.
TEST(MorphMaterialTest, IsMadeThroughTheHostByItsClassID) {
  HostApp app;
  auto* made = static_cast<Animatable*>(app.HostCreateObject(MATERIAL_CLASS_ID, Class_ID(0x491a0256, 0x13ea7e44)));
  auto* mtl = dynamic_cast<Mtl*>(made);
  ASSERT_NE(mtl, nullptr);
  // Valid reference indices therefore run from 0 to 100.
  EXPECT_EQ(mtl->NumRefs(), 101);
  app.HostPutMaterialToEditor(mtl);
  EXPECT_EQ(app.Materials().GetSlot(0), mtl);
}

TEST(MorphMaterialTest, NameAndReferencesComeBackFromAFile) {
  HostApp app;
  auto* mtl = new MorphMaterial();
  mtl->SetName("Blend Craft");
  auto* first = new SphereObject();
  auto* last = new BoxObject();
  // Filling the first and the last slot would expose a count that is one short on saving or
  // loading.
  mtl->ReplaceReference(0, first);
  mtl->ReplaceReference(100, last);
  app.HostPutMaterialToEditor(mtl);
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {mtl}, error)) << error;
  std::vector<RefTargetHandle> roots;
  ASSERT_TRUE(LoadSceneBytes(bytes, roots, error)) << error;
  ASSERT_EQ(roots.size(), 1u);
  auto* loaded = dynamic_cast<MorphMaterial*>(roots[0]);
  ASSERT_NE(loaded, nullptr);
  app.HostPutMaterialToEditor(loaded);
  EXPECT_STREQ(loaded->GetName(), "Blend Craft");
  ASSERT_NE(loaded->GetReference(0), nullptr);
  EXPECT_EQ(loaded->GetReference(0)->ClassID(), SphereObject::kClassID);
  EXPECT_EQ(loaded->GetReference(100)->ClassID(), BoxObject::kClassID);
  // The 99 slots between must stay null, so references return to their own index and are not
  // packed together.
  for (int i = 1; i < 100; ++i) EXPECT_EQ(loaded->GetReference(i), nullptr) << i;
}

}  // namespace
