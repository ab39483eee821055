// The host's pick mode: entering and leaving it, the node pick through the
// mode's filter, a pick on a node and a right click in the view.
#include <gtest/gtest.h>

#include "app/hostapp/HostApp.h"
#include "app/scene/Primitives.h"

namespace {

// Accepts the nodes whose names are in its list.
class NameFilter : public PickNodeCallback {
 public:
  // Counts refusals too, so a test can tell a node that was refused from one the host never asked
  // about.
  BOOL Filter(INode* node) override {
    ++calls;
    for (const std::string& n : accepted)
      if (n == node->GetName()) return TRUE;
    return FALSE;
  }
  std::vector<std::string> accepted;
  int calls = 0;
};

// A pick mode as a plug-in writes one: the hit test asks the host's node pick,
// the pick takes the view's closest hit.
class RecordingPickMode : public PickModeCallback {
 public:
  // The filter goes along with the request, so a node it refuses counts as no hit and the host
  // does not go on to Pick.
  BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp*, IPoint2 m, int) override {
    return ip->HostPickNode(hWnd, m, &filter) ? TRUE : FALSE;
  }
  // The return value tells the host whether the mode is over: TRUE ends it, FALSE keeps it active
  // for further picks.
  BOOL Pick(IObjParam*, ViewExp* vpt) override {
    picked.push_back(vpt->GetClosestHit());
    return endOnPick;
  }
  BOOL RightClick(IObjParam*, ViewExp*) override {
    ++rightClicks;
    return endOnRightClick;
  }
  void EnterMode(IObjParam*) override { events.push_back("enter"); }
  void ExitMode(IObjParam*) override { events.push_back("exit"); }
  PickNodeCallback* GetFilter() override { return &filter; }

  NameFilter filter;
  BOOL endOnPick = TRUE;
  BOOL endOnRightClick = TRUE;
  std::vector<INode*> picked;
  std::vector<std::string> events;
  int rightClicks = 0;
};

using Events = std::vector<std::string>;

class Picking : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh = app.GetScene().CreateNode("mesh", new PlaneObject());
    other = app.GetScene().CreateNode("other", new BoxObject());
    mode.filter.accepted = {"mesh"};
  }
  // The mode outlives the host, as a module's pick mode does.
  RecordingPickMode mode;
  HostApp app;
  SceneNode* mesh = nullptr;
  SceneNode* other = nullptr;
};

// The second stop finds no active mode, so a single "exit" is expected.
TEST_F(Picking, StartingAndStoppingEnterAndLeaveTheModeOnce) {
  app.HostStartPicking(&mode);
  EXPECT_EQ(app.ActivePickMode(), &mode);
  app.HostStopPicking();
  app.HostStopPicking();
  EXPECT_EQ(mode.events, (Events{"enter", "exit"}));
  EXPECT_EQ(app.ActivePickMode(), nullptr);
}

// Each mode has its own event list, so this shows that the first was left and the second entered,
// but not which happened first.
TEST_F(Picking, StartingAnotherModeEndsTheActiveOne) {
  RecordingPickMode second;
  app.HostStartPicking(&mode);
  app.HostStartPicking(&second);
  EXPECT_EQ(mode.events, (Events{"enter", "exit"}));
  EXPECT_EQ(second.events, Events{"enter"});
  EXPECT_EQ(app.ActivePickMode(), &second);
  // The second mode is a local and dies before the fixture's host, so it must be stopped here or
  // the host would leave a destroyed mode later.
  app.HostStopPicking();
}

// A second press of the button that started the mode starts it again: that ends it.
TEST_F(Picking, StartingTheActiveModeAgainEndsIt) {
  app.HostStartPicking(&mode);
  app.HostStartPicking(&mode);
  EXPECT_EQ(mode.events, (Events{"enter", "exit"}));
  EXPECT_EQ(app.ActivePickMode(), nullptr);
  app.HostStartPicking(&mode);
  EXPECT_EQ(app.ActivePickMode(), &mode) << "a third press starts it anew";
  app.HostStopPicking();
}

