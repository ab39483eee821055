// The channel model: defaults of a new modifier, the Percent limits and the
// Progression clamp of the accessors, the reference and sub-animatable tables,
// resetting a channel, and which setters tell the host to evaluate again.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "host/AnimState.h"
#include "ModelFixture.h"

using namespace modeltest;

namespace {

// The empty subclass gives these tests a suite name of their own. A fresh modifier is built for
// each test, so a test may leave it with changed blocks or counts and the next one still starts
// from the defaults.
class ChannelModel : public ModelTest {};

TEST_F(ChannelModel, NewModifierHasTheDefaultsOfEveryBlockAndName) {
  EXPECT_EQ(mod->numChannels, 3);
  EXPECT_EQ(mod->NumSubs(), 4);
  // One main block, 100 channel blocks and 100 times 25 target slots: 1 + 100 + 2500 = 2601. The
  // count covers all the tables, whatever numChannels says, while NumSubs above follows the 3
  // channels in use plus the main block.
  EXPECT_EQ(mod->NumRefs(), 2601);
  ASSERT_NE(mod->mainBlock, nullptr);
  EXPECT_EQ(IntAt(mod->mainBlock, kMainNumChannels), 3);
  EXPECT_EQ(IntAt(mod->mainBlock, kMainRelative), 1);
  EXPECT_EQ(IntAt(mod->mainBlock, kMainUseOrigin), 0);
  EXPECT_EQ(IntAt(mod->mainBlock, kMainOverrideLimits), 0);
  EXPECT_EQ(mod->mainBlock->NumParams(), 4);
  for (int c = 0; c < kMaxChannels; ++c) {
    SCOPED_TRACE(c);
    IParamBlock* b = mod->channelBlock[c];
    ASSERT_NE(b, nullptr);
    // Seven settings up to the target count, 25 material ids and the Set Keys mark make 33.
    // Literal numbers are used here and for the version, so a changed constant in the model fails
    // the test instead of moving the expectation with it.
    EXPECT_EQ(b->NumParams(), 33);
    EXPECT_EQ(b->GetVersion(), 112u);
    EXPECT_EQ(FloatAt(b, kChanPercent), 0.0f);
    EXPECT_EQ(FloatAt(b, kChanProgression), 100.0f);
    EXPECT_EQ(FloatAt(b, kChanSmoothing), 0.0f);
    EXPECT_EQ(IntAt(b, kChanSelectedOnly), 0);
    EXPECT_EQ(FloatAt(b, kChanMin), 0.0f);
    EXPECT_EQ(FloatAt(b, kChanMax), 100.0f);
    EXPECT_EQ(IntAt(b, kChanTargetCount), 0);
    for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(IntAt(b, kChanTargetMtlId + t), 0);
    EXPECT_EQ(IntAt(b, kChanKeySelected), 0);
    for (int p = 0; p < 33; ++p) {
      // The animatable parameters must be the first ones of the block, ending with Smoothing.
      // Comparing with 0 turns the BOOL into a bool, so any nonzero answer matches the condition
      // on the right.
      EXPECT_EQ(b->IsAnimatable(p) != 0, p <= kChanSmoothing) << "parameter " << p;
      EXPECT_EQ(b->GetController(p), nullptr) << "parameter " << p;
    }
    EXPECT_EQ(b->GetParameterType(kChanSelectedOnly), TYPE_BOOL);
    EXPECT_EQ(b->GetParameterType(kChanMax), TYPE_FLOAT);
    EXPECT_EQ(b->GetParameterType(kChanTargetCount), TYPE_INT);
    EXPECT_EQ(b->GetParameterType(kChanKeySelected), TYPE_INT);
    EXPECT_EQ(mod->channelName[c], "None");
    for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(mod->targetName[c][t], "No Target");
    EXPECT_EQ(mod->channels[c].dirty, 1);
    // An empty validity holds at no time, so together with the dirty mark a new channel offers no
    // result that could be taken as current.
    EXPECT_TRUE(mod->channels[c].validity.Empty());
    EXPECT_EQ(mod->channels[c].shape, nullptr);
  }
  // Blocks are distinct objects.
  EXPECT_NE(mod->channelBlock[0], mod->channelBlock[1]);
  EXPECT_EQ(mod->keyPercent, 1);
  EXPECT_EQ(mod->keyAllWithTargets, 1);
  EXPECT_EQ(mod->saveAllWithData, 1);
  EXPECT_EQ(mod->importEntire, 1);
  EXPECT_EQ(mod->nameEditIdle, 1);
  EXPECT_EQ(mod->resultMesh, nullptr);
}

// One row of the limits table: the two limits, the Percent put into the block, the override
// switch, and what GetPercent must answer.
struct PercentCase {
  const char* what;
  float min, max, stored;
  int overrideLimits;
  float read;
};

// gtest accepts only letters, digits and underscores in the name of a parameterized test, so other
// characters become underscores: "above, overridden" turns into "above__overridden". The rows must
// still differ after this, since names have to be unique.
std::string PercentCaseName(const ::testing::TestParamInfo<PercentCase>& param) {
  std::string s = param.param.what;
  // The cast matters because isalnum is undefined for a negative char.
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

class PercentLimits : public ModelTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentLimits, ReadsLimitedUnlessOverridden) {
  const PercentCase& k = GetParam();
  const int c = 42;
  const TimeValue t = 800;
  mod->SetMinPercent(c, k.min);
  mod->SetMaxPercent(c, k.max);
  // The limits are already in place when the value is set, yet the block must keep it unlimited.
  // Limiting therefore belongs to the read, and changing the limits or the switch later brings the
  // stored value back.
  mod->SetPercent(c, t, k.stored);
  // The switch is a parameter of the main block, not of the channel's own block.
  mod->mainBlock->SetValue(kMainOverrideLimits, 0, k.overrideLimits);
  EXPECT_EQ(mod->GetPercent(c, t), k.read);
  // The block keeps what was stored.
  EXPECT_EQ(FloatAt(mod->channelBlock[c], kChanPercent, t), k.stored);
}

// The crossed limits fix the order of the clamp. With min 50 and max 20, a stored 30 is first
// lowered to 20 and then raised to 50; the other order would end at 20.
INSTANTIATE_TEST_SUITE_P(Model, PercentLimits,
                         ::testing::Values(PercentCase{"above max", 0, 100, 150, 0, 100},
                                           PercentCase{"below min", 0, 100, -20, 0, 0},
                                           PercentCase{"inside", 0, 100, 37.5f, 0, 37.5f},
                                           PercentCase{"above, overridden", 0, 100, 150, 1, 150},
                                           PercentCase{"below, overridden", 0, 100, -20, 1, -20},
                                           PercentCase{"min above max: min wins", 50, 20, 30, 0, 50},
                                           PercentCase{"min above max, value above both", 50, 20, 70, 0, 50},
                                           PercentCase{"narrow limits", 10, 90, 95, 0, 90}),
                         PercentCaseName);

TEST_F(ChannelModel, PercentValidityFollowsThePercentControllerOnly) {
  Control* ctrl = KeyedController({{0, 0.0f}, {1600, 80.0f}});
  ASSERT_NE(ctrl, nullptr);
  mod->channelBlock[5]->SetController(kChanPercent, ctrl, FALSE);
  Interval valid = FOREVER;
  float v = mod->GetPercent(5, 800, valid);
  // Time 800 lies between the keys at 0 and 1600. The test asks only for a value strictly between
  // the two key values, because the exact one depends on the tangents of the Bezier keys.
  EXPECT_GT(v, 0.0f);
  EXPECT_LT(v, 80.0f);
  // The interval goes in as FOREVER and must come back narrowed by the keyed controller, still
  // containing the time asked for. An interval left at FOREVER would let a caller keep an animated
  // value for all times.
  EXPECT_FALSE(valid == FOREVER);
  EXPECT_TRUE(valid.InInterval(800));
}

struct ProgressionCase {
  float stored;
  int targets;
  float read;
};

class ProgressionClamp : public ModelTest, public ::testing::WithParamInterface<ProgressionCase> {};

TEST_P(ProgressionClamp, ClampsToTheTargetsInUse) {
  const ProgressionCase& k = GetParam();
  mod->SetProgression(9, 0, k.stored);
  // The count is written after the progression, so the upper bound has to come from the count at
  // the time of reading. The stored value is not cut down and can be read in full once enough
  // targets are in use.
  mod->channelBlock[9]->SetValue(kChanTargetCount, 0, k.targets);
  EXPECT_EQ(mod->GetProgression(9, 0), k.read);
  EXPECT_EQ(FloatAt(mod->channelBlock[9], kChanProgression), k.stored);
}

// The readable range is 0 to 100 per target in use: 250 with 2 targets reads 200, and 2600 with 25
// reads 2500. With no targets the range shrinks to 0, so even the default of 100 reads 0.
INSTANTIATE_TEST_SUITE_P(Model, ProgressionClamp,
                         ::testing::Values(ProgressionCase{-5, 2, 0}, ProgressionCase{250, 2, 200},
                                           ProgressionCase{150, 2, 150}, ProgressionCase{100, 0, 0},
                                           ProgressionCase{-5, 0, 0}, ProgressionCase{2500, 25, 2500},
                                           ProgressionCase{2600, 25, 2500}));

TEST_F(ChannelModel, SmoothingAndSettingsReadAsStored) {
  mod->SetSmoothing(1, 0, 7.5f);
  EXPECT_EQ(mod->GetSmoothing(1, 0), 7.5f);
  mod->SetSelectedOnly(1, 1);
  EXPECT_EQ(mod->GetSelectedOnly(1), 1);
  mod->channelBlock[1]->SetValue(kChanTargetCount, 0, 4);
  EXPECT_EQ(mod->GetTargetCount(1), 4);
  mod->SetKeySelected(1, 1);
  EXPECT_EQ(mod->GetKeySelected(1), 1);
  // Other channels are untouched.
  EXPECT_EQ(mod->GetSmoothing(2, 0), 0.0f);
  EXPECT_EQ(mod->GetSelectedOnly(2), 0);
  EXPECT_EQ(mod->GetKeySelected(2), 0);
}

struct RefCase {
  int index;
  int channel;  // -1: not a target slot
  int slot;
};

// Index 0 is the main block, channel c's block is at 1 + c, and target t of channel c is at 101 +
// 25 * c + t. For example, channel 49, target 24 gives 101 + 1225 + 24 = 1350.
TEST_F(ChannelModel, ReferenceTableNamesTheMemberOfEachIndex) {
  EXPECT_EQ(mod->GetReference(0), mod->mainBlock);
  EXPECT_EQ(mod->GetReference(1), mod->channelBlock[0]);
  EXPECT_EQ(mod->GetReference(100), mod->channelBlock[99]);
  // The rows sit on the borders where an index slip would show: the first and last slot of a
  // channel, the first slot of the next one, and the very last index.
  const RefCase slots[] = {{101, 0, 0}, {125, 0, 24}, {126, 1, 0}, {2600, 99, 24}, {1350, 49, 24}, {1351, 50, 0}};
  for (const RefCase& k : slots) {
    SCOPED_TRACE(k.index);
    TriObject* target = CreateNewTriObject();
    mod->ReplaceReference(k.index, target, TRUE);
    EXPECT_EQ(mod->channels[k.channel].target[k.slot], target);
    EXPECT_EQ(mod->GetReference(k.index), target);
    EXPECT_EQ(mod->FindRef(target), k.index);
    EXPECT_EQ(TargetRef(k.channel, k.slot), k.index);
    // Only that slot holds it.
    int holding = 0;
    // Scanning all the slots catches a wrong index calculation that fills a second slot as well as
    // the expected one.
    for (int c = 0; c < kMaxChannels; ++c)
      for (int t = 0; t < kMaxTargets; ++t) holding += mod->channels[c].target[t] == target ? 1 : 0;
    EXPECT_EQ(holding, 1);
    mod->DeleteReference(k.index);
    EXPECT_EQ(mod->channels[k.channel].target[k.slot], nullptr);
  }
  // A block set through the table lands in its member.
  IParamBlock* fresh = CreateParameterBlock(mod->channelDesc, 33, kChannelBlockVersion);
  mod->ReplaceReference(100, fresh, TRUE);
  EXPECT_EQ(mod->channelBlock[99], fresh);
}

TEST_F(ChannelModel, SubAnimatablesAreTheMainBlockAndTheChannelsInUse) {
  const int counts[] = {0, 1, 3, 100};
  for (int n : counts) {
    SCOPED_TRACE(n);
    // The member is set directly and the main block's count is left alone, so it is numChannels
    // that decides the number of sub-animatables. The values cover none, one, the default and the
    // full table.
    mod->numChannels = n;
    ASSERT_EQ(mod->NumSubs(), n + 1);
    EXPECT_EQ(mod->SubAnim(0), mod->mainBlock);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(mod->SubAnim(i), mod->channelBlock[i - 1]);
  }
}

// The count is held to 0 through 100 before the main block is added: 250 gives 100 + 1, and -4
// gives 0 + 1.
TEST_F(ChannelModel, ChannelCountBeyondTheTablesNeverWalksPastThem) {
  mod->numChannels = 250;
  EXPECT_EQ(mod->NumSubs(), 101);
  mod->numChannels = -4;
  EXPECT_EQ(mod->NumSubs(), 1);
}

TEST_F(ChannelModel, ResetChannelRestoresDefaultsAndDropsTheOldBlock) {
  const int c = 7;
  IParamBlock* old = mod->channelBlock[c];
  Control* percent = KeyedController({{0, 10.0f}, {3200, 90.0f}});
  ASSERT_NE(percent, nullptr);
  old->SetController(kChanPercent, percent, FALSE);
  // The watcher's own reference keeps the controller alive when the old block goes. Its address
  // therefore stays taken, and the pointer comparisons after the reset cannot match some newer
  // controller.
  Holder* percentWatcher = Watch(percent);
  Holder* blockHolder = Watch(old);  // e.g. a morph material
  old->SetValue(kChanMin, 0, 12.0f);
  old->SetValue(kChanMax, 0, 80.0f);
  old->SetValue(kChanProgression, 0, 170.0f);
  old->SetValue(kChanSmoothing, 0, 0.5f);
  old->SetValue(kChanSelectedOnly, 0, 1);
  old->SetValue(kChanTargetCount, 0, 2);
  old->SetValue(kChanKeySelected, 0, 1);
  for (int t = 0; t < kMaxTargets; ++t) old->SetValue(kChanTargetMtlId + t, 0, t + 1);
  TriObject* a = CreateNewTriObject();
  TriObject* b = CreateNewTriObject();
  mod->ReplaceReference(TargetRef(c, 0), a, TRUE);
  mod->ReplaceReference(TargetRef(c, 1), b, TRUE);
  mod->channelName[c] = "Smile";
  mod->targetName[c][0] = "Smile A";
  mod->targetName[c][1] = "Smile B";

  // The reset deletes the old block, so old must not be used from here on; what became of it is
  // read from blockHolder.
  mod->ResetChannel(c);

  IParamBlock* fresh = mod->channelBlock[c];
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(mod->GetReference(c + 1), fresh);
  EXPECT_EQ(blockHolder->Count(REFMSG_TARGET_DELETED), 1);
  EXPECT_EQ(blockHolder->held, nullptr) << "every holder of the old block lets go of it";
  EXPECT_EQ(fresh->GetVersion(), 112u);
  EXPECT_EQ(fresh->NumParams(), 33);
  EXPECT_EQ(fresh->GetController(kChanPercent), nullptr);
  // Time 3200 is where the old controller had its key of 90, so leftover animation would show
  // here.
  EXPECT_EQ(FloatAt(fresh, kChanPercent, 3200), 0.0f);
  EXPECT_EQ(FloatAt(fresh, kChanMin), 0.0f);
  EXPECT_EQ(FloatAt(fresh, kChanMax), 100.0f);
  EXPECT_EQ(FloatAt(fresh, kChanProgression), 100.0f);
  EXPECT_EQ(FloatAt(fresh, kChanSmoothing), 0.0f);
  EXPECT_EQ(IntAt(fresh, kChanSelectedOnly), 0);
  EXPECT_EQ(IntAt(fresh, kChanTargetCount), 0);
  EXPECT_EQ(IntAt(fresh, kChanKeySelected), 0);
  for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(IntAt(fresh, kChanTargetMtlId + t), 0);
  // The old block's controller is no longer anywhere in the modifier.
  for (int ch = 0; ch < kMaxChannels; ++ch)
    for (int p = 0; p < 3; ++p) EXPECT_NE(mod->channelBlock[ch]->GetController(p), percent);
  EXPECT_EQ(percentWatcher->held, percent);
  // Names and targets stay as they were.
  EXPECT_EQ(mod->channelName[c], "Smile");
  EXPECT_EQ(mod->targetName[c][0], "Smile A");
  EXPECT_EQ(mod->targetName[c][1], "Smile B");
  // The targets stay in their slots although the fresh block's target count is 0. A filled slot
  // therefore does not mean that the count covers it.
  EXPECT_EQ(mod->channels[c].target[0], a);
  EXPECT_EQ(mod->channels[c].target[1], b);
  // Neighbouring channels keep their blocks.
  EXPECT_EQ(IntAt(mod->channelBlock[c + 1], kChanTargetCount), 0);
}

// Every setter but the Set Keys mark tells the modifier's dependents that its
// result changed; the mark tells them nothing and marks nothing dirty.
TEST_F(ChannelModel, EverySetterButTheKeyMarkAsksForEvaluation) {
  // The lambdas in the table capture nothing, so each converts to this plain function pointer. The
  // values they set differ from the channel defaults, which makes each call a real change.
  struct Setter {
    const char* name;
    void (*set)(MorphChannelMod*, int);
  };
  const Setter setters[] = {
      {"SetPercent", [](MorphChannelMod* m, int c) { m->SetPercent(c, 0, 25.0f); }},
      {"SetProgression", [](MorphChannelMod* m, int c) { m->SetProgression(c, 0, 150.0f); }},
      {"SetSmoothing", [](MorphChannelMod* m, int c) { m->SetSmoothing(c, 0, 0.5f); }},
      {"SetMinPercent", [](MorphChannelMod* m, int c) { m->SetMinPercent(c, 5.0f); }},
      {"SetMaxPercent", [](MorphChannelMod* m, int c) { m->SetMaxPercent(c, 95.0f); }},
      {"SetSelectedOnly", [](MorphChannelMod* m, int c) { m->SetSelectedOnly(c, 1); }},
  };
  Holder* node = Watch(mod);
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.name);
    // Clearing first makes the count belong to this setter alone. At least one message is asked
    // for, since a setter may cause more than one.
    node->messages.clear();
    s.set(mod, 2);
    EXPECT_GE(node->Count(REFMSG_CHANGE), 1);
  }
  // A new channel starts dirty, so the flag is cleared by hand; otherwise the check after the call
  // could not tell whether the setter had touched it.
  mod->channels[4].dirty = 0;
  node->messages.clear();
  mod->SetKeySelected(4, 1);
  // No message of any kind may arrive. The mark is stored in the channel's block, whose changes
  // otherwise reach the modifier, so the setter has to hold them back for this one write and let
  // them through again afterwards.
  EXPECT_TRUE(node->messages.empty());
  EXPECT_EQ(mod->channels[4].dirty, 0);
  EXPECT_EQ(mod->GetKeySelected(4), 1);
  // Afterwards the block's changes reach the modifier again.
  mod->SetPercent(4, 0, 10.0f);
  EXPECT_EQ(mod->channels[4].dirty, 1);
  EXPECT_GE(node->Count(REFMSG_CHANGE), 1);
}

TEST_F(ChannelModel, SetPercentWhileAnimatingMakesKeys) {
  AnimateOn();
  mod->SetPercent(0, 1600, 60.0f);
  // Animating is a global state, so it is switched off before the first ASSERT, which would leave
  // the test at once and pass the state on to later tests.
  AnimateOff();
  Control* ctrl = mod->channelBlock[0]->GetController(kChanPercent);
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ControllerValue(ctrl, 1600), 60.0f);
  // The first key must not spread its value over the whole time line: at time 0 the channel still
  // reads the 0 it had before.
  EXPECT_EQ(ControllerValue(ctrl, 0), 0.0f);
}

}  // namespace
