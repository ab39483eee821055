// Picking morph targets in the views: which nodes can be hit, what a pick stores
// and names, how picking ends, and the "Pick Target" undo step.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "PickFixture.h"
#include "eval/TargetPick.h"

using namespace picktest;

namespace {

// The tests drive picks through the host application and read back the result code, the channel's
// target count, slots and names, the state of the pick button and the undo stack. The usual order
// is to add nodes, open the panels on a channel, start picking, then pick. A pick that lands ends
// the mode, so the next one needs a new start, while a refused node leaves it on. An evaluation
// also ends picking and refreshes the panel, which is why tests that look at the state in between
// turn the host's drawing off first.
struct Candidate {
  const char* what;
  // A factory rather than an object: the parameters are built when the suite is registered, while
  // the object is made inside the running test.
  std::function<Object*()> make;
  bool pickable;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Candidate. It makes failures show the description in place of raw bytes.
void PrintTo(const Candidate& c, std::ostream* os) { *os << c.what; }

class PickFilter : public PickTest, public ::testing::WithParamInterface<Candidate> {};

TEST_P(PickFilter, HitsOnlyGeometryWithTheInputsVertexCount) {
  SceneNode* candidate = Add("candidate", GetParam().make());
  OpenOn(2);
  StartPicking();
  PickOutcome outcome = app.PickNode(candidate);
  // Refused candidates return early, because the expectations below describe a stored target.
  if (!GetParam().pickable) {
    EXPECT_EQ(outcome, PickOutcome::kNotHit);
    EXPECT_NE(app.ActivePickMode(), nullptr) << "a refused node leaves picking on";
    EXPECT_TRUE(PickPressed());
    EXPECT_EQ(Count(2), 0);
    EXPECT_EQ(Slot(2, 0), nullptr);
    return;
  }
  EXPECT_EQ(outcome, PickOutcome::kPickedAndEnded);
  EXPECT_EQ(Count(2), 1);
  EXPECT_EQ(Slot(2, 0), candidate->GetObjectRef()) << "the node's own object, not its evaluated state";
  EXPECT_EQ(mod->channels[2].target[0], candidate->GetObjectRef());
}

// The input has eight vertices. Plane(1, 3) matches it with 2 * 4 = 8 and Box(1, 1, 1) with its
// corners, while Box(2, 1, 1) has 3 * 2 * 2 = 12. Tests are named by index because the
// descriptions contain spaces, which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Candidates, PickFilter,
    ::testing::Values(
        Candidate{"a plane of as many vertices laid the other way", [] { return Plane(1, 3); }, true},
        Candidate{"a box of eight corners", [] { return Box(1, 1, 1); }, true},
        Candidate{"a mesh of as many vertices and no faces", [] { return Tri(kInputVertices, 0); }, true},
        Candidate{"a mesh of as many vertices and other faces", [] { return Tri(kInputVertices, 6); }, true},
        Candidate{"a mesh of one vertex more", [] { return Tri(kInputVertices + 1, 2); }, false},
        Candidate{"a mesh of one vertex fewer", [] { return Tri(kInputVertices - 1, 2); }, false},
        Candidate{"a box of twelve vertices", [] { return Box(2, 1, 1); }, false},
        Candidate{"a sphere of six vertices", [] { return Sphere(4); }, false},
        Candidate{"a helper whose icon converts to eight vertices", [] { return new PointHelperObject(); }, false}),
    [](const ::testing::TestParamInfo<Candidate>& param) { return "Case" + std::to_string(param.index); });

TEST_F(PickTest, TheHelperFailsOnlyForNotBeingGeometry) {
  // The helper case above proves the class test only if everything else passes.
  PointHelperObject helper;
  ASSERT_TRUE(helper.CanConvertToType(triObjectClassID));
  Object* converted = helper.ConvertToType(0, triObjectClassID);
  auto* tri = dynamic_cast<TriObject*>(converted);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->GetMesh().getNumVerts(), kInputVertices);
  // The conversion may answer the object itself or a new one. Only a new one is deleted here,
  // since the helper lives on the stack.
  if (converted != &helper) converted->DeleteThis();
}

