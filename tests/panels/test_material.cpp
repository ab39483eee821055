// The Materials button: a morph material on the modifier's 101 blocks in the
// material editor, one undo step each press, and what the material reads from
// the blocks it holds.
#include <gtest/gtest.h>

#include "PanelFixture.h"
#include "app/scene/AppClasses.h"
#include "app/scene/MorphMaterial.h"
#include "host/Hold.h"

using namespace paneltest;

namespace {

class MorphMaterialButton : public PanelTest {
 protected:
  void SetUp() override {
    theHold.Reset();
    PanelTest::SetUp();
  }
  void TearDown() override {
    PanelTest::TearDown();
    // A test may have taken the material class away; later hosts find it again.
    RegisterAppClasses();
  }
  void PressMaterials() { ASSERT_TRUE(UserAgent::Click(In(Params(), IDC_MATERIALS))); }
  MorphMaterial* Slot(int i) { return dynamic_cast<MorphMaterial*>(app.Materials().GetSlot(i)); }
  // Whether the material holds the modifier's main block and every channel block
  // in order; names the first reference that differs.
  ::testing::AssertionResult HoldsTheBlocks(MorphMaterial* m) {
    if (!m) return ::testing::AssertionFailure() << "no material";
    if (m->GetReference(0) != mod->mainBlock) return ::testing::AssertionFailure() << "reference 0";
    for (int k = 0; k < kMaxChannels; ++k)
      if (m->GetReference(k + 1) != mod->channelBlock[k]) return ::testing::AssertionFailure() << "reference " << k + 1;
    return ::testing::AssertionSuccess();
  }
  // Gives channel c targets with these material ids.
  void Targets(int c, std::initializer_list<int> ids) {
    int t = 0;
    for (int id : ids) {
      mod->ReplaceReference(TargetRef(c, t), TriangleTarget(static_cast<float>(t)), TRUE);
      mod->channelBlock[c]->SetValue(kChanTargetMtlId + t, 0, id);
      ++t;
    }
    mod->channelBlock[c]->SetValue(kChanTargetCount, 0, t);
  }
};

TEST_F(MorphMaterialButton, EachPressPutsANewMaterialOnTheSameBlocks) {
  Open();
  int steps = theHold.NumUndoSteps();
  PressMaterials();
  PressMaterials();
  MorphMaterial* first = Slot(0);
  MorphMaterial* second = Slot(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Slot(2), nullptr);
  for (MorphMaterial* m : {first, second}) {
    EXPECT_TRUE(HoldsTheBlocks(m));
    EXPECT_STREQ(m->GetName(), "Blend Craft");
    EXPECT_EQ(m->SuperClassID(), static_cast<SClass_ID>(0xc00));
    EXPECT_EQ(m->ClassID(), Class_ID(0x491a0256, 0x13ea7e44));
  }
  EXPECT_EQ(theHold.NumUndoSteps(), steps + 2);
  EXPECT_EQ(theHold.UndoName(), "Create Blendcraft Material");
  EXPECT_EQ(mod->FindRef(first), -1) << "the modifier keeps no reference to its materials";
}

TEST_F(MorphMaterialButton, UndoAndRedoTakeTheBlocksOffAndBack) {
  Open();
  PressMaterials();
  MorphMaterial* m = Slot(0);
  ASSERT_TRUE(HoldsTheBlocks(m));
  ASSERT_TRUE(theHold.Undo());
  for (int i = 0; i < MorphMaterial::kNumBlocks; ++i) EXPECT_EQ(m->GetReference(i), nullptr) << i;
  EXPECT_STREQ(m->GetName(), "Blend Craft") << "names are not held";
  ASSERT_TRUE(theHold.Redo());
  EXPECT_TRUE(HoldsTheBlocks(m));
}

TEST_F(MorphMaterialButton, WithoutTheMaterialClassOnlyAnEmptyStepIsRecorded) {
  UnregisterClassDesc(FindClassDesc(MATERIAL_CLASS_ID, MorphMaterial::kClassID));
  ASSERT_EQ(FindClassDesc(MATERIAL_CLASS_ID, MorphMaterial::kClassID), nullptr);
  Open();
  int steps = theHold.NumUndoSteps();
  PressMaterials();
  EXPECT_EQ(app.Materials().GetSlot(0), nullptr);
  ASSERT_EQ(theHold.NumUndoSteps(), steps + 1);
  EXPECT_EQ(theHold.UndoName(), "Create Blendcraft Material");
  EXPECT_EQ(theHold.UndoStepSize(), 0);
  EXPECT_FALSE(theHold.Holding());
  EXPECT_TRUE(UserAgent::MessageBoxes().empty());
}

TEST_F(MorphMaterialButton, TheMaterialTellsWhichChannelsDriveEachId) {
  mod->mainBlock->SetValue(kMainNumChannels, 0, 5);
  Targets(0, {3, 1});
  Targets(1, {1});
  Targets(2, {7});
  Targets(4, {3, 3});
  // A target slot past the count and a channel not in use drive nothing.
  mod->channelBlock[2]->SetValue(kChanTargetMtlId + 1, 0, 3);
  Targets(6, {3});
  Open();
  PressMaterials();
  MorphMaterial* m = Slot(0);
  ASSERT_NE(m, nullptr);
  struct Case {
    int id;
    std::vector<int> channels;
  };
  for (const Case& c : {Case{3, {0, 4}}, Case{1, {0, 1}}, Case{7, {2}}, Case{0, {}}, Case{99, {}}})
    EXPECT_EQ(m->ChannelsDriving(c.id), c.channels) << "material id " << c.id;
}

TEST_F(MorphMaterialButton, TheMaterialFollowsIdsSetInTheChannelSettings) {
  Targets(1, {0, 0});
  Open();
  PressMaterials();
  MorphMaterial* m = Slot(0);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(1))));
  ASSERT_TRUE(UserAgent::ClickRow(In(Channel(), IDC_TARGET_LIST), 1));
  ASSERT_TRUE(UserAgent::DragSpinner(In(Channel(), IDC_MTL_ID_SPIN), 12.0f));
  ASSERT_TRUE(UserAgent::ReleaseSpinner(In(Channel(), IDC_MTL_ID_SPIN)));
  EXPECT_EQ(m->ChannelsDriving(12), std::vector<int>{1});
  // Removing the channel gives it a new block, which the material does not hold.
  ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_REMOVE_CHANNEL)));
  EXPECT_EQ(m->GetReference(2), nullptr);
  EXPECT_EQ(m->GetReference(1), mod->channelBlock[0]);
  EXPECT_TRUE(m->ChannelsDriving(12).empty());
  EXPECT_TRUE(m->ChannelsDriving(0).empty()) << "channel 1's first target had id 0";
}

}  // namespace
