// Pressing Keys: keys on the chosen values of the channels in scope at the current
// time, new controllers of the default key type, the rest keys at the animation
// start, the limited Percent, one undo step, and the animate mode left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeysFixture.h"
#include "app/scene/Primitives.h"
#include "host/AnimState.h"
#include "host/ClassDesc.h"
#include "host/KeyedFloatControl.h"
#include "keys/KeyTypes.h"

namespace {

using keystest::KeysTest;
using keystest::KeyView;
using keystest::kFrame;

using CreateKeys = KeysTest;

// The Percent is a plain 50 before the press. Afterwards it is a curve, with the rest value 0 at
// the start and 50 at frame 30.
TEST_F(CreateKeys, FirstKeyOnAnUnanimatedPercentMakesABezierWithTheRestKeyAtTheStart) {
  GiveTargets(0, 1, "t");
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 50.0f);
  Open();
  // Times are in ticks, 160 to a frame here, so frame 30 is 4800.
  app.SetTime(30 * kFrame);
  PressKeys();
  Control* ctrl = Ctrl(0, kChanPercent);
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->ClassID(), BEZIER_FLOAT_CLASS_ID);
  std::vector<KeyView> keys = Keys(0, kChanPercent);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].time, 0);
  EXPECT_EQ(keys[0].val, 0.0f);
  EXPECT_EQ(keys[1].time, 30 * kFrame);
  EXPECT_EQ(keys[1].val, 50.0f);
  // Flags of 0 mean type 0 in both tangent fields; the start key takes the same defaults as the
  // value key.
  for (const KeyView& k : keys) {
    EXPECT_EQ(k.flags, 0u) << "smooth in and out by default";
    EXPECT_EQ(k.intan, 0.0f);
    EXPECT_EQ(k.outtan, 0.0f);
  }
  // Read through the modifier, which must now follow the controller: the start gives 0, no longer
  // the constant 50.
  EXPECT_EQ(mod->GetPercent(0, 30 * kFrame), 50.0f);
  EXPECT_EQ(mod->GetPercent(0, 0), 0.0f);
  EXPECT_EQ(Ctrl(0, kChanProgression), nullptr) << "only Percent is keyed by default";
  EXPECT_EQ(Ctrl(0, kChanSmoothing), nullptr);
}

// Each value has its own rest: Progression rests at 100, the other two at 0.
TEST_F(CreateKeys, RestValuesOfTheThreeValues) {
  struct Case {
    int which;
    float value;
    float rest;
  };
  for (Case c : {Case{kChanPercent, 40.0f, 0.0f}, Case{kChanProgression, 150.0f, 100.0f},
                 Case{kChanSmoothing, 0.5f, 0.0f}}) {
    SCOPED_TRACE(c.which);
    // A new modifier each round, so a controller made for one value cannot satisfy the check for
    // the next.
    mod = new MorphChannelMod();
    app.AddModifier(node, mod);
    GiveTargets(0, 2, "t");
    mod->channelBlock[0]->SetValue(c.which, 0, c.value);
    // Exactly one of the three switches is on, and the loop after the press checks that the other
    // two values stay without a controller.
    mod->keyPercent = c.which == kChanPercent;
    mod->keyProgression = c.which == kChanProgression;
    mod->keySmoothing = c.which == kChanSmoothing;
    Open();
    app.SetTime(20 * kFrame);
    PressKeys();
    for (int other : {kChanPercent, kChanProgression, kChanSmoothing})
      EXPECT_EQ(Ctrl(0, other) != nullptr, other == c.which) << other;
    std::vector<KeyView> keys = Keys(0, c.which);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, 0);
    EXPECT_EQ(keys[0].val, c.rest);
    EXPECT_EQ(keys[1].time, 20 * kFrame);
    EXPECT_EQ(keys[1].val, c.value);
    Close();
  }
}

