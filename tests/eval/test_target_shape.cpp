// BuildTargetShape and ConvertToTriMesh: the window of targets, segment and
// fraction, tangents, the single target at its end, empty and unusable slots,
// and the validity a rebuilt shape carries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "eval/ConvertToTriMesh.h"
#include "EvalFixture.h"
#include "host/AnimState.h"
#include "References.h"
#include "TestObjects.h"

namespace evaltest {
namespace {

constexpr int kN = 40;

// Target slot i of the chains below: the test mesh moved and scaled differently
// for every slot, so each segment of the path bends.
Point3 SlotOffset(int i) { return Point3(1.0f + 0.5f * static_cast<float>(i), -0.75f * static_cast<float>(i), 2.0f); }
float SlotScale(int i) { return 1.0f + 0.125f * static_cast<float>(i % 4); }

class TargetShapeTest : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    input = Input(kN, {0, 3});
  }

  // Fills slots 0 .. n - 1 of channel 0 and sets the count.
  void Chain(int n) {
    for (int i = 0; i < n; ++i) SetTarget(0, i, MakeTarget(kN, SlotOffset(i), SlotScale(i), {1}));
    SetTargetCount(0, n);
  }
  const Mesh& SlotMesh(int i) { return static_cast<TriObject*>(mod->channels[0].target[i])->GetMesh(); }

  TargetShape* Build(float progression, float smoothing, TimeValue t = 0) {
    mod->SetProgression(0, t, progression);
    mod->SetSmoothing(0, t, smoothing);
    mod->channels[0].shape = mod->BuildTargetShape(0, t, input);
    return mod->channels[0].shape;
  }
  std::vector<Point3> ShapeVerts(const TargetShape* s) {
    return std::vector<Point3>(s->verts.begin(), s->verts.begin() + s->count);
  }
  // The path through the window slots first .. first + m - 1 at P; a slot for
  // which pointOf answers nothing stands in as the input vertex.
  std::vector<Point3> Expected(int first, int m, int segment, float progression, float smoothing,
                               const std::vector<const Mesh*>& slots) {
    float u = static_cast<float>(static_cast<double>(progression) / 100.0);
    float f = u - std::floor(u);
    std::vector<Point3> want;
    for (int v = 0; v < kN; ++v) {
      Point3 b = input->GetMesh().getVert(v);
      std::vector<Point3> w;
      for (int i = first; i < first + m; ++i) {
        const Mesh* s = slots[static_cast<std::size_t>(i)];
        w.push_back(s && v < s->getNumVerts() ? s->getVert(v) : b);
      }
      want.push_back(ReferenceProgression(b, w, smoothing, segment, f));
    }
    return want;
  }
  std::vector<const Mesh*> Slots(int n) {
    std::vector<const Mesh*> s;
    for (int i = 0; i < n; ++i) s.push_back(&SlotMesh(i));
    return s;
  }

  TriObject* input = nullptr;
};

TEST_F(TargetShapeTest, OneTargetAtItsEndSharesTheTargetsPositionsUntilOneIsWritten) {
  Chain(1);
  mod->mainBlock->SetValue(kMainNumChannels, 0, 1);
  mod->SetPercent(0, 0, 50.0f);
  Evaluate(input);
  const TargetShape* s = mod->channels[0].shape;
  ASSERT_NE(s, nullptr);
  const Mesh& target = SlotMesh(0);
  EXPECT_EQ(ShapeVerts(s), std::vector<Point3>(target.verts.begin(), target.verts.end()));
  // The evaluation read the shape without copying it: it still holds the target's store.
  EXPECT_EQ(std::as_const(s->verts).data(), std::as_const(target.verts).data());
  // The target written afterwards: the shape keeps the positions it was built from.
  const std::vector<Point3> before = ShapeVerts(s);
  static_cast<TriObject*>(mod->channels[0].target[0])->GetMesh().setVert(0, Point3(99.0f, 99.0f, 99.0f));
  EXPECT_EQ(ShapeVerts(s), before);
  EXPECT_EQ(SlotMesh(0).getVert(0), Point3(99.0f, 99.0f, 99.0f));
}

TEST_F(TargetShapeTest, AShapeOnThePathHasPositionsOfItsOwn) {
  Chain(2);
  const TargetShape* s = Build(150.0f, 0.5f);
  EXPECT_NE(std::as_const(s->verts).data(), std::as_const(input->GetMesh().verts).data());
  EXPECT_NE(std::as_const(s->verts).data(), std::as_const(SlotMesh(0).verts).data());
  EXPECT_NE(std::as_const(s->verts).data(), std::as_const(SlotMesh(1).verts).data());
}