TEST_F(Picking, PicksFollowTheFilterAndWhatThePickAnswers) {
  struct Case {
    const char* what;
    bool onMesh;  // else on the node the filter refuses
    BOOL endOnPick;
    PickOutcome outcome;
    size_t picks;
    bool stillActive;
  };
  const Case cases[] = {
      {"refused by the filter", false, TRUE, PickOutcome::kNotHit, 0, true},
      {"accepted, the mode ends", true, TRUE, PickOutcome::kPickedAndEnded, 1, false},
      {"accepted, the mode goes on", true, FALSE, PickOutcome::kPicked, 1, true},
  };
  for (const Case& c : cases) {
    // A fresh mode for each case keeps the picks, filter calls and events from adding up across
    // cases.
    RecordingPickMode m;
    m.filter.accepted = {"mesh"};
    m.endOnPick = c.endOnPick;
    app.HostStartPicking(&m);
    EXPECT_EQ(app.PickNode(c.onMesh ? mesh : other), c.outcome) << c.what;
    ASSERT_EQ(m.picked.size(), c.picks) << c.what;
    if (c.picks) {
      EXPECT_EQ(m.picked[0], mesh) << c.what;
    }
    EXPECT_EQ(app.ActivePickMode() == &m, c.stillActive) << c.what;
    // One call per click, also when the pick is accepted: the host does not filter the node again
    // between the hit test and the pick.
    EXPECT_EQ(m.filter.calls, 1) << c.what;
    // In the case that ended by itself this does nothing, and the event list must still hold one
    // "exit". In the others it ends the mode before m is destroyed.
    app.HostStopPicking();
    EXPECT_EQ(m.events, (Events{"enter", "exit"})) << c.what;
  }
}

TEST_F(Picking, WithoutAModeNothingIsPicked) {
  EXPECT_EQ(app.PickNode(mesh), PickOutcome::kNoPickMode);
  EXPECT_FALSE(app.RightClickInView());
  EXPECT_EQ(app.HostPickNode(nullptr, IPoint2{}, nullptr), nullptr) << "no node under the cursor";
}

TEST_F(Picking, EmptySpaceIsNoHit) {
  app.HostStartPicking(&mode);
  // A null node stands for empty space. The filter is not called, so it needs no null check for
  // this path.
  EXPECT_EQ(app.PickNode(nullptr), PickOutcome::kNotHit);
  EXPECT_TRUE(mode.picked.empty());
  EXPECT_EQ(mode.filter.calls, 0);
}

// RightClickInView answers whether the click ended the mode. The mode sees both clicks, but only
// the second, answered with TRUE, leaves it.
TEST_F(Picking, ARightClickEndsTheModeWhenItSaysSo) {
  app.HostStartPicking(&mode);
  mode.endOnRightClick = FALSE;
  EXPECT_FALSE(app.RightClickInView());
  EXPECT_EQ(app.ActivePickMode(), &mode);
  mode.endOnRightClick = TRUE;
  EXPECT_TRUE(app.RightClickInView());
  EXPECT_EQ(app.ActivePickMode(), nullptr);
  EXPECT_EQ(mode.rightClicks, 2);
  EXPECT_EQ(mode.events, (Events{"enter", "exit"}));
}

// A mode whose pick starts another mode: the host must not end the new one.
class ChainingPickMode : public RecordingPickMode {
 public:
  // Starting next makes the host leave this mode while Pick is still running. The TRUE returned
  // afterwards then refers to a mode that is no longer active.
  BOOL Pick(IObjParam* ip, ViewExp* vpt) override {
    RecordingPickMode::Pick(ip, vpt);
    ip->HostStartPicking(next);
    return TRUE;
  }
  PickModeCallback* next = nullptr;
};

TEST_F(Picking, AModeStartedDuringAPickStaysActive) {
  ChainingPickMode first;
  first.filter.accepted = {"mesh"};
  first.next = &mode;
  app.HostStartPicking(&first);
  // The outcome speaks of the mode that was picked in, not of the one active now. A host that
  // ended whatever is active after a TRUE would add an "exit" to mode.events.
  EXPECT_EQ(app.PickNode(mesh), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(app.ActivePickMode(), &mode);
  EXPECT_EQ(first.events, (Events{"enter", "exit"}));
  EXPECT_EQ(mode.events, Events{"enter"});
}

TEST_F(Picking, DestroyingTheHostLeavesTheMode) {
  auto host = std::make_unique<HostApp>();
  RecordingPickMode m;
  host->HostStartPicking(&m);
  // The reset comes while m is still alive, since the host calls ExitMode on the active mode as it
  // is destroyed.
  host.reset();
  EXPECT_EQ(m.events, (Events{"enter", "exit"}));
}

}  // namespace