// Percent is keyed by default, so only the other two switches are turned on.
TEST_F(CreateKeys, AllThreeValuesOfAChannelInOnePress) {
  GiveTargets(0, 2, "t");
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 40.0f);
  mod->channelBlock[0]->SetValue(kChanProgression, 0, 120.0f);
  mod->channelBlock[0]->SetValue(kChanSmoothing, 0, 0.25f);
  mod->keyProgression = 1;
  mod->keySmoothing = 1;
  Open();
  app.SetTime(10 * kFrame);
  PressKeys();
  EXPECT_EQ(Keys(0, kChanPercent).size(), 2u);
  EXPECT_EQ(Keys(0, kChanProgression).size(), 2u);
  EXPECT_EQ(Keys(0, kChanSmoothing).size(), 2u);
  EXPECT_EQ(theHold.NumUndoSteps(), 1) << "one step for every key of the press";
}

// Keying where a key already is replaces it with the value now shown and the
// tangent types now chosen; the key count stays.
TEST_F(CreateKeys, AtAnExistingKeyReplacesItsValueAndTangentTypes) {
  GiveTargets(0, 1, "t");
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 80.0f);
  Open();
  app.SetTime(30 * kFrame);
  PressKeys();
  ASSERT_EQ(Keys(0, kChanPercent).size(), 2u);
  // Changed between two presses at the same time, so the second one has a different value and
  // different tangents to write. The stored 80 now shows as 60, the lower of value and maximum.
  mod->SetMaxPercent(0, 60.0f);
  mod->keyInType = BEZKEY_FAST;
  mod->keyOutType = BEZKEY_SLOW;
  PressKeys();
  std::vector<KeyView> keys = Keys(0, kChanPercent);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].time, 30 * kFrame);
  EXPECT_EQ(keys[1].val, 60.0f) << "the limited Percent replaces the stored 80";
  EXPECT_EQ(GetInTanType(keys[1].flags), BEZKEY_FAST);
  EXPECT_EQ(GetOutTanType(keys[1].flags), BEZKEY_SLOW);
  EXPECT_EQ(keys[0].flags, 0u) << "the start key is not touched again";
  EXPECT_EQ(keys[0].val, 0.0f);
}

// A controller with keys elsewhere gets the value key and, only when the start
// has none, the rest key; its own keys stay.
TEST_F(CreateKeys, AnAnimatedValueGetsTheKeysItLacks) {
  // The times before the press, the time keyed, and the times expected after it. Keying at time 0
  // with a key only at frame 60 gives two keys, since the value key already fills the start.
  // Keying at frame 60 itself replaces that key and adds the rest key.
  struct Case {
    const char* name;
    std::vector<TimeValue> existing;
    TimeValue t;
    std::vector<TimeValue> after;
  };
  const Case cases[] = {
      {"start already keyed", {0, 60 * kFrame}, 30 * kFrame, {0, 30 * kFrame, 60 * kFrame}},
      {"start not keyed", {60 * kFrame}, 30 * kFrame, {0, 30 * kFrame, 60 * kFrame}},
      {"keying at the start", {60 * kFrame}, 0, {0, 60 * kFrame}},
      {"at the existing key", {60 * kFrame}, 60 * kFrame, {0, 60 * kFrame}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mod = new MorphChannelMod();
    app.AddModifier(node, mod);
    GiveTargets(0, 1, "t");
    auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, BEZIER_FLOAT_CLASS_ID));
    ASSERT_NE(ctrl, nullptr);
    for (TimeValue t : c.existing) {
      IBezFloatKey k;
      k.time = t;
      // Every existing key holds 70, so the curve is flat and the value shown is 70 at whichever
      // time is keyed.
      k.val = 70.0f;
      GetKeyControlInterface(ctrl)->AppendKey(&k);
    }
    mod->channelBlock[0]->SetController(kChanPercent, ctrl);
    Open();
    app.SetTime(c.t);
    PressKeys();
    std::vector<TimeValue> times;
    for (const KeyView& k : Keys(0, kChanPercent)) times.push_back(k.time);
    EXPECT_EQ(times, c.after);
    // The value has to be read before the rest key goes in. With a single key at frame 60, frame
    // 30 shows 70; a 0 at the start would already bend the curve there.
    EXPECT_EQ(mod->GetPercent(0, c.t), 70.0f) << "the keyed value is the one shown";
    Close();
  }
}

