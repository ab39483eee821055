// Messages from the modifier's references: a channel block's change marks that
// channel alone dirty; name and dimension requests are answered and stopped; the
// sub-animatables carry their names.
#include <gtest/gtest.h>

#include "host/ParamDim.h"
#include "ModelFixture.h"

using namespace modeltest;

namespace {

// The tests hand messages straight to the modifier's NotifyRefChanged and read the outcome from
// its return value, the channels' dirty flags or the request passed along.
class Notification : public ModelTest {
 protected:
  // Setup steps can leave flags set, so a test calls this right before the message it measures.
  void ClearDirty() {
    for (ChannelState& ch : mod->channels) ch.dirty = 0;
  }
  // Indexes come out in ascending order, so a test can compare with a literal list and an extra
  // dirty channel fails as surely as a missing one.
  std::vector<int> DirtyChannels() const {
    std::vector<int> d;
    for (int c = 0; c < kMaxChannels; ++c)
      if (mod->channels[c].dirty) d.push_back(c);
    return d;
  }
  RefResult Send(RefTargetHandle from, RefMessage message) {
    PartID part = PART_ALL;
    return mod->NotifyRefChanged(FOREVER, from, part, message);
  }
};

TEST_F(Notification, ChangeOfAChannelBlockMarksOnlyThatChannel) {
  // First, a middle and last channel. The block of channel c is reference c + 1, so 99 asks for
  // reference 100.
  const int channels[] = {0, 7, 99};
  for (int c : channels) {
    SCOPED_TRACE(c);
    ClearDirty();
    EXPECT_EQ(Send(mod->GetReference(c + 1), REFMSG_CHANGE), REF_SUCCEED);
    EXPECT_EQ(DirtyChannels(), std::vector<int>{c});
  }
  // Through the host: a value written to channel 7's block (reference 8).
  ClearDirty();
  mod->channelBlock[7]->SetValue(kChanPercent, 0, 33.0f);
  EXPECT_EQ(DirtyChannels(), std::vector<int>{7});
}

TEST_F(Notification, ChangeOfTheMainBlockOrATargetMarksNothing) {
  TriObject* target = CreateNewTriObject();
  mod->ReplaceReference(TargetRef(3, 0), target, TRUE);
  TriObject* stranger = CreateNewTriObject();
  // The flags are cleared after ReplaceReference, so what attaching the target does to them stays
  // out of the result.
  ClearDirty();
  EXPECT_EQ(Send(mod->mainBlock, REFMSG_CHANGE), REF_SUCCEED);
  EXPECT_EQ(Send(target, REFMSG_CHANGE), REF_SUCCEED);
  EXPECT_EQ(Send(stranger, REFMSG_CHANGE), REF_SUCCEED);
  EXPECT_EQ(Send(nullptr, REFMSG_CHANGE), REF_SUCCEED);
  // The direct calls above bypass the host; this sends the target's change along the host's own
  // route to its dependents.
  target->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  mod->mainBlock->SetValue(kMainRelative, 0, 0);
  EXPECT_TRUE(DirtyChannels().empty());
  // The modifier was never given this object, so the test deletes it itself.
  stranger->DeleteThis();
}

TEST_F(Notification, TopologyChangesAreRefusedOtherMessagesAccepted) {
  ClearDirty();
  EXPECT_EQ(Send(mod->channelBlock[2], REFMSG_IS_OK_TO_CHANGE_TOPOLOGY), REF_FAIL);
  EXPECT_EQ(Send(mod->channelBlock[2], REFMSG_TARGET_DELETED), REF_SUCCEED);
  EXPECT_EQ(Send(mod->channelBlock[2], 0x1234), REF_SUCCEED);
  EXPECT_TRUE(DirtyChannels().empty());
}

struct NameCase {
  int ref;  // reference of the asking block; -1 a block the modifier does not hold
  int index;
  const char* name;
};

// Reference 3 is channel 2's block, so index 0 answers with that channel's name, "Blink". Indexes
// 1 and 2 have fixed labels, and the other indexes tried, -1 included, fall back to "Unknown
// Parameter".
TEST_F(Notification, ParameterNamesByIndex) {
  mod->channelName[2] = "Blink";
  // Built from the modifier's own channel description, so it differs from a held block only in not
  // being a reference: index 2 still has its label, index 0 has no channel to name.
  IParamBlock* stranger = CreateParameterBlock(mod->channelDesc, 33, kChannelBlockVersion);
  const NameCase cases[] = {
      {3, 0, "Blink"},           {3, 1, "--Progression"},     {3, 2, "--Smoothing"},
      {3, 5, "Unknown Parameter"}, {3, 32, "Unknown Parameter"}, {3, -1, "Unknown Parameter"},
      {1, 0, "None"},            {100, 0, "None"},            {100, 1, "--Progression"},
      // No channel name exists for these askers.
      {0, 0, "Unknown Parameter"}, {-1, 0, "Unknown Parameter"}, {-1, 2, "--Smoothing"},
  };
  for (const NameCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.ref) + "/" + std::to_string(k.index));
    // A request left unanswered keeps "unset" and fails the comparison.
    CStr name("unset");
    GetParamName request(name, k.index);
    // The request travels as a pointer inside the part value, and the answer comes back through it
    // into name, so both must live until the call returns.
    PartID part = reinterpret_cast<PartID>(&request);
    RefTargetHandle from = k.ref < 0 ? stranger : mod->GetReference(k.ref);
    EXPECT_EQ(mod->NotifyRefChanged(FOREVER, from, part, REFMSG_GET_PARAM_NAME), REF_STOP);
    EXPECT_EQ(name, k.name);
  }
  stranger->DeleteThis();
}