TEST_F(PickTest, TheEditedNodeIsRefusedWhereAnInstanceOfItIsNot) {
  // The twin shares the edited node's plane, so both pass every test but the
  // first; its own modifier makes its evaluated state an object of its own.
  SceneNode* twin = Add("twin", node->GetObjectRef());
  app.AddModifier(twin, new MorphChannelMod());
  OpenOn(0);
  StartPicking();
  EXPECT_EQ(app.PickNode(node), PickOutcome::kNotHit);
  EXPECT_EQ(Count(0), 0);
  // No second StartPicking is needed, because the refusal above left the mode on.
  EXPECT_EQ(app.PickNode(twin), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(Slot(0, 0), node->GetObjectRef()) << "the shared base object, not the twin's result";
}

TEST_F(PickTest, VertexCountsAreThoseAtTheTimeOfTheHitAgainstTheLastEvaluation) {
  auto* box = Box(2, 1, 1);
  SceneNode* boxNode = Add("box", box);
  SceneNode* ten = Add("ten", Tri(10, 2));
  OpenOn(0);
  StartPicking();
  EXPECT_EQ(app.PickNode(boxNode), PickOutcome::kNotHit);
  // The morphed plane grows to ten vertices without being evaluated again: the
  // count asked for stays the one seen when picking started.
  app.SetDrawOnRedraw(false);
  dynamic_cast<PlaneObject*>(node->GetObjectRef())->SetParam(PlaneObject::kWidthSegs, 4);
  // Guards the next check: had the parameter change ended picking, the refusal would come from the
  // missing mode and say nothing about vertex counts.
  ASSERT_NE(app.ActivePickMode(), nullptr);
  // Ten vertices equal the plane's new count but not the eight seen at its last evaluation, so the
  // node is still refused.
  EXPECT_EQ(app.PickNode(ten), PickOutcome::kNotHit);
  // One width segment brings the box from twelve vertices to 2 * 2 * 2 = 8. The same node that was
  // refused above now passes, so its count is read at the hit and not when picking starts.
  box->SetParam(BoxObject::kWidthSegs, 1);
  EXPECT_EQ(app.PickNode(boxNode), PickOutcome::kPickedAndEnded) << "the box now has eight vertices";
  EXPECT_EQ(Slot(0, 0), box);
}

TEST_F(PickTest, PicksFillTheNextSlotAndOnlyTheFirstNamesTheChannel) {
  SceneNode* first = Add("First Shape", Plane(1, 3));
  SceneNode* second = Add("Second Shape", Box(1, 1, 1));
  OpenOn(3);
  StartPicking();
  ASSERT_EQ(app.PickNode(first), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(ChannelName(3), "First Shape");
  EXPECT_EQ(Name(3, 0), "First Shape");
  EXPECT_EQ(Name(3, 1), "No Target");
  StartPicking();
  // The pick's own effect, before the host draws and the refresh selects target 0.
  app.SetDrawOnRedraw(false);
  ASSERT_EQ(app.PickNode(second), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(mod->currentTarget, 1) << "the slot the pick filled";
  EXPECT_EQ(Count(3), 2);
  EXPECT_EQ(Slot(3, 0), first->GetObjectRef());
  EXPECT_EQ(Slot(3, 1), second->GetObjectRef());
  EXPECT_EQ(ChannelName(3), "First Shape");
  EXPECT_EQ(Name(3, 1), "Second Shape");
  // The channels on both sides must stay empty, which would show a target stored under the wrong
  // channel.
  for (int c : {2, 4})
    for (int t = 0; t < 2; ++t) EXPECT_EQ(Slot(c, t), nullptr) << "channel " << c << " slot " << t;
  // The panel follows at the next evaluation.
  app.DrawViews(1);
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "First Shape");
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), (std::vector<std::string>{"First Shape", "Second Shape"}));
  EXPECT_EQ(Text(Params(), RowNameId(3)), "First Shape");
}

