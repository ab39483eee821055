// Compound targets: the "+" button captures the last morph result, every channel's
// share in it, as the current channel's next target, in one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickFixture.h"

using namespace picktest;

namespace {

// The morphed plane's own mesh moved by d: a target of the right vertex count.
TriObject* Shifted(Point3 d) {
  TriObject* tri = CreateNewTriObject();
  PlaneObject* shape = Plane(3, 1);
  shape->BuildMesh(tri->GetMesh());
  shape->DeleteThis();
  for (auto& p : tri->GetMesh().verts) p = p + d;
  return tri;
}

class CompoundTarget : public PickTest {
 protected:
  // Channel 0 pulls up by 10 at 50 %, channel 1 sideways by 4 at 25 %.
  void Morph() {
    mod->ReplaceReference(TargetRef(0, 0), Shifted(Point3(0, 0, 10)), TRUE);
    mod->channelBlock[0]->SetValue(kChanTargetCount, 0, 1);
    mod->ReplaceReference(TargetRef(1, 0), Shifted(Point3(4, 0, 0)), TRUE);
    mod->channelBlock[1]->SetValue(kChanTargetCount, 0, 1);
    mod->channelName[1] = "Sideways";
    mod->SetPercent(0, 0, 50.0f);
    mod->SetPercent(1, 0, 25.0f);
  }
  void Plus() { ASSERT_TRUE(UserAgent::Click(In(Channel(), IDC_COMPOUND_TARGET))); }
  // The mesh the host received from the last evaluation at t.
  Mesh Output(TimeValue t) {
    auto* tri = dynamic_cast<TriObject*>(node->EvalWorldState(t).obj);
    EXPECT_NE(tri, nullptr);
    return tri ? tri->GetMesh() : Mesh();
  }
  TriObject* Target(int c, int t) { return dynamic_cast<TriObject*>(Slot(c, t)); }
};

TEST_F(CompoundTarget, CapturesTheLastResultWithTheChannelsOwnShare) {
  Morph();
  OpenOn(1);
  Mesh input;
  {
    PlaneObject* shape = Plane(3, 1);
    shape->BuildMesh(input);
    shape->DeleteThis();
  }
  Mesh result = Output(0);
  ASSERT_EQ(result.getNumVerts(), kInputVertices);
  for (int v = 0; v < kInputVertices; ++v) {
    // Both channels moved every vertex: the capture must include channel 1's share.
    EXPECT_FLOAT_EQ(result.verts[v].z, input.verts[v].z + 5.0f) << v;
    EXPECT_FLOAT_EQ(result.verts[v].x, input.verts[v].x + 1.0f) << v;
  }
  int steps = theHold.NumUndoSteps();
  Plus();
  EXPECT_EQ(theHold.NumUndoSteps(), steps + 1);
  EXPECT_EQ(theHold.UndoName(), "Create Compound Target");
  EXPECT_EQ(Count(1), 2);
  TriObject* snapshot = Target(1, 1);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(mod->channels[1].target[1], snapshot);
  EXPECT_NE(snapshot, Target(1, 0));
  const Mesh& captured = snapshot->GetMesh();
  EXPECT_EQ(captured.verts, result.verts);
  EXPECT_EQ(captured.getNumVerts(), mod->inputVertexCount) << "a compound target would pass the pick rule";
  EXPECT_EQ(captured.getNumFaces(), result.getNumFaces());
  EXPECT_EQ(captured.tVerts.size(), result.tVerts.size());
  EXPECT_EQ(ChannelName(1), "Sideways");
  EXPECT_EQ(Name(1, 1), "Compound Target");
  // The panel shows the new target at once.
  EXPECT_EQ(ListTexts(Channel(), IDC_TARGET_LIST), (std::vector<std::string>{"No Target", "Compound Target"}));

  // The capture is fixed: later morphs leave it as it was.
  std::vector<Point3> kept = captured.verts;
  mod->SetPercent(0, 0, 0.0f);
  app.DrawViews(0);
  EXPECT_EQ(Target(1, 1)->GetMesh().verts.Read(), kept);
}

TEST_F(CompoundTarget, AnEmptyChannelIsNamedUnnamed) {
  Morph();
  OpenOn(2);
  Plus();
  EXPECT_EQ(Count(2), 1);
  ASSERT_NE(Target(2, 0), nullptr);
  EXPECT_EQ(ChannelName(2), "Unnamed");
  EXPECT_EQ(Name(2, 0), "Compound Target");
  EXPECT_EQ(Text(Channel(), IDC_CHANNEL_CAPTION), "Unnamed");
  EXPECT_EQ(Text(Params(), RowNameId(2)), "Unnamed");
  // A second capture names only its slot.
  Plus();
  EXPECT_EQ(Count(2), 2);
  EXPECT_EQ(ChannelName(2), "Unnamed");
  EXPECT_EQ(Name(2, 1), "Compound Target");
  EXPECT_NE(Target(2, 0), Target(2, 1));
}

TEST_F(CompoundTarget, AFullChannelIsLeftAlone) {
  GiveTargets(0, kMaxTargets, "held ");
  OpenOn(0);
  RefTargetHandle last = Slot(0, kMaxTargets - 1);
  int steps = theHold.NumUndoSteps();
  Plus();
  EXPECT_EQ(Count(0), kMaxTargets);
  EXPECT_EQ(Slot(0, kMaxTargets - 1), last);
  EXPECT_EQ(Slot(1, 0), nullptr) << "the slot after the last is the next channel's first";
  EXPECT_EQ(Name(0, kMaxTargets - 1), "held 24");
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
}

TEST_F(CompoundTarget, UndoTakesBackTheTargetAndTheCountButNotTheNames) {
  Morph();
  OpenOn(2);
  Plus();
  TriObject* snapshot = Target(2, 0);
  ASSERT_NE(snapshot, nullptr);
  std::vector<Point3> verts = snapshot->GetMesh().verts;
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(Count(2), 0);
  EXPECT_EQ(Slot(2, 0), nullptr);
  EXPECT_EQ(ChannelName(2), "Unnamed");
  EXPECT_EQ(Name(2, 0), "Compound Target");
  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(Count(2), 1);
  ASSERT_EQ(Target(2, 0), snapshot);
  EXPECT_EQ(snapshot->GetMesh().verts.Read(), verts);
}

TEST_F(CompoundTarget, AnObjectLeftInTheSlotIsReplacedAndComesBackOnUndo) {
  Morph();
  // Slot 0 of channel 2 still holds an object although the count says empty.
  TriObject* stale = Shifted(Point3(0, 9, 0));
  mod->ReplaceReference(TargetRef(2, 0), stale, TRUE);
  OpenOn(2);
  Plus();
  ASSERT_NE(Target(2, 0), nullptr);
  EXPECT_NE(Target(2, 0), stale);
  EXPECT_EQ(Count(2), 1);
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(Slot(2, 0), stale);
  EXPECT_EQ(mod->channels[2].target[0], stale);
  EXPECT_EQ(Count(2), 0);
}

TEST(CompoundTargetBeforeEvaluation, ChangesNothing) {
  theHold.Reset();
  auto* mod = new MorphChannelMod();
  mod->currentChannel = 4;
  mod->currentTarget = 7;
  int steps = theHold.NumUndoSteps();
  mod->CreateCompoundTarget();
  EXPECT_EQ(mod->currentTarget, 7);
  EXPECT_EQ(mod->GetTargetCount(4), 0);
  EXPECT_EQ(mod->GetReference(TargetRef(4, 0)), nullptr);
  EXPECT_STREQ(mod->channelName[4].data(), "None");
  EXPECT_STREQ(mod->targetName[4][0].data(), "No Target");
  EXPECT_EQ(theHold.NumUndoSteps(), steps);
  EXPECT_FALSE(theHold.Holding());
  mod->DeleteThis();
}

}  // namespace