// Keying at the animation start where no key is gives one key there, holding the
// value, not a value key and a rest key at the same time.
TEST_F(CreateKeys, AtTheAnimationStartOneKeyHoldsTheValue) {
  // The second start is not zero, so a comparison with time 0 in place of the range's start would
  // yield two keys here.
  for (TimeValue start : {0, 10 * kFrame}) {
    SCOPED_TRACE(start);
    mod = new MorphChannelMod();
    app.AddModifier(node, mod);
    GiveTargets(0, 1, "t");
    mod->channelBlock[0]->SetValue(kChanPercent, 0, 45.0f);
    // The range is shared by the whole application and not by one modifier, so each round sets its
    // own before keying.
    SetAnimRange(Interval(start, 100 * kFrame));
    Open();
    app.SetTime(start);
    PressKeys();
    std::vector<KeyView> keys = Keys(0, kChanPercent);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].time, start);
    EXPECT_EQ(keys[0].val, 45.0f);
    // With one key the curve is constant, so the value holds fifty frames on.
    EXPECT_EQ(mod->GetPercent(0, start + 50 * kFrame), 45.0f);
    Close();
  }
}

TEST_F(CreateKeys, TheRestKeyGoesToTheAnimationStartNotToZero) {
  GiveTargets(0, 1, "t");
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 30.0f);
  // The range starts before zero, at -3200 ticks. Keys are read in time order, so the rest key
  // comes first, and the count of two rules out another one at time 0.
  SetAnimRange(Interval(-20 * kFrame, 100 * kFrame));
  Open();
  app.SetTime(40 * kFrame);
  PressKeys();
  std::vector<KeyView> keys = Keys(0, kChanPercent);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].time, -20 * kFrame);
  EXPECT_EQ(keys[0].val, 0.0f);
  EXPECT_EQ(keys[1].time, 40 * kFrame);
}

// Which channels each scope keys: channel 0 has targets and is marked, 1 has
// targets, 2 is marked without targets, 3 has neither, 4 has targets; 6 has
// targets and is marked but lies beyond the five channels in use.
struct ScopeCase {
  const char* name;
  int allWithTargets, currentOnly, selectedOnly;
  // In ascending order, because Keyed scans the channels from 0 upward.
  std::vector<int> keyed;
};

// KeysTest already brings the testing::Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class CreateKeysScope : public KeysTest, public testing::WithParamInterface<ScopeCase> {};

TEST_P(CreateKeysScope, KeysTheChannelsOfItsScope) {
  const ScopeCase& c = GetParam();
  // The count is held in the modifier and in its main block; both are set so that they agree on
  // five.
  mod->numChannels = 5;
  mod->mainBlock->SetValue(kMainNumChannels, 0, 5);
  for (int ch : {0, 1, 4, 6}) GiveTargets(ch, 1, "t");
  for (int ch : {0, 2, 6}) mod->SetKeySelected(ch, 1);
  // Channel 1 has targets but no mark, which sets the current-channel result apart from the
  // marked-channel one.
  mod->currentChannel = 1;
  mod->keyAllWithTargets = c.allWithTargets;
  mod->keyCurrentOnly = c.currentOnly;
  mod->keySelectedOnly = c.selectedOnly;
  Open();
  app.SetTime(5 * kFrame);
  PressKeys();
  EXPECT_EQ(Keyed(kChanPercent), c.keyed);
  EXPECT_EQ(BoxesShown(), 0);
}

// The last row is the union of the first and third, {0, 1, 4} and {0, 2}; channel 0 is in both and
// listed once. No scope at all keys nothing and raises no message.
INSTANTIATE_TEST_SUITE_P(
    Scopes, CreateKeysScope,
    testing::Values(ScopeCase{"AllChannelsWithTargets", 1, 0, 0, {0, 1, 4}},
                    ScopeCase{"CurrentChannelOnly", 0, 1, 0, {1}},
                    ScopeCase{"SelectedChannelsWithOrWithoutTargets", 0, 0, 1, {0, 2}},
                    ScopeCase{"NoScope", 0, 0, 0, {}},
                    ScopeCase{"ScopesAddUp", 1, 0, 1, {0, 1, 2, 4}}),
    [](const testing::TestParamInfo<ScopeCase>& p) { return std::string(p.param.name); });

