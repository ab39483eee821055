// ModifyObject: the modifier's answers to the host, the output object it hands
// on, the blend of cached shapes with masks, weights and alignment, and the
// caching of shapes by dirty flag and validity.
#include <gtest/gtest.h>

#include "EvalFixture.h"
#include "References.h"
#include "TestObjects.h"
#include "host/AnimState.h"
#include "host/win/WinUser.h"

namespace evaltest {
namespace {

constexpr int kN = 24;

class ModifyObjectTest : public EvalTest {
 protected:
  // Channel c with one target at its end (Progression 100) and Percent pct.
  TriObject* OneTarget(int c, TriObject* target, float pct) {
    SetTarget(c, 0, target);
    SetTargetCount(c, 1);
    mod->SetPercent(c, 0, pct);
    return target;
  }
  // The reference channel for a target mesh under the given mask rules.
  static RefChannel Ref(const Mesh& shape, float pct, const BitArray& mask) {
    return RefChannel{shape.verts, mask, pct};
  }
  static BitArray All(int n) {
    BitArray b(n);
    b.SetAll();
    return b;
  }
};

TEST_F(ModifyObjectTest, AnswersTheHostsQuestions) {
  ModContext mc;
  EXPECT_EQ(mod->LocalValidity(480), Interval(480, 480));
  EXPECT_EQ(mod->ChannelsUsed(), 7u);
  EXPECT_EQ(mod->ChannelsChanged(), 6u);
  EXPECT_EQ(mod->InputType(), triObjectClassID);
  EXPECT_TRUE(mod->DependOnTopology(mc));
  EXPECT_FALSE(mod->ChangeTopology());
  EXPECT_EQ(mod->GetCreateMouseCallBack(), nullptr);
}

TEST_F(ModifyObjectTest, NoChannelsInUseGivesTheInputMesh) {
  TriObject* in = Input(kN, {2, 9});
  OneTarget(0, MakeTarget(kN, Point3(1, 2, 3)), 100.0f);
  SetMain(kMainNumChannels, 0);
  Evaluate(in);
  EXPECT_EQ(lastOutput, in->GetMesh());
  EXPECT_EQ(mod->numChannels, 0);
}

TEST_F(ModifyObjectTest, OutputIsANewObjectKeepingTopologyMappingAndSelections) {
  TriObject* in = Input(kN, {1, 4, 7});
  in->GetMesh().selLevel = 2;
  // Built apart rather than copied, so it shares no storage with the input.
  Mesh before;
  FillMesh(before, kN, {1, 4, 7});
  before.selLevel = 2;
  OneTarget(0, MakeTarget(kN, Point3(1, -2, 0.5f), 1.5f), 60.0f);
  std::vector<Point3> out = Evaluate(in, 320);

  // The input is left as it was, and is not deleted (the fixture frees it).
  EXPECT_EQ(in->GetMesh(), before);
  EXPECT_EQ(lastOutput.faces, before.faces);
  EXPECT_EQ(lastOutput.tVerts, before.tVerts);
  EXPECT_EQ(lastOutput.tvFace, before.tvFace);
  EXPECT_EQ(lastOutput.vertSel, before.vertSel);
  EXPECT_EQ(lastOutput.selLevel, before.selLevel);
  EXPECT_FALSE(SameValues(out, before.verts));
  // The output holds at t only and is not locked; the modifier keeps a copy.
  EXPECT_EQ(lastValidity, Interval(320, 320));
  EXPECT_EQ(lastLocked, 0);
  ASSERT_NE(mod->resultMesh, nullptr);
  EXPECT_EQ(*mod->resultMesh, lastOutput);
  EXPECT_EQ(mod->inputVertexCount, kN);
}

// The output, the input and the modifier's kept copy share unchanged storage;
// what a later modifier writes into the output reaches neither of the others.
TEST_F(ModifyObjectTest, WritesIntoTheOutputLeaveTheInputAndTheKeptCopyAlone) {
  TriObject* in = Input(kN, {2});
  OneTarget(0, MakeTarget(kN, Point3(0.5f, 0, 0)), 50.0f);
  ObjectState os(in);
  ModContext mc;
  mod->ModifyObject(0, mc, &os, nullptr);
  auto* out = dynamic_cast<TriObject*>(os.obj);
  ASSERT_NE(out, nullptr);
  Mesh input, kept;
  FillMesh(input, kN, {2});
  kept.DeepCopy(mod->resultMesh, TOPO_CHANNEL | GEOM_CHANNEL | TEXMAP_CHANNEL);
  kept.verts.Edit();  // a store of its own, not shared with the output
  kept.faces.Edit();
  kept.tVerts.Edit();
  kept.tvFace.Edit();

  Mesh& m = out->GetMesh();
  m.setVert(0, Point3(9, 9, 9));
  m.faces[0].setVerts(2, 1, 0);
  m.tVerts[1] = Point3(7, 7, 7);
  m.tvFace[0].t[0] = 3;
  EXPECT_EQ(in->GetMesh(), input);
  EXPECT_EQ(*mod->resultMesh, kept);
  out->DeleteThis();
}

TEST_F(ModifyObjectTest, ResultMeshIsReplacedAtEveryEvaluation) {
  TriObject* in = Input(kN);
  OneTarget(0, MakeTarget(kN, Point3(4, 0, 0)), 25.0f);
  Evaluate(in);
  Mesh first = *mod->resultMesh;
  mod->SetPercent(0, 0, 75.0f);
  Evaluate(in);
  EXPECT_EQ(*mod->resultMesh, lastOutput);
  EXPECT_NE(*mod->resultMesh, first);
}

TEST_F(ModifyObjectTest, WorkedExampleInBothModes) {
  // Input (1, 0, 0); channel 0 towards (3, 0, 0) at 50 %, channel 1 towards
  // (1, 2, 0) at 100 %.
  TriObject* in = Input(1, {0});
  in->GetMesh().setVert(0, Point3(1, 0, 0));
  TriObject* a = MakeTri(1);
  a->GetMesh().setVert(0, Point3(3, 0, 0));
  TriObject* b = MakeTri(1);
  b->GetMesh().setVert(0, Point3(1, 2, 0));
  OneTarget(0, a, 50.0f);
  OneTarget(1, b, 100.0f);
  SetMain(kMainNumChannels, 2);

  SetMain(kMainRelative, 1);
  EXPECT_TRUE(SameBits(Evaluate(in), {Point3(2, 2, 0)}));
  SetMain(kMainRelative, 0);
  float third = 1.0f / 1.5f;
  EXPECT_TRUE(SameBits(Evaluate(in), {Point3(1.5f / 1.5f + third, 2.0f / 1.5f, 0)}));
  EXPECT_NEAR(lastOutput.verts[0].x, 1.0f + 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(lastOutput.verts[0].y, 4.0f / 3.0f, 1e-6f);
}

TEST_F(ModifyObjectTest, WeightsAreThePercentWithinTheLimits) {
  TriObject* in = Input(kN);
  OneTarget(0, MakeTarget(kN, Point3(1, 0, 0)), 150.0f);
  OneTarget(1, MakeTarget(kN, Point3(0, 1, 0)), -20.0f);
  OneTarget(2, MakeTarget(kN, Point3(0, 0, 1)), 40.0f);
  Evaluate(in);
  EXPECT_EQ(mod->weight[0], 100.0f);
  EXPECT_EQ(mod->weight[1], 0.0f);
  EXPECT_EQ(mod->weight[2], 40.0f);
  SetMain(kMainOverrideLimits, 1);
  Evaluate(in);
  EXPECT_EQ(mod->weight[0], 150.0f);
  EXPECT_EQ(mod->weight[1], -20.0f);
}

// The whole evaluation against the plain per-vertex blend, over a table of
// settings: both modes, masks, alignment, short shapes, weights past the limits.
struct BlendCase {
  const char* name;
  int relative;
  int useOrigin;
  int selectedOnly;
  int overrideLimits;
  float pct[3];
  int shortShape;  // channel 1's target lacks this many vertices
};

const BlendCase kBlendCases[] = {
    {"Relative", 1, 0, 0, 0, {50.0f, 100.0f, 30.0f}, 0},
    {"Absolute", 0, 0, 0, 0, {50.0f, 100.0f, 30.0f}, 0},
    {"AbsoluteBelowOneHundred", 0, 0, 0, 0, {20.0f, 10.0f, 30.0f}, 0},
    {"RelativeSelectedOnly", 1, 0, 1, 0, {50.0f, 100.0f, 30.0f}, 0},
    {"AbsoluteSelectedOnly", 0, 0, 1, 0, {70.0f, 60.0f, 30.0f}, 0},
    {"RelativeAligned", 1, 1, 0, 0, {50.0f, 100.0f, 30.0f}, 0},
    {"AbsoluteAligned", 0, 1, 1, 0, {50.0f, 80.0f, 30.0f}, 0},
    {"RelativePastTheLimits", 1, 0, 0, 1, {150.0f, -50.0f, 0.0f}, 0},
    {"AbsolutePastTheLimits", 0, 0, 0, 1, {150.0f, -50.0f, 100.0f}, 0},
    {"AbsoluteCancelling", 0, 0, 0, 1, {50.0f, -50.0f, 0.0f}, 0},
    {"RelativeShortShape", 1, 0, 0, 0, {50.0f, 100.0f, 30.0f}, 5},
    {"AbsoluteShortShape", 0, 0, 1, 0, {50.0f, 100.0f, 30.0f}, 5},
    {"AlignedOnAVertexAShapeLacks", 1, 1, 0, 0, {50.0f, 100.0f, 30.0f}, 8},
    {"AbsoluteAlignedOnAVertexAShapeLacks", 0, 1, 0, 1, {120.0f, 100.0f, 30.0f}, 8},
};

class ModifyObjectBlend : public ModifyObjectTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(ModifyObjectBlend, MatchesThePlainBlendBitForBit) {
  const BlendCase& c = GetParam();
  // Selected 3 and 17: the coordinate vertex is 17, which a shape 8 short lacks.
  TriObject* in = Input(kN, {3, 17});
  const Point3 offsets[3] = {Point3(1.5f, -2, 0.25f), Point3(-3, 1, 2), Point3(0.5f, 0.5f, -4)};
  const float scales[3] = {1.25f, 0.75f, 2.0f};
  const std::initializer_list<int> sels[3] = {{}, {3, 5, 17}, {0, 1}};
  std::vector<RefChannel> ref;
  for (int ch = 0; ch < 3; ++ch) {
    int n = ch == 1 ? kN - c.shortShape : kN;
    TriObject* target = MakeTarget(n, offsets[ch], scales[ch], sels[ch]);
    OneTarget(ch, target, c.pct[ch]);
    mod->SetSelectedOnly(ch, c.selectedOnly);
    float w = c.overrideLimits ? c.pct[ch] : std::fmin(std::fmax(c.pct[ch], 0.0f), 100.0f);
    // Selected Only uses the shape's selection, here the target's own; an
    // empty one moves every vertex.
    BitArray mask = target->GetMesh().VertSel();
    if (!c.selectedOnly || mask.NumberSet() == 0) mask.SetAll();
    ref.push_back(Ref(target->GetMesh(), w, mask));
  }
  SetMain(kMainRelative, c.relative);
  SetMain(kMainUseOrigin, c.useOrigin);
  SetMain(kMainOverrideLimits, c.overrideLimits);
  std::vector<Point3> got = Evaluate(in);
  std::vector<Point3> want = ReferenceBlend(in->GetMesh().verts, ref, c.relative, c.useOrigin, 17,
                                            in->GetMesh().getVert(17));
  EXPECT_TRUE(SameBits(got, want));
}

INSTANTIATE_TEST_SUITE_P(ModifyObject, ModifyObjectBlend, ::testing::ValuesIn(kBlendCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ModifyObjectTest, TheFourLanesOneAfterAnotherGiveTheSameMesh) {
  TriObject* in = Input(kN + 3, {2, 11});
  for (int ch = 0; ch < 5; ++ch)
    OneTarget(ch, MakeTarget(kN + 3 - ch, Point3(0.5f * ch, 1, -1), 1.0f + 0.25f * ch, {1, 2}), 30.0f + 25.0f * ch);
  SetMain(kMainNumChannels, 5);
  for (int relative : {0, 1}) {
    SCOPED_TRACE(relative ? "relative" : "absolute");
    SetMain(kMainRelative, relative);
    SetMain(kMainUseOrigin, 1);
    ObjectState os(in);
    ModContext mc;
    mod->ModifyObject(0, mc, &os, nullptr);
    Mesh& out = static_cast<TriObject*>(os.obj)->GetMesh();
    std::vector<Point3> whole = out.verts;
    for (auto& p : out.verts) p = Point3(99, 99, 99);
    for (int lane = 0; lane < 4; ++lane) mod->BlendLane(lane);
    EXPECT_TRUE(SameBits(out.verts, whole));
    os.obj->DeleteThis();
  }
}

TEST_F(ModifyObjectTest, CoordinateVertexIsTheHighestSelected) {
  TriObject* in = Input(kN, {2, 5, 7});
  SetMain(kMainUseOrigin, 1);
  Evaluate(in);
  EXPECT_EQ(mod->useOrigin, 1);
  EXPECT_EQ(mod->originVertex, 7);
  EXPECT_EQ(mod->origin, in->GetMesh().getVert(7));
}

TEST_F(ModifyObjectTest, AlignmentCancelsATranslatedTarget) {
  // A target that is the input moved by u gives no motion in relative mode.
  TriObject* in = Input(kN, {4});
  OneTarget(0, MakeTarget(kN, Point3(0.5f, 1, -2)), 100.0f);
  SetMain(kMainUseOrigin, 1);
  EXPECT_TRUE(SameValues(Evaluate(in), in->GetMesh().verts));
  SetMain(kMainUseOrigin, 0);
  EXPECT_FALSE(SameValues(Evaluate(in), in->GetMesh().verts));
}

TEST_F(ModifyObjectTest, CoordinateVertexWithoutSelectionIsOff) {
  // The same mesh with and without the setting: no selected vertex, no alignment.
  struct Case {
    const char* name;
    int selectionSize;  // -1 the mesh's own size
    std::initializer_list<int> selected;
  };
  const Case cases[] = {
      {"nothing selected", -1, {}},
      {"selection bits only past the vertices", kN + 8, {kN + 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriObject* in = Input(kN);
    if (c.selectionSize >= 0) in->GetMesh().vertSel.SetSize(c.selectionSize);
    for (int v : c.selected) in->GetMesh().vertSel.Set(v);
    OneTarget(0, MakeTarget(kN, Point3(1, 2, 3), 1.5f), 80.0f);
    SetMain(kMainUseOrigin, 0);
    std::vector<Point3> off = Evaluate(in);
    SetMain(kMainUseOrigin, 1);
    std::vector<Point3> on = Evaluate(in);
    EXPECT_EQ(mod->useOrigin, 0);
    EXPECT_TRUE(SameBits(on, off));
    // The parameter itself is left on.
    int stored = 0;
    Interval iv = FOREVER;
    mod->mainBlock->GetValue(kMainUseOrigin, 0, stored, iv);
    EXPECT_EQ(stored, 1);
  }
}

TEST_F(ModifyObjectTest, SelectedOnlyFollowsTheCapturedSelection) {
  // The channel without a target captures the input's selection; the one with a
  // single target at its end captures the target's.
  struct Case {
    const char* name;
    std::initializer_list<int> inputSel;
    std::initializer_list<int> targetSel;
    std::vector<int> moved;  // empty: every vertex
  };
  const Case cases[] = {
      {"target selection", {1}, {3, 6}, {3, 6}},
      {"empty captured selection moves all", {1}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TriObject* in = Input(kN, c.inputSel);
    OneTarget(0, MakeTarget(kN, Point3(1, 1, 1), 1.0f, c.targetSel), 100.0f);
    mod->SetSelectedOnly(0, 1);
    std::vector<Point3> out = Evaluate(in);
    for (int v = 0; v < kN; ++v) {
      bool moves = c.moved.empty() || std::find(c.moved.begin(), c.moved.end(), v) != c.moved.end();
      EXPECT_EQ(out[v] != in->GetMesh().getVert(v), moves) << "vertex " << v;
    }
  }
}

TEST_F(ModifyObjectTest, SelectionShorterThanTheMeshLeavesTheRestUnselected) {
  // The input's selection array covers only the first 10 vertices; the spline
  // shape captures it, and the vertices past it stay where they are.
  TriObject* in = Input(kN);
  in->GetMesh().vertSel.SetSize(10);
  in->GetMesh().vertSel.Set(2);
  in->GetMesh().vertSel.Set(9);
  SetTarget(0, 0, MakeTarget(kN, Point3(2, 0, 0)));
  SetTargetCount(0, 1);
  mod->SetProgression(0, 0, 50.0f);
  mod->SetPercent(0, 0, 100.0f);
  mod->SetSelectedOnly(0, 1);
  std::vector<Point3> out = Evaluate(in);
  for (int v = 0; v < kN; ++v) EXPECT_EQ(out[v] != in->GetMesh().getVert(v), v == 2 || v == 9) << "vertex " << v;
}

TEST_F(ModifyObjectTest, CachedShapeIsReusedUntilTheBlockChanges) {
  TriObject* in = Input(kN);
  TriObject* target = OneTarget(0, MakeTarget(kN, Point3(2, 0, 0)), 50.0f);
  std::vector<Point3> first = Evaluate(in, 0);
  TargetShape* cached = mod->channels[0].shape;
  EXPECT_EQ(mod->channels[0].dirty, 0);
  EXPECT_EQ(mod->channels[0].validity, FOREVER);

  // A change inside the target marks nothing: inside the validity the old shape serves.
  for (auto& p : target->GetMesh().verts) p = p + Point3(0, 10, 0);
  EXPECT_TRUE(SameBits(Evaluate(in, 0), first));
  EXPECT_TRUE(SameBits(Evaluate(in, 4800), first));
  EXPECT_EQ(mod->channels[0].shape, cached);

  // A change of the channel's block rebuilds it, and the target's change shows.
  mod->SetPercent(0, 0, 50.0f);
  EXPECT_EQ(mod->channels[0].dirty, 1);
  std::vector<Point3> rebuilt = Evaluate(in, 0);
  for (int v = 0; v < kN; ++v) EXPECT_EQ(rebuilt[v].y, in->GetMesh().getVert(v).y + 5.0f) << "vertex " << v;
}

TEST_F(ModifyObjectTest, InputSelectionReachesAChannelOnlyThroughARebuild) {
  // Channel 0 has no target and so no validity: rebuilt every time. Channel 1
  // runs between two targets and holds for all time.
  TriObject* in = Input(kN, {1});
  SetMain(kMainNumChannels, 2);
  SetTarget(1, 0, MakeTarget(kN, Point3(1, 0, 0)));
  SetTarget(1, 1, MakeTarget(kN, Point3(2, 0, 0)));
  SetTargetCount(1, 2);
  mod->SetProgression(1, 0, 150.0f);
  mod->SetSelectedOnly(0, 1);
  mod->SetSelectedOnly(1, 1);
  Evaluate(in);
  BitArray first = in->GetMesh().VertSel();
  EXPECT_EQ(mod->vertexMask[0], first);
  EXPECT_EQ(mod->vertexMask[1], first);

  in->GetMesh().vertSel.ClearAll();
  in->GetMesh().vertSel.Set(4);
  Evaluate(in);
  EXPECT_EQ(mod->vertexMask[0], in->GetMesh().VertSel());
  EXPECT_EQ(mod->vertexMask[1], first);
  mod->SetSmoothing(1, 0, 0.25f);
  Evaluate(in);
  EXPECT_EQ(mod->vertexMask[1], in->GetMesh().VertSel());
}

TEST_F(ModifyObjectTest, ShapeIsRebuiltOutsideItsValidity) {
  // Progression runs from 100 at 0 to 50 at 1600 and holds after it.
  TriObject* in = Input(kN);
  TriObject* target = OneTarget(0, MakeTarget(kN, Point3(2, 0, 0)), 100.0f);
  AnimateOn();
  mod->SetProgression(0, 1600, 50.0f);
  AnimateOff();
  Evaluate(in, 800);
  ASSERT_TRUE(mod->channels[0].validity.InInterval(800));
  ASSERT_FALSE(mod->channels[0].validity.InInterval(2400));
  EXPECT_EQ(mod->channels[0].dirty, 0);
  for (auto& p : target->GetMesh().verts) p = p + Point3(0, 10, 0);
  // Halfway to the moved target, which only a rebuild can see.
  std::vector<Point3> later = Evaluate(in, 2400);
  for (int v = 0; v < kN; ++v) EXPECT_EQ(later[v].y, in->GetMesh().getVert(v).y + 5.0f) << "vertex " << v;
  ResetAnimState();
}

TEST_F(ModifyObjectTest, ChannelsPastTheCountAreLeftAlone) {
  TriObject* in = Input(kN);
  OneTarget(5, MakeTarget(kN, Point3(2, 0, 0)), 100.0f);
  Evaluate(in);
  EXPECT_EQ(mod->channels[5].dirty, 1);
  EXPECT_EQ(mod->channels[5].shape, nullptr);
  EXPECT_TRUE(SameValues(lastOutput.verts, in->GetMesh().verts));
}

TEST_F(ModifyObjectTest, StoredChannelCountAboveOneHundredUsesAllChannels) {
  TriObject* in = Input(kN);
  OneTarget(kMaxChannels - 1, MakeTarget(kN, Point3(2, 0, 0)), 50.0f);
  SetMain(kMainNumChannels, 150);
  std::vector<Point3> out = Evaluate(in);
  EXPECT_EQ(mod->numChannels, kMaxChannels);
  for (int v = 0; v < kN; ++v) EXPECT_EQ(out[v].x, in->GetMesh().getVert(v).x + 1.0f) << "vertex " << v;
}

TEST_F(ModifyObjectTest, InputThatIsNoMeshPassesThrough) {
  NotAMesh light;
  ObjectState os(&light);
  ModContext mc;
  mod->ModifyObject(0, mc, &os, nullptr);
  EXPECT_EQ(os.obj, &light);
  EXPECT_EQ(mod->resultMesh, nullptr);
  mod->ModifyObject(0, mc, nullptr, nullptr);
}

// A target whose evaluation records the cursor shown while it is read.
class CursorWatcher : public Forwarding {
 public:
  using Forwarding::Forwarding;
  ObjectState Eval(TimeValue t) override {
    seen = GetCursor();
    return Forwarding::Eval(t);
  }
  HCURSOR seen = nullptr;
};

TEST_F(ModifyObjectTest, WaitCursorIsShownWhileEvaluatingAndRestoredAfter) {
  TriObject* in = Input(kN);
  TriObject* mesh = MakeTarget(kN, Point3(1, 0, 0));
  auto* watcher = new CursorWatcher(mesh);
  OneTarget(0, nullptr, 50.0f);
  SetTarget(0, 0, watcher);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(arrow);
  Evaluate(in);
  EXPECT_EQ(watcher->seen, LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_NE(watcher->seen, arrow);
  EXPECT_EQ(GetCursor(), arrow);
  mesh->DeleteThis();
}

}  // namespace
}  // namespace evaltest