struct WindowCase {
  const char* name;
  int targets;
  float progression;
  float smoothing;
  int first;    // first slot of the window
  int window;   // slots in it
  int segment;  // segment evaluated, counted from the input vertex's knot
  int exactSlot;  // slot whose vertices come out unchanged; -1 the input's, -2 none
};

const WindowCase kWindowCases[] = {
    {"ProgressionZeroIsTheInput", 3, 0.0f, 0.5f, 0, 2, 0, -1},
    {"OneTargetHalfway", 1, 50.0f, 0.7f, 0, 1, 0, -2},
    {"OneTargetJustShortOfItsEnd", 1, 99.5f, 0.5f, 0, 1, 0, -2},
    {"FirstSegmentOfThree", 3, 50.0f, 0.5f, 0, 2, 0, -2},
    {"SecondSegmentSeesThreeTargets", 3, 150.0f, 0.5f, 0, 3, 1, -2},
    {"ExactlyTheFirstTarget", 3, 100.0f, 0.8f, 0, 3, 1, 0},
    {"ExactlyTheSecondTarget", 3, 200.0f, 0.5f, 1, 2, 1, 1},
    {"ThirdSegment", 3, 250.0f, 0.5f, 1, 2, 1, -2},
    {"EndOfTwoTargets", 2, 200.0f, 0.5f, 1, 1, 1, 1},
    {"InsideALongChain", 6, 437.5f, 0.25f, 3, 3, 1, -2},
    {"NegativeSmoothing", 4, 180.0f, -0.5f, 0, 3, 1, -2},
    {"OddFraction", 4, 237.3f, 0.6f, 1, 3, 1, -2},
    {"EndOfTheLastSlot", 25, 2500.0f, 1.0f, 24, 1, 1, 24},
    {"ProgressionAboveTheCountIsClamped", 2, 900.0f, 0.5f, 1, 1, 1, 1},
    {"NegativeProgressionIsClamped", 2, -40.0f, 0.5f, 0, 2, 0, -1},
    {"ProgressionThatIsNoNumberStartsAtTheInput", 2, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0, 2, 0, -1},
};

class TargetShapeWindow : public TargetShapeTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TargetShapeWindow, FollowsThePathThroughTheWindow) {
  const WindowCase& c = GetParam();
  Chain(c.targets);
  float clamped = std::fmin(std::fmax(c.progression, 0.0f), 100.0f * static_cast<float>(c.targets));
  TargetShape* s = Build(c.progression, c.smoothing);
  ASSERT_EQ(s->count, kN);
  EXPECT_TRUE(SameBits(ShapeVerts(s), Expected(c.first, c.window, c.segment, clamped, c.smoothing, Slots(c.targets))));
  // The spline case keeps the input's selection, not a target's.
  EXPECT_EQ(s->sel, input->GetMesh().VertSel());
  if (c.exactSlot == -1) {
    EXPECT_TRUE(SameValues(ShapeVerts(s), input->GetMesh().verts));
  }
  if (c.exactSlot >= 0) {
    EXPECT_TRUE(SameValues(ShapeVerts(s), SlotMesh(c.exactSlot).verts));
  }
}