// Channel 0 has a target, so a press that fell back to other channels would show up in the empty
// Keyed list. The press still leaves its undo step.
TEST_F(CreateKeys, CurrentChannelOnlyOnAnEmptyChannelSaysSoAndKeysNothing) {
  GiveTargets(0, 1, "t");
  mod->currentChannel = 2;
  mod->keyAllWithTargets = 0;
  mod->keyCurrentOnly = 1;
  Open();
  app.SetTime(5 * kFrame);
  PressKeys();
  ASSERT_EQ(BoxesShown(), 1);
  const UserAgent::MessageBoxShown& box = UserAgent::MessageBoxes()[0];
  EXPECT_EQ(box.text, "Selected channel does not contain a target");
  EXPECT_EQ(box.caption, "Set Key Error");
  // The mask keeps only the button choice, so an icon flag in the type would not matter here.
  EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(Keyed(kChanPercent), std::vector<int>{});
  EXPECT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.UndoName(), "Create Keyframe");
  EXPECT_EQ(theHold.Holding(), 0) << "the step is closed after the message";
}

// With limits of -10 and 100, a stored 150 is keyed as 100 and -30 as -10; with the override on,
// both are keyed as stored.
TEST_F(CreateKeys, PercentKeysAreLimitedUnlessOverrideLimitsIsOn) {
  struct Case {
    int overrideOn;
    float stored;
    float keyed;
  };
  for (Case c : {Case{0, 150.0f, 100.0f}, Case{1, 150.0f, 150.0f}, Case{0, -30.0f, -10.0f},
                 Case{1, -30.0f, -30.0f}}) {
    SCOPED_TRACE(testing::Message() << "override " << c.overrideOn << " stored " << c.stored);
    mod = new MorphChannelMod();
    app.AddModifier(node, mod);
    GiveTargets(0, 1, "t");
    mod->SetMinPercent(0, -10.0f);
    mod->SetMaxPercent(0, 100.0f);
    mod->channelBlock[0]->SetValue(kChanPercent, 0, c.stored);
    mod->mainBlock->SetValue(kMainOverrideLimits, 0, c.overrideOn);
    Open();
    app.SetTime(12 * kFrame);
    PressKeys();
    std::vector<KeyView> keys = Keys(0, kChanPercent);
    ASSERT_EQ(keys.size(), 2u);
    // The second key is the one at frame 12; the first is the rest key at the start.
    EXPECT_EQ(keys[1].val, c.keyed);
    Close();
  }
}

// Each default key type and the controller class it gives.
struct KeyTypeCase {
  int keyType;
  Class_ID cid;
};
// Shared by the neutral-key test and the interpolation test, so a row added here runs through
// both.
const KeyTypeCase kKeyTypeCases[] = {{kKeyBezier, BEZIER_FLOAT_CLASS_ID},
                                     {kKeyTCB, TCBINTERP_FLOAT_CLASS_ID},
                                     {kKeyLinear, LININTERP_FLOAT_CLASS_ID}};

// The new controller's class follows the default key type, and its keys start
// neutral.
TEST_F(CreateKeys, DefaultKeyTypesGiveTheirControllersWithNeutralKeys) {
  for (const KeyTypeCase& c : kKeyTypeCases) {
    SCOPED_TRACE(c.keyType);
    mod = new MorphChannelMod();
    app.AddModifier(node, mod);
    GiveTargets(0, 1, "t");
    mod->channelBlock[0]->SetValue(kChanPercent, 0, 64.0f);
    mod->keyType = c.keyType;
    Open();
    app.SetTime(16 * kFrame);
    PressKeys();
    Control* ctrl = Ctrl(0, kChanPercent);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->ClassID(), c.cid);
    EXPECT_EQ(ctrl->SuperClassID(), CTRL_FLOAT_CLASS_ID);
    std::vector<KeyView> keys = Keys(0, kChanPercent);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].val, 0.0f);
    EXPECT_EQ(keys[1].val, 64.0f);
    // KeysOf fills only the fields that the key's class has and leaves the rest at zero, so one
    // loop serves all three classes.
    for (const KeyView& k : keys) {
      EXPECT_EQ(k.flags, 0u);
      EXPECT_EQ(k.intan, 0.0f);
      EXPECT_EQ(k.outtan, 0.0f);
      EXPECT_EQ(k.tens, 0.0f);
      EXPECT_EQ(k.cont, 0.0f);
      EXPECT_EQ(k.bias, 0.0f);
      EXPECT_EQ(k.easeIn, 0.0f);
      EXPECT_EQ(k.easeOut, 0.0f);
    }
    Close();
  }
}

