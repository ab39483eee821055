// The Blendcraft modifier's panels in the host's command panel: selecting its
// node opens the three rollups, deselecting removes them.
#include <gtest/gtest.h>

#include "ModuleFixture.h"
#include "app/scene/Primitives.h"
#include "host/win/UserAgent.h"

namespace {

// Puts one modifier from the module on a plane node and evaluates it, so that each test starts
// with a working stack and nothing selected. The tests then change the selection or the stack
// through the host and read back the panel's rollups, the registered dialogs and the edited
// object, which have to stay in step.
class BlendcraftPanels : public WithModule {
 protected:
  void SetUp() override {
    WithModule::SetUp();
    node = app.GetScene().CreateNode("plane", new PlaneObject());
    mod = NewBlendcraft();
    ASSERT_NE(mod, nullptr);
    node->AddModifier(mod);
    node->EvalWorldState(0);
  }
  SceneNode* node = nullptr;
  Modifier* mod = nullptr;
};

TEST_F(BlendcraftPanels, SelectingOpensTheRollupsAndDeselectingRemovesThem) {
  app.SelectNode(node);
  const auto& rollups = app.Panel().Rollups();
  ASSERT_EQ(rollups.size(), 3u);
  EXPECT_EQ(rollups[0].title, "Parameters");
  EXPECT_EQ(rollups[1].title, "Channel Settings");
  EXPECT_EQ(rollups[2].title, "About");
  EXPECT_TRUE(rollups[0].open);
  EXPECT_FALSE(rollups[2].open);
  EXPECT_EQ(app.RegisteredDialogs(), (std::set<HWND>{rollups[0].page, rollups[1].page, rollups[2].page}));
  // The handles are copied before the selection is cleared, because the panel's list is empty
  // afterwards and the old windows still have to be asked about.
  std::vector<HWND> pages = {rollups[0].page, rollups[1].page, rollups[2].page};
  app.ClearSelection();
  EXPECT_TRUE(app.Panel().Rollups().empty());
  EXPECT_TRUE(app.RegisteredDialogs().empty());
  for (HWND p : pages) EXPECT_FALSE(IsWindow(p));
  app.SelectNode(node);
  EXPECT_EQ(app.Panel().Rollups().size(), 3u) << "the panels open again";
}

TEST_F(BlendcraftPanels, AClickInTheOpenedAboutRollupActivatesThePanel) {
  app.SelectNode(node);
  HWND about = app.Panel().Rollups().back().page;
  // About is the last rollup and starts closed. The failed click must leave the count at 0, so
  // that the 1 below comes from the second click alone.
  EXPECT_FALSE(UserAgent::Click(about)) << "a closed rollup cannot be reached";
  EXPECT_EQ(app.PanelActivations(), 0);
  ASSERT_TRUE(app.Panel().SetRollupOpen(about, true));
  ASSERT_TRUE(UserAgent::Click(about));
  EXPECT_EQ(app.PanelActivations(), 1);
}

TEST_F(BlendcraftPanels, ASecondModifierOnTheShownNodeTakesOverTheRollups) {
  app.SelectNode(node);
  Modifier* second = NewBlendcraft();
  ASSERT_NE(second, nullptr);
  app.AddModifier(node, second);
  EXPECT_EQ(app.EditedObject(), second);
  const auto& rollups = app.Panel().Rollups();
  ASSERT_EQ(rollups.size(), 3u) << "one set of rollups, now the second modifier's";
  // The first modifier has index 0 and the second index 1, so this takes off the top one and the
  // first is edited again.
  app.RemoveModifier(node, 1);
  EXPECT_EQ(app.EditedObject(), mod);
  EXPECT_EQ(app.Panel().Rollups().size(), 3u);
  app.ClearSelection();
  EXPECT_TRUE(app.Panel().Rollups().empty());
}

}  // namespace