TEST_F(PickTest, AFullChannelIgnoresThePickAndEndsIt) {
  GiveTargets(0, kMaxTargets, "held ");
  SceneNode* candidate = Add("candidate", Plane(1, 3));
  OpenOn(0);
  RefTargetHandle last = Slot(0, kMaxTargets - 1);
  int steps = theHold.NumUndoSteps();
  StartPicking();
  // The outcome tells that the node was accepted and the mode ended, not that a target was stored.
  // The unchanged count, slots and undo steps below show that nothing was.
  EXPECT_EQ(app.PickNode(candidate), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(app.ActivePickMode(), nullptr);
  EXPECT_FALSE(PickPressed());
  EXPECT_EQ(Count(0), kMaxTargets);
  EXPECT_EQ(Slot(0, kMaxTargets - 1), last);
  EXPECT_EQ(Slot(1, 0), nullptr) << "the slot after the last is the next channel's first";
  // Names are numbered from zero, so the last of the 25 slots holds "held 24".
  EXPECT_EQ(Name(0, kMaxTargets - 1), "held 24");
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
}

TEST_F(PickTest, ACountOutsideTheSlotsTouchesNoOtherChannel) {
  GiveTargets(0, kMaxTargets, "held ");
  SceneNode* candidate = Add("candidate", Plane(1, 3));
  OpenOn(1);
  // The count is set as no panel would; the host does not draw it before the pick.
  app.SetDrawOnRedraw(false);
  // With a count of -1, the next slot of channel 1 would be the one just before its first, which
  // is slot 24 of channel 0. Channel 0 is filled beforehand so that an overwrite there would show.
  mod->channelBlock[1]->SetValue(kChanTargetCount, 0, -1);
  RefTargetHandle neighbour = Slot(0, kMaxTargets - 1);
  int steps = theHold.NumUndoSteps();
  StartPicking();
  EXPECT_EQ(app.PickNode(candidate), PickOutcome::kPickedAndEnded);
  EXPECT_EQ(Slot(0, kMaxTargets - 1), neighbour);
  EXPECT_EQ(Name(0, kMaxTargets - 1), "held 24");
  // The count is neither corrected nor raised to 0 by the ignored pick.
  EXPECT_EQ(Count(1), -1);
  EXPECT_EQ(ChannelName(1), "None");
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
}

TEST_F(PickTest, PickingEndsOnARightClickAndOnEveryRefresh) {
  GiveTargets(0, 2, "held ");
  SceneNode* candidate = Add("candidate", Plane(1, 3));
  OpenOn(0);
  struct Ending {
    const char* what;
    std::function<void()> act;
  };
  for (const Ending& e : {Ending{"a right click in the view", [&] { EXPECT_TRUE(app.RightClickInView()); }},
                          Ending{"an evaluation", [&] { app.DrawViews(5); }},
                          Ending{"a change of the current channel", [&] {
                                   // A failed ASSERT leaves only this lambda, so the checks after
                                   // act() still run.
                                   ASSERT_TRUE(UserAgent::Click(In(Params(), RowButtonId(0))));
                                 }}}) {
    ASSERT_TRUE(UserAgent::ClickRow(In(Channel(), IDC_TARGET_LIST), 1));
    StartPicking();
    EXPECT_TRUE(PickPressed()) << e.what;
    e.act();
    EXPECT_EQ(app.ActivePickMode(), nullptr) << e.what;
    EXPECT_FALSE(PickPressed()) << e.what;
    EXPECT_EQ(app.PickNode(candidate), PickOutcome::kNoPickMode) << e.what;
    EXPECT_EQ(Count(0), 2) << e.what;
  }
  // A refresh also selects the first target again.
  ASSERT_TRUE(UserAgent::ClickRow(In(Channel(), IDC_TARGET_LIST), 1));
  // The second row was selected just before, so a selection of 0 afterwards shows the reset.
  app.DrawViews(6);
  EXPECT_EQ(ListSelection(Channel(), IDC_TARGET_LIST), 0);
  EXPECT_EQ(mod->currentTarget, 0);
}

TEST_F(PickTest, EmptySpaceIsNoHit) {
  OpenOn(0);
  StartPicking();
  EXPECT_EQ(app.PickNode(nullptr), PickOutcome::kNotHit);
  EXPECT_NE(app.ActivePickMode(), nullptr);
  EXPECT_EQ(Count(0), 0);
  // The mode itself answers a pick with nothing hit by ending, changing nothing.
  PickView nothing;
  // Pick is called directly with a view that holds no hit, since the host answered kNotHit for
  // empty space above and kept the mode on.
  EXPECT_TRUE(TargetPickMode.Pick(&app, &nothing));
  EXPECT_EQ(Count(0), 0);
}

TEST_F(PickTest, UndoTakesBackTheTargetAndTheCountButNotTheNames) {
  SceneNode* candidate = Add("Picked", Plane(1, 3));
  OpenOn(0);
  int steps = theHold.NumUndoSteps();
  StartPicking();
  ASSERT_EQ(app.PickNode(candidate), PickOutcome::kPickedAndEnded);
  // Storing the target and raising the count form one step, so a single Undo reverts both.
  ASSERT_EQ(theHold.NumUndoSteps(), steps + 1);
  EXPECT_EQ(theHold.UndoName(), "Pick Target");

  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Slot(0, 0), nullptr);
  // The channel's own target pointer has to follow the undone reference too, or it would keep
  // naming an object the modifier has let go.
  EXPECT_EQ(mod->channels[0].target[0], nullptr);
  EXPECT_EQ(ChannelName(0), "Picked");
  EXPECT_EQ(Name(0, 0), "Picked");
  EXPECT_NE(candidate->GetObjectRef(), nullptr) << "the node keeps its object";

  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Slot(0, 0), candidate->GetObjectRef());
  EXPECT_EQ(ChannelName(0), "Picked");
  // The morph follows the restored target.
  EXPECT_TRUE(mod->channels[0].dirty);
}