// Channel 0 is in scope, yet with no class for type 3 it stays without a controller. The press
// still counts as one undo step.
TEST_F(CreateKeys, AnUnknownDefaultKeyTypeCreatesNoController) {
  GiveTargets(0, 1, "t");
  mod->keyType = 3;
  Open();
  app.SetTime(16 * kFrame);
  PressKeys();
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
  EXPECT_EQ(theHold.NumUndoSteps(), 1);
}

// The tangent types chosen go into both keys of a new Bezier controller.
TEST_F(CreateKeys, NewBezierKeysCarryTheChosenTangentTypes) {
  GiveTargets(0, 1, "t");
  mod->channelBlock[0]->SetValue(kChanPercent, 0, 20.0f);
  mod->keyInType = BEZKEY_STEP;
  mod->keyOutType = BEZKEY_USER;
  Open();
  app.SetTime(16 * kFrame);
  PressKeys();
  std::vector<KeyView> keys = Keys(0, kChanPercent);
  ASSERT_EQ(keys.size(), 2u);
  // The rest key is included. 0x100 is the step type in the in field and 0x1400 the custom type in
  // the out field.
  for (const KeyView& k : keys) {
    EXPECT_EQ(k.flags, 0x100u | 0x1400u);
    EXPECT_EQ(k.intan, 0.0f) << "custom tangents start flat";
    EXPECT_EQ(k.outtan, 0.0f);
  }
}

// Controllers the keys cannot be set on: a class other than the three (with keys
// of its own), and a Bezier class that offers no key-control interface.
class OtherKeyedFloat final : public KeyedFloatControl<IBezFloatKey> {
 public:
  Class_ID ClassID() override { return Class_ID(0x7e57c0, 0x9003); }

 protected:
  // Holds the value of the segment's first key, which is enough for a controller that only has to
  // stay unchanged.
  float Interpolate(const std::vector<IBezFloatKey>& keys, std::size_t seg, TimeValue) override {
    return keys[seg].val;
  }
  KeyedFloatControl* NewEmpty() override { return new OtherKeyedFloat; }
};

// The reverse case: it passes a check of the class ID, so keying must also check that a key
// interface was returned before using it.
class KeylessFloat final : public Control {
 public:
  Class_ID ClassID() override { return BEZIER_FLOAT_CLASS_ID; }
  void GetValue(TimeValue, void* val, Interval&, GetSetMethod) override { *static_cast<float*>(val) = value; }
  void SetValue(TimeValue, void* val, int, GetSetMethod) override { value = *static_cast<float*>(val); }
  float value = 0.0f;
};

TEST_F(CreateKeys, ControllersItCannotKeyAreLeftAlone) {
  GiveTargets(0, 1, "t");
  GiveTargets(1, 1, "t");
  auto* other = new OtherKeyedFloat;
  IBezFloatKey k;
  k.time = 60 * kFrame;
  k.val = 33.0f;
  other->AppendKey(&k);
  mod->channelBlock[0]->SetController(kChanPercent, other);
  auto* keyless = new KeylessFloat;
  mod->channelBlock[1]->SetController(kChanPercent, keyless);
  Open();
  app.SetTime(30 * kFrame);
  PressKeys();
  // The same pointer means the controller was not replaced by one of the default type; the count
  // of one means that neither a value key nor a rest key was added.
  EXPECT_EQ(Ctrl(0, kChanPercent), other);
  ASSERT_EQ(other->GetNumKeys(), 1);
  IBezFloatKey after;
  other->GetKey(0, &after);
  EXPECT_EQ(after.time, 60 * kFrame);
  EXPECT_EQ(after.val, 33.0f);
  // Nothing can be counted on this one, so keeping the same object is the whole check.
  EXPECT_EQ(Ctrl(1, kChanPercent), keyless);
  EXPECT_EQ(BoxesShown(), 0);
}