TEST_F(Notification, ParameterNameFollowsRenamingThroughTheBlock) {
  IParamBlock* b = mod->channelBlock[2];
  EXPECT_EQ(b->GetParamNameOf(0), "None");
  mod->channelName[2] = "Frown";
  EXPECT_EQ(b->GetParamNameOf(0), "Frown");
  EXPECT_EQ(b->GetParamNameOf(1), "--Progression");
  EXPECT_EQ(b->GetParamNameOf(5), "Unknown Parameter");
}

// Index 2, the one labelled "--Smoothing", is the percent one; the rest get the default, even past
// the last parameter. Each index is asked by message and through the block, and both must agree.
TEST_F(Notification, ParameterDimensionsByIndex) {
  const struct {
    int index;
    ParamDimension* dim;
  } cases[] = {{0, defaultDim}, {1, defaultDim}, {2, stdPercentDim}, {5, defaultDim}, {32, defaultDim}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.index);
    GetParamDim request(k.index);
    PartID part = reinterpret_cast<PartID>(&request);
    EXPECT_EQ(mod->NotifyRefChanged(FOREVER, mod->channelBlock[4], part, REFMSG_GET_PARAM_DIM), REF_STOP);
    EXPECT_EQ(request.dim, k.dim);
    EXPECT_EQ(mod->channelBlock[4]->GetParamDimensionOf(k.index), k.dim);
  }
}

TEST_F(Notification, SubAnimNames) {
  EXPECT_EQ(mod->SubAnimName(0), "Parameters");
  EXPECT_EQ(mod->SubAnimName(1), "Channel Parameters");
  EXPECT_EQ(mod->SubAnimName(100), "Channel Parameters");
}

TEST_F(Notification, ChangeNotificationReachesEveryDependentWithTheGeometryPart) {
  // The counts add up over the test: node gets 1 from the modifier's own change and reaches 2 when
  // the block's change passes through.
  Holder* node = Watch(mod);
  Holder* material = Watch(mod->channelBlock[0]);
  NotifyChange(mod);
  EXPECT_EQ(node->Count(REFMSG_CHANGE), 1);
  NotifyChange(mod->channelBlock[0]);
  EXPECT_EQ(material->Count(REFMSG_CHANGE), 1);
  EXPECT_EQ(mod->channels[0].dirty, 1);
  // The block's change propagates through the modifier.
  EXPECT_EQ(node->Count(REFMSG_CHANGE), 2);
}

}  // namespace