INSTANTIATE_TEST_SUITE_P(TargetShape, TargetShapeWindow, ::testing::ValuesIn(kWindowCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TargetShapeTest, SmoothingZeroFollowsTheCubicEase) {
  // With handles on their knots each segment runs K + (K1 - K)(3f^2 - 2f^3); with
  // one target that holds for any smoothing.
  struct Case {
    int targets;
    float progression;
    float smoothing;
    int from;  // -1 the input
    int to;
    float share;
  };
  const Case cases[] = {
      {1, 50.0f, 0.0f, -1, 0, 0.5f},     {1, 25.0f, 0.0f, -1, 0, 0.15625f}, {1, 25.0f, 0.9f, -1, 0, 0.15625f},
      {1, 75.0f, 0.4f, -1, 0, 0.84375f}, {3, 150.0f, 0.0f, 0, 1, 0.5f},      {3, 225.0f, 0.0f, 1, 2, 0.15625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.targets << " targets at " << c.progression << ", smoothing " << c.smoothing);
    Chain(c.targets);
    TargetShape* s = Build(c.progression, c.smoothing);
    for (int v = 0; v < kN; ++v) {
      Point3 a = c.from < 0 ? input->GetMesh().getVert(v) : SlotMesh(c.from).getVert(v);
      Point3 b = SlotMesh(c.to).getVert(v);
      Point3 want = a + (b - a) * c.share;
      EXPECT_NEAR(s->verts[v].x, want.x, 1e-5f) << "vertex " << v;
      EXPECT_NEAR(s->verts[v].y, want.y, 1e-5f) << "vertex " << v;
      EXPECT_NEAR(s->verts[v].z, want.z, 1e-5f) << "vertex " << v;
    }
  }
}

TEST_F(TargetShapeTest, TangentAtTheSecondTargetLooksBackToTheInput) {
  // Between 200 and 300 the window starts at slot 1, and the knot before it is
  // the input vertex, not slot 0.
  Chain(3);
  const float s = 0.5f;
  TargetShape* shape = Build(250.0f, s);
  std::vector<Point3> wrong;
  std::vector<Point3> want;
  for (int v = 0; v < kN; ++v) {
    Point3 b = input->GetMesh().getVert(v);
    Point3 t0 = SlotMesh(0).getVert(v), t1 = SlotMesh(1).getVert(v), t2 = SlotMesh(2).getVert(v);
    Spline3D right(1, 2, 0), other(1, 2, 0);
    Point3 tan = (t2 - b) * s, tanFromSlot0 = (t2 - t0) * s;
    right.AddKnot(SplineKnot(0, 0, t1, t1 - tan, t1 + tan), -1);
    right.AddKnot(SplineKnot(0, 0, t2, t2, t2), -1);
    other.AddKnot(SplineKnot(0, 0, t1, t1 - tanFromSlot0, t1 + tanFromSlot0), -1);
    other.AddKnot(SplineKnot(0, 0, t2, t2, t2), -1);
    want.push_back(right.InterpBezier3D(0, 0.5f, 0));
    wrong.push_back(other.InterpBezier3D(0, 0.5f, 0));
  }
  EXPECT_TRUE(SameBits(ShapeVerts(shape), want));
  EXPECT_FALSE(SameBits(ShapeVerts(shape), wrong));
}

TEST_F(TargetShapeTest, OneTargetAtItsEndIsTheTargetItself) {
  // The target's own count, positions and selection, even where they differ
  // from the input's.
  TriObject* target = MakeTarget(kN - 5, Point3(3, 0, 1), 2.0f, {1, 2, 30});
  SetTarget(0, 0, target);
  SetTargetCount(0, 1);
  TargetShape* s = Build(100.0f, 0.5f);
  EXPECT_EQ(s->count, kN - 5);
  EXPECT_TRUE(SameBits(ShapeVerts(s), target->GetMesh().verts));
  EXPECT_EQ(s->sel, target->GetMesh().VertSel());
}

TEST_F(TargetShapeTest, NoTargetIsACopyOfTheInput) {
  TargetShape* s = Build(60.0f, 0.5f);
  EXPECT_EQ(s->count, kN);
  EXPECT_TRUE(SameBits(ShapeVerts(s), input->GetMesh().verts));
  EXPECT_EQ(s->sel, input->GetMesh().VertSel());
  EXPECT_EQ(mod->inputVertexCount, kN);
}

// Slots that hold nothing usable in the window stand in as the input.
TEST_F(TargetShapeTest, EmptyAndUnusableSlotsInTheWindowActAsTheInput) {
  struct Case {
    const char* name;
    ReferenceTarget* (*make)();
  };
  const Case cases[] = {
      {"empty slot", [] { return static_cast<ReferenceTarget*>(nullptr); }},
      {"object that is no mesh", [] { return static_cast<ReferenceTarget*>(new NotAMesh()); }},
      {"conversion that answers no mesh", [] { return static_cast<ReferenceTarget*>(new FalseConverter()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain(3);
    SetTarget(0, 1, c.make());
    TargetShape* s = Build(150.0f, 0.5f);
    std::vector<const Mesh*> slots = {&SlotMesh(0), nullptr, &SlotMesh(2)};
    EXPECT_TRUE(SameBits(ShapeVerts(s), Expected(0, 3, 1, 150.0f, 0.5f, slots)));
  }
}

TEST_F(TargetShapeTest, UnusableSingleTargetAtItsEndLeavesTheInput) {
  SetTarget(0, 0, new NotAMesh());
  SetTargetCount(0, 1);
  TargetShape* s = Build(100.0f, 0.0f);
  EXPECT_EQ(s->count, kN);
  EXPECT_TRUE(SameBits(ShapeVerts(s), input->GetMesh().verts));
  EXPECT_EQ(s->sel, input->GetMesh().VertSel());
}

TEST_F(TargetShapeTest, VerticesAWindowTargetLacksFollowTheInput) {
  for (int shortSlot : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "short slot " << shortSlot);
    Chain(2);
    SetTarget(0, shortSlot, MakeTarget(kN - 7, SlotOffset(shortSlot), SlotScale(shortSlot)));
    TargetShape* s = Build(150.0f, 0.5f);
    ASSERT_EQ(s->count, kN);
    EXPECT_TRUE(SameBits(ShapeVerts(s), Expected(0, 2, 1, 150.0f, 0.5f, Slots(2))));
  }
}

TEST_F(TargetShapeTest, FilledSlotWithCountZeroStaysOnTheInput) {
  SetTarget(0, 0, MakeTarget(kN, Point3(5, 5, 5)));
  SetTargetCount(0, 0);
  TargetShape* s = Build(100.0f, 0.5f);
  EXPECT_TRUE(SameValues(ShapeVerts(s), input->GetMesh().verts));
}

TEST_F(TargetShapeTest, StoredCountPastTheSlotsEndsAtTheLastSlot) {
  Chain(kMaxTargets);
  SetTargetCount(0, 40);
  TargetShape* s = Build(4000.0f, 0.5f);
  EXPECT_TRUE(SameValues(ShapeVerts(s), SlotMesh(kMaxTargets - 1).verts));
}

TEST_F(TargetShapeTest, ConvertedTargetsAreDeletedAfterUse) {
  // A procedural target converts to a new mesh object on every read.
  Chain(3);
  Mesh procMesh = SlotMesh(1);
  auto* proc = new ProceduralMesh(procMesh);
  SetTarget(0, 1, proc);
  TargetShape* s = Build(150.0f, 0.5f);
  EXPECT_EQ(proc->conversions, 1);
  EXPECT_EQ(CountedTri::live, 0);
  std::vector<const Mesh*> slots = {&SlotMesh(0), &procMesh, &SlotMesh(2)};
  EXPECT_TRUE(SameBits(ShapeVerts(s), Expected(0, 3, 1, 150.0f, 0.5f, slots)));
  // The single target at its end, converted the same way.
  SetTarget(0, 0, new ProceduralMesh(procMesh));
  SetTargetCount(0, 1);
  s = Build(100.0f, 0.5f);
  EXPECT_EQ(CountedTri::live, 0);
  EXPECT_TRUE(SameBits(ShapeVerts(s), procMesh.verts));
}

TEST_F(TargetShapeTest, ValidityIsNarrowedOnlyByWhatTheShapeRead) {
  Chain(2);
  // Nothing animated: the shape holds for all time.
  Build(150.0f, 0.5f);
  EXPECT_EQ(mod->channels[0].validity, FOREVER);

  // Smoothing animated: it narrows the spline case, not the single target at its end.
  AnimateOn();
  mod->SetSmoothing(0, 1600, 0.9f);
  AnimateOff();
  mod->SetProgression(0, 0, 150.0f);
  mod->channels[0].shape = mod->BuildTargetShape(0, 800, input);
  Interval spline = mod->channels[0].validity;
  EXPECT_TRUE(spline.InInterval(800));
  EXPECT_NE(spline, FOREVER);

  SetTargetCount(0, 1);
  mod->SetProgression(0, 0, 100.0f);
  mod->channels[0].shape = mod->BuildTargetShape(0, 800, input);
  EXPECT_EQ(mod->channels[0].validity, FOREVER);

  // Progression animated narrows every case with a target.
  AnimateOn();
  mod->SetProgression(0, 1600, 50.0f);
  AnimateOff();
  mod->channels[0].shape = mod->BuildTargetShape(0, 800, input);
  EXPECT_TRUE(mod->channels[0].validity.InInterval(800));
  EXPECT_NE(mod->channels[0].validity, FOREVER);
  ResetAnimState();
}

TEST_F(TargetShapeTest, NoTargetLeavesTheValidityAsItWas) {
  mod->channels[0].validity = Interval(160, 320);
  Build(50.0f, 0.5f);
  EXPECT_EQ(mod->channels[0].validity, Interval(160, 320));
}

TEST(ConvertToTriMesh, AnswersTheMeshAndWhetherItIsTemporary) {
  TriObject* tri = MakeTri(6);
  ProceduralMesh proc(tri->GetMesh());
  NotAMesh light;
  FalseConverter liar;
  Forwarding toTri(tri);
  int temporary = 7;

  EXPECT_EQ(ConvertToTriMesh(nullptr, 0, temporary), nullptr);
  EXPECT_EQ(temporary, 0);
  temporary = 7;
  EXPECT_EQ(ConvertToTriMesh(tri, 0, temporary), tri);
  EXPECT_EQ(temporary, 0);
  EXPECT_EQ(ConvertToTriMesh(&toTri, 0, temporary), tri);
  EXPECT_EQ(temporary, 0);
  EXPECT_EQ(ConvertToTriMesh(&light, 0, temporary), nullptr);
  EXPECT_EQ(temporary, 0);
  EXPECT_EQ(ConvertToTriMesh(&liar, 0, temporary), nullptr);
  EXPECT_EQ(temporary, 0);

  TriObject* made = ConvertToTriMesh(&proc, 0, temporary);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(temporary, 1);
  EXPECT_EQ(made->GetMesh(), tri->GetMesh());
  made->DeleteThis();
  EXPECT_EQ(CountedTri::live, 0);
  tri->DeleteThis();
}

}  // namespace
}  // namespace evaltest