// Keying does not leave animate mode on or off other than it was, and the
// suspension it took is given back.
TEST_F(CreateKeys, LeavesTheAnimateModeAsItFoundIt) {
  GiveTargets(0, 1, "t");
  Open();
  // Ends on false after true, so a mode carried over from the round before would be noticed in
  // both directions.
  for (bool on : {false, true, false}) {
    SCOPED_TRACE(on);
    app.SetAnimate(on);
    app.SetTime(8 * kFrame);
    PressKeys();
    EXPECT_EQ(Animating(), on ? 1 : 0);
    // A suspend and resume pair around the check: if the press had left a suspension of its own,
    // the single resume would not bring animate mode back on.
    SuspendAnimate();
    EXPECT_EQ(Animating(), 0);
    ResumeAnimate();
    EXPECT_EQ(Animating(), on ? 1 : 0) << "no suspension left behind";
  }
  app.SetAnimate(false);
}

// No channel has a target here, so nothing falls in scope, yet each press must add exactly one
// named step.
TEST_F(CreateKeys, EveryPressIsOneUndoStepEvenWithNothingToKey) {
  Open();
  for (int press = 1; press <= 3; ++press) {
    PressKeys();
    EXPECT_EQ(theHold.NumUndoSteps(), press);
    EXPECT_EQ(theHold.UndoName(), "Create Keyframe");
  }
  EXPECT_EQ(Keyed(kChanPercent), std::vector<int>{});
}

// Undo takes back every controller and key of the press, and redo brings them
// back; values at every time return to what they were.
TEST_F(CreateKeys, UndoRemovesEveryKeyAndControllerOfTheStep) {
  for (int ch : {0, 1, 2}) {
    GiveTargets(ch, 1, "t");
    // Channels 0, 1 and 2 store 10, 20 and 30, so the values checked after undo tell them apart.
    mod->channelBlock[ch]->SetValue(kChanPercent, 0, 10.0f * static_cast<float>(ch + 1));
  }
  mod->keyProgression = 1;
  // Channel 1 is animated already: its keys must come back as they were.
  auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, LININTERP_FLOAT_CLASS_ID));
  ILinFloatKey k;
  k.time = 80 * kFrame;
  k.val = 90.0f;
  // A single linear key of 90 at frame 80 makes channel 1 read 90 at all times, hiding its stored
  // 20.
  GetKeyControlInterface(ctrl)->AppendKey(&k);
  // Set before the press and so outside its undo step; undo must leave this controller in place.
  mod->channelBlock[1]->SetController(kChanPercent, ctrl);
  Open();
  app.SetTime(40 * kFrame);
  PressKeys();
  ASSERT_EQ(Keyed(kChanPercent), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(Keyed(kChanProgression), (std::vector<int>{0, 1, 2}));
  // The rest key at 0, the value key at frame 40 and its own key at frame 80.
  ASSERT_EQ(Keys(1, kChanPercent).size(), 3u);

  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(Keyed(kChanPercent), std::vector<int>{1});
  EXPECT_EQ(Keyed(kChanProgression), std::vector<int>{});
  ASSERT_EQ(Keys(1, kChanPercent).size(), 1u);
  EXPECT_EQ(Keys(1, kChanPercent)[0].time, 80 * kFrame);
  // Sampled at the start, between and at the keyed time: channels 0 and 2 must be constants again,
  // and channel 1 must be back on its single key.
  for (TimeValue t : {0, 20 * kFrame, 40 * kFrame}) {
    EXPECT_EQ(mod->GetPercent(0, t), 10.0f) << t;
    EXPECT_EQ(mod->GetPercent(2, t), 30.0f) << t;
    EXPECT_EQ(mod->GetPercent(1, t), 90.0f) << t;
  }

  ASSERT_EQ(theHold.Redo(), 1);
  EXPECT_EQ(Keyed(kChanPercent), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Keys(0, kChanPercent).size(), 2u);
  EXPECT_EQ(Keys(1, kChanPercent).size(), 3u);
  // Zero at the start instead of 30 shows that redo restored the rest key as well as the
  // controller.
  EXPECT_EQ(mod->GetPercent(2, 0), 0.0f);
}