TEST_F(PickTest, APickInsideAnOpenUndoStepJoinsIt) {
  SceneNode* candidate = Add("candidate", Plane(1, 3));
  OpenOn(0);
  int steps = theHold.NumUndoSteps();
  StartPicking();
  theHold.Begin();
  ASSERT_EQ(app.PickNode(candidate), PickOutcome::kPickedAndEnded);
  EXPECT_TRUE(theHold.Holding()) << "the pick leaves the step it found open";
  // A further change after the pick shows that the open step still records. The single Undo below
  // must revert both the pick and this value, back to 100.
  mod->channelBlock[0]->SetValue(kChanMax, 0, 50.0f);
  theHold.Accept("Outer Step");
  ASSERT_EQ(theHold.NumUndoSteps(), steps + 1);
  EXPECT_EQ(theHold.UndoName(), "Outer Step");
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(Slot(0, 0), nullptr);
  EXPECT_EQ(FloatAt(mod->channelBlock[0], kChanMax), 100.0f);
}

}  // namespace

namespace {

// Closing the panels ends picking, so a pick never reaches a modifier that is no
// longer edited, or no longer there.
TEST_F(PickTest, ClosingThePanelsEndsPicking) {
  SceneNode* candidate = Add("candidate", Plane(1, 3));
  struct Closing {
    const char* what;
    std::function<void()> act;
  };
  // Deselecting comes first because the node must survive to be opened again. Deleting it has to
  // be the last case.
  for (const Closing& e : {Closing{"deselecting the node", [&] { Close(); }},
                           Closing{"deleting the node", [&] { app.DeleteNode(node); }}}) {
    // The panels are opened afresh in each round, since the previous ending closed them.
    OpenOn(0);
    StartPicking();
    e.act();
    EXPECT_EQ(app.ActivePickMode(), nullptr) << e.what;
    EXPECT_EQ(app.PickNode(candidate), PickOutcome::kNoPickMode) << e.what;
    // With no mode left to end, the right click reports false, where it reports true while picking
    // is on.
    EXPECT_FALSE(app.RightClickInView()) << e.what;
  }
}

}  // namespace
