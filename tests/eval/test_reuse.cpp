// Arrays an evaluation writes again rather than makes anew: the output's vertices
// and a spline shape's positions come back to the store of an earlier evaluation
// once nothing else holds it, and never overwrite one that is still held.
#include <gtest/gtest.h>

#include <utility>

#include "EvalFixture.h"
#include "host/AnimState.h"

namespace evaltest {
namespace {

constexpr int kN = 9000;

class Reuse : public EvalTest {
 protected:
  // Channel 0 with two targets and Progression keyed from 30 at 0 to 170 at 4800,
  // so every frame builds a new spline shape.
  void AnimatedChannel() {
    SetTarget(0, 0, MakeTarget(kN, Point3(1.0f, 0.0f, 0.0f)));
    SetTarget(0, 1, MakeTarget(kN, Point3(0.0f, 2.0f, 0.5f), 1.5f));
    SetTargetCount(0, 2);
    mod->SetPercent(0, 0, 100.0f);
    AnimateOn();
    mod->SetProgression(0, 0, 30.0f);
    mod->SetProgression(0, 4800, 170.0f);
    AnimateOff();
    SetMain(kMainNumChannels, 1);
  }
  // What a modifier that never reuses gives at t: a fresh one, same channels.
  std::vector<Point3> Fresh(TriObject* input, TimeValue t) {
    MorphChannelMod* kept = mod;
    mod = new MorphChannelMod();
    AnimatedChannel();
    SetMain(kMainNumChannels, kept->numChannels);
    for (int c = 1; c < kept->numChannels; ++c) {
      mod->SetPercent(c, 0, kept->GetPercent(c, t));
      mod->channelBlock[c]->SetValue(kChanSelectedOnly, 0, kept->GetSelectedOnly(c));
    }
    std::vector<Point3> v = Evaluate(input, t);
    mod->DeleteThis();
    mod = kept;
    return v;
  }
  void TearDown() override {
    EvalTest::TearDown();
    ResetAnimState();
  }
};

TEST_F(Reuse, OutputsAndShapesAlternateBetweenTwoStores) {
  TriObject* input = Input(kN);
  AnimatedChannel();
  std::vector<const Point3*> outputs, shapes;
  std::vector<std::vector<Point3>> results;
  for (TimeValue t : {160, 320, 480, 640, 800, 960}) {
    results.push_back(Evaluate(input, t));
    outputs.push_back(std::as_const(lastOutput).verts.data());
    shapes.push_back(static_cast<const TargetShape*>(mod->channels[0].shape)->verts.data());
  }
  for (std::size_t i = 2; i < outputs.size(); ++i) {
    EXPECT_EQ(outputs[i], outputs[i - 2]) << "evaluation " << i;
    EXPECT_EQ(shapes[i], shapes[i - 1]) << "evaluation " << i;
  }
  const TimeValue times[] = {160, 320, 480, 640, 800, 960};
  for (std::size_t i = 0; i < results.size(); ++i)
    EXPECT_TRUE(SameBits(results[i], Fresh(input, times[i]))) << "at " << times[i];
}

// Whoever keeps an output (a copy of the mesh, a view drawing it) keeps what it saw.
TEST_F(Reuse, AHeldOutputIsNeverWrittenAgain) {
  TriObject* input = Input(kN);
  AnimatedChannel();
  Evaluate(input, 160);
  const Mesh held = lastOutput;
  const std::vector<Point3> seen = held.verts;
  for (TimeValue t : {320, 480, 640, 800}) Evaluate(input, t);
  EXPECT_TRUE(SameBits(held.verts, seen));
  EXPECT_TRUE(SameBits(held.verts, Fresh(input, 160)));
}

// Channels in use without a target keep their shape while the input stands, and
// follow it when its vertices or its selection change.
TEST_F(Reuse, ChannelsWithoutTargetsFollowTheInputWithoutRebuildingEachFrame) {
  TriObject* input = Input(kN, {4, 5, 6});
  AnimatedChannel();
  SetMain(kMainNumChannels, 5);
  for (int c = 1; c < 5; ++c) {
    mod->SetPercent(c, 0, 20.0f * static_cast<float>(c));
    mod->channelBlock[c]->SetValue(kChanSelectedOnly, 0, c % 2);
  }
  auto shapes = [&] {
    std::vector<const TargetShape*> s;
    for (int c = 1; c < 5; ++c) s.push_back(mod->channels[c].shape);
    return s;
  };
  std::vector<Point3> first = Evaluate(input, 160);
  const std::vector<const TargetShape*> kept = shapes();
  std::vector<Point3> second = Evaluate(input, 320);
  EXPECT_EQ(shapes(), kept);
  EXPECT_TRUE(SameBits(second, Fresh(input, 320)));
  EXPECT_TRUE(SameBits(first, Fresh(input, 160)));

  // New input vertices and then a new selection: every such channel takes them.
  input->GetMesh().setVert(9, Point3(7.0f, 7.0f, 7.0f));
  Evaluate(input, 320);
  for (int c = 1; c < 5; ++c) {
    const TargetShape& s = *mod->channels[c].shape;
    EXPECT_EQ(s.verts[9], Point3(7.0f, 7.0f, 7.0f)) << "channel " << c;
  }
  input->GetMesh().VertSel().Set(8000);
  Evaluate(input, 320);
  for (int c = 1; c < 5; ++c) {
    EXPECT_EQ(mod->channels[c].shape->sel, input->GetMesh().VertSel()) << "channel " << c;
    EXPECT_EQ(mod->vertexMask[c].NumberSet(), c % 2 ? 4 : kN) << "channel " << c;
  }
}

// Keying or setting one channel marks that channel alone: every other shape, spline
// or target, stays the one built before.
TEST_F(Reuse, KeyingOneChannelRebuildsNoOtherShape) {
  TriObject* input = Input(kN);
  AnimatedChannel();
  for (int c = 1; c < 4; ++c) {
    SetTarget(c, 0, MakeTarget(kN, Point3(0.5f * static_cast<float>(c), 0.0f, 0.0f)));
    SetTargetCount(c, 1);
    mod->SetPercent(c, 0, 25.0f);
  }
  mod->SetProgression(2, 0, 40.0f);  // a spline shape
  SetMain(kMainNumChannels, 4);
  Evaluate(input, 160);
  // Copies of the shapes' positions: a rebuilt shape has positions of its own.
  std::vector<SharedArray<Point3>> before;
  for (int c = 0; c < 4; ++c) before.push_back(mod->channels[c].shape->verts);
  AnimateOn();
  mod->SetPercent(3, 800, 90.0f);
  AnimateOff();
  mod->SetPercent(1, 0, 60.0f);
  Evaluate(input, 160);
  for (int c : {0, 2})
    EXPECT_TRUE(mod->channels[c].shape->verts.SharesStore(before[static_cast<std::size_t>(c)])) << "channel " << c;
}

}  // namespace
}  // namespace evaltest