// Between keys the channel follows the controller: the modifier's value and the
// morphed mesh at other times match a controller holding the same keys.
TEST_F(CreateKeys, KeyedValuesInterpolateWhenTheModifierIsEvaluated) {
  Mesh base;
  static_cast<PlaneObject*>(node->GetObjectRef())->BuildMesh(base);
  // The target is the plane raised by 10 in z, so a Percent of p lifts the mesh by p / 10; 50
  // gives 5.
  TriObject* lifted = CreateNewTriObject();
  lifted->GetMesh() = base;
  for (int v = 0; v < base.getNumVerts(); ++v) {
    Point3 p = base.getVert(v);
    lifted->GetMesh().setVert(v, Point3(p.x, p.y, p.z + 10.0f));
  }
  mod->ReplaceReference(TargetRef(0, 0), lifted, TRUE);
  // The target is put straight into its reference slot, so the count is written by hand to match.
  mod->channelBlock[0]->SetValue(kChanTargetCount, 0, 1);

  for (const KeyTypeCase& c : kKeyTypeCases) {
    SCOPED_TRACE(c.keyType);
    // Drops the controller of the round before. With it in place, the press would add keys to the
    // old class and the new key type would not be used.
    mod->channelBlock[0]->SetController(kChanPercent, nullptr);
    mod->channelBlock[0]->SetValue(kChanPercent, 0, 50.0f);
    mod->keyType = c.keyType;
    Open();
    app.SetTime(30 * kFrame);
    PressKeys();
    // A third key, lower, so the curve bends.
    app.SetAnimate(true);
    mod->SetPercent(0, 60 * kFrame, 20.0f);
    app.SetAnimate(false);
    app.SetTime(60 * kFrame);
    PressKeys();
    Close();
    ASSERT_EQ(Keys(0, kChanPercent).size(), 3u);

    auto* reference = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, c.cid));
    ASSERT_NE(reference, nullptr);
    IKeyControl* referenceKeys = GetKeyControlInterface(reference);
    IKeyControl* made = GetKeyControlInterface(Ctrl(0, kChanPercent));
    // A raw buffer of the controller's own key size, so the copy works for all three key types and
    // takes tangents and flags along without naming the type.
    std::vector<char> record(made->GetKeySize());
    for (int i = 0; i < made->GetNumKeys(); ++i) {
      made->GetKey(i, reinterpret_cast<IKey*>(record.data()));
      referenceKeys->AppendKey(reinterpret_cast<IKey*>(record.data()));
    }
    // Two times inside each of the two segments and one after the last key.
    for (TimeValue t : {10 * kFrame, 22 * kFrame, 45 * kFrame, 52 * kFrame, 90 * kFrame}) {
      float expected = 0.0f;
      Interval valid = FOREVER;
      reference->GetValue(t, &expected, valid);
      // Exact equality is fair because the same class computes both values from the same keys; the
      // mesh height passes through more arithmetic and gets a tolerance.
      EXPECT_EQ(mod->GetPercent(0, t), expected) << t;
      ObjectState os = node->EvalWorldState(t);
      auto* tri = dynamic_cast<TriObject*>(os.obj);
      ASSERT_NE(tri, nullptr);
      EXPECT_NEAR(tri->GetMesh().getVert(0).z, base.getVert(0).z + expected / 10.0f, 1e-4f) << t;
    }
    // This controller is never given to a channel, so the test deletes it itself.
    reference->DeleteThis();
  }
}

}  // namespace
