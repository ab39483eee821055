// Float key controllers: interpolation of each kind at, between and outside keys,
// tangent types, validity, the key-control interface, setting values, undo,
// change notification and cloning.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ChunkLoad.h"
#include "RefTestClasses.h"
#include "host/AnimState.h"
#include "host/Control.h"
#include "host/Hold.h"

namespace {

// Exercises the three float key controllers through the host's public interfaces. A test makes a
// controller by class id, fills it through its key-control interface, and reads it back with
// GetValue at chosen times. The fixture's probe holds the controller and logs its notifications,
// while the global hold and animate mode decide whether an edit can be undone and whether it makes
// keys. Both are shared by the whole process, so the fixture resets them around each test.
// Expected curve values come from tables of keys and samples.
DWORD TanFlags(int in, int out) {
  return static_cast<DWORD>(in) << BEZKEY_INTYPESHIFT | static_cast<DWORD>(out) << BEZKEY_OUTTYPESHIFT;
}

IBezFloatKey Bez(TimeValue t, float v, int in = BEZKEY_SMOOTH, int out = BEZKEY_SMOOTH, float intan = 0, float outtan = 0) {
  IBezFloatKey k;
  k.time = t;
  k.val = v;
  k.flags = TanFlags(in, out);
  k.intan = intan;
  k.outtan = outtan;
  return k;
}

ITCBFloatKey Tcb(TimeValue t, float v, float tens = 0, float cont = 0, float bias = 0, float easeIn = 0, float easeOut = 0) {
  ITCBFloatKey k;
  k.time = t;
  k.val = v;
  k.tens = tens;
  k.cont = cont;
  k.bias = bias;
  k.easeIn = easeIn;
  k.easeOut = easeOut;
  return k;
}

ILinFloatKey Lin(TimeValue t, float v) {
  ILinFloatKey k;
  k.time = t;
  k.val = v;
  return k;
}

// A controller of one of the three classes, held by a probe so that it lives as
// the host's objects do and the probe sees its notifications.
class KeyControllers : public ::testing::Test {
 protected:
  // The hold and the animate mode are global, so undo steps or a mode left by an earlier test
  // would change what edits do here.
  void SetUp() override {
    theHold.Reset();
    ResetAnimState();
  }
  void TearDown() override {
    // Undo records are dropped before the holder goes, so that none is left referring to a
    // controller that has lost its holder.
    theHold.Reset();
    ResetAnimState();
    delete holder;
  }
  // Slot 0 takes the new controller in place of the last, which gives each pass of a table loop a
  // fresh one. Pointers from an earlier call should not be used afterwards. An unknown class gives
  // null, and the slot then stays as it was.
  Control* Make(Class_ID cid) {
    auto* c = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, cid));
    if (c) holder->ReplaceReference(0, c);
    return c;
  }
  // Counts over the probe's whole log, which is not cleared between steps, so callers compare a
  // count taken before an edit with one taken after.
  int Changes() {
    int n = 0;
    for (const Received& r : holder->log) n += r.message == REFMSG_CHANGE ? 1 : 0;
    return n;
  }

  Probe* holder = new Probe(1);
};

float ValueAt(Control* c, TimeValue t) {
  // An unlikely starting value, so that a GetValue that fails to write its result shows up in the
  // comparison.
  float v = -12345.0f;
  Interval valid = FOREVER;
  c->GetValue(t, &v, valid);
  return v;
}

// GetValue narrows the interval it is given in place. start is this function's own copy, so it can
// be handed over and returned.
Interval ValidityAt(Control* c, TimeValue t, Interval start = FOREVER) {
  float v = 0;
  c->GetValue(t, &v, start);
  return start;
}

struct Sample {
  TimeValue t;
  float expected;
};

// The keys are appended in the order listed to a fresh controller, then each sample is read from
// it.
struct BezierCase {
  const char* name;
  std::vector<IBezFloatKey> keys;
  std::vector<Sample> samples;
};

// Values worked out by hand from the cubic through the keys with the slopes each
// tangent type gives (in value per tick).
const std::vector<BezierCase>& BezierCases() {
  // Halfway through a segment the cubic gives the mean of the two values plus length * (out slope
  // - in slope) / 8. The custom case is 5 + 100 * (0.2 - 0) / 8 = 7.5, and the mixed case is 5 +
  // 100 * (0.1 - 0) / 8 = 6.25. With a smooth inner key at the peak, its slope is 0 and the end
  // key's slope is 0.15, half more than the chord's 0.1, so that 5 + 100 * 0.15 / 8 = 6.875.
  static const std::vector<BezierCase> cases = {
      {"two smooth keys make a straight line",
       {Bez(0, 0), Bez(100, 10)},
       {{-50, 0}, {0, 0}, {25, 2.5f}, {50, 5}, {100, 10}, {400, 10}}},
      {"linear tangents make a straight line",
       {Bez(0, 0, BEZKEY_LINEAR, BEZKEY_LINEAR), Bez(100, 10, BEZKEY_LINEAR, BEZKEY_LINEAR)},
       {{25, 2.5f}, {75, 7.5f}}},
      {"step out holds until the next key",
       {Bez(0, 0, BEZKEY_SMOOTH, BEZKEY_STEP), Bez(100, 10)},
       {{1, 0}, {50, 0}, {99, 0}, {100, 10}}},
      {"step in holds the previous key",
       {Bez(0, 0), Bez(100, 10, BEZKEY_STEP, BEZKEY_SMOOTH)},
       {{50, 0}, {99, 0}, {100, 10}}},
      {"slow tangents are flat at both keys",
       {Bez(0, 0, BEZKEY_SLOW, BEZKEY_SLOW), Bez(100, 10, BEZKEY_SLOW, BEZKEY_SLOW)},
       {{25, 1.5625f}, {50, 5}, {75, 8.4375f}}},
      {"fast tangents leave and arrive at twice the chord",
       {Bez(0, 0, BEZKEY_FAST, BEZKEY_FAST), Bez(100, 10, BEZKEY_FAST, BEZKEY_FAST)},
       {{25, 3.4375f}, {50, 5}, {75, 6.5625f}}},
      {"custom tangents are slopes per tick",
       {Bez(0, 0, BEZKEY_USER, BEZKEY_USER, 0, 0.2f), Bez(100, 10, BEZKEY_USER, BEZKEY_USER, 0, 0)},
       {{50, 7.5f}}},
      {"out and in types mix within a segment",
       {Bez(0, 0, BEZKEY_SMOOTH, BEZKEY_LINEAR), Bez(100, 10, BEZKEY_SLOW, BEZKEY_SMOOTH)},
       {{50, 6.25f}}},
      {"smooth inner key takes the slope through its neighbours",
       {Bez(0, 0), Bez(100, 10), Bez(200, 0)},
       {{50, 6.875f}, {100, 10}, {150, 6.875f}, {250, 0}}},
      {"smooth keys along a line stay on it when unevenly spaced",
       {Bez(0, 0), Bez(100, 10), Bez(300, 30)},
       {{50, 5}, {200, 20}, {250, 25}}},
  };
  return cases;
}

TEST_F(KeyControllers, BezierInterpolatesByTangentTypes) {
  for (const BezierCase& c : BezierCases()) {
    SCOPED_TRACE(c.name);
    Control* ctrl = Make(BEZIER_FLOAT_CLASS_ID);
    ASSERT_NE(ctrl, nullptr);
    IKeyControl* keys = GetKeyControlInterface(ctrl);
    ASSERT_NE(keys, nullptr);
    // Each key is copied, so AppendKey gets a record of its own and not a pointer into the static
    // table.
    for (IBezFloatKey k : c.keys) keys->AppendKey(&k);
    for (const Sample& s : c.samples) EXPECT_NEAR(ValueAt(ctrl, s.t), s.expected, 1e-4) << "at " << s.t;
  }
}

struct TcbCase {
  const char* name;
  std::vector<ITCBFloatKey> keys;
  std::vector<Sample> samples;
};

const std::vector<TcbCase>& TcbCases() {
  // Ease bends time before the curve is read: with ease out 1, halfway in time is a quarter of the
  // way along, so the line from 0 to 10 gives 2.5, and ease in 1 mirrors that to 7.5. Bias 1 gives
  // the inner key the incoming slope 0.1 on both sides. The last key's slope is then 1.5 * -0.1 -
  // 0.5 * 0.1 = -0.2, and the middle of the second segment is 5 + 100 * (0.1 + 0.2) / 8 = 8.75.
  static const std::vector<TcbCase> cases = {
      {"neutral keys make a straight line", {Tcb(0, 0), Tcb(100, 10)}, {{-10, 0}, {25, 2.5f}, {100, 10}, {150, 10}}},
      {"full tension flattens the ends", {Tcb(0, 0, 1), Tcb(100, 10, 1)}, {{25, 1.5625f}, {50, 5}}},
      {"ease out of the first key starts slowly", {Tcb(0, 0, 0, 0, 0, 0, 1), Tcb(100, 10)}, {{50, 2.5f}, {100, 10}}},
      {"ease into the second key ends slowly", {Tcb(0, 0), Tcb(100, 10, 0, 0, 0, 1, 0)}, {{50, 7.5f}}},
      {"neutral inner key is Catmull-Rom", {Tcb(0, 0), Tcb(100, 10), Tcb(200, 0)}, {{50, 6.875f}, {150, 6.875f}}},
      {"continuity -1 makes a corner of straight lines",
       {Tcb(0, 0), Tcb(100, 10, 0, -1), Tcb(200, 0)},
       {{50, 5}, {150, 5}}},
      {"bias 1 carries the incoming motion on", {Tcb(0, 0), Tcb(100, 10, 0, 0, 1), Tcb(200, 0)}, {{50, 5}, {150, 8.75f}}},
      {"unevenly spaced keys along a line stay on it",
       {Tcb(0, 0), Tcb(100, 10), Tcb(300, 30)},
       {{50, 5}, {200, 20}}},
  };
  return cases;
}

TEST_F(KeyControllers, TcbInterpolatesByTensionContinuityBiasAndEase) {
  for (const TcbCase& c : TcbCases()) {
    SCOPED_TRACE(c.name);
    Control* ctrl = Make(TCBINTERP_FLOAT_CLASS_ID);
    ASSERT_NE(ctrl, nullptr);
    IKeyControl* keys = GetKeyControlInterface(ctrl);
    ASSERT_NE(keys, nullptr);
    for (ITCBFloatKey k : c.keys) keys->AppendKey(&k);
    for (const Sample& s : c.samples) EXPECT_NEAR(ValueAt(ctrl, s.t), s.expected, 1e-4) << "at " << s.t;
  }
}

TEST_F(KeyControllers, LinearInterpolatesStraightBetweenKeysAndHoldsOutside) {
  Control* ctrl = Make(LININTERP_FLOAT_CLASS_ID);
  ASSERT_NE(ctrl, nullptr);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  for (ILinFloatKey k : {Lin(0, 0), Lin(100, 10), Lin(200, -10)}) keys->AppendKey(&k);
  // The second segment falls by 20 over 100 ticks, so t 175 gives 10 - 0.75 * 20 = -5. The far
  // samples check that the end values hold without extrapolation.
  const Sample samples[] = {{-100, 0}, {0, 0}, {50, 5}, {100, 10}, {150, 0}, {175, -5}, {200, -10}, {9999, -10}};
  for (const Sample& s : samples) EXPECT_NEAR(ValueAt(ctrl, s.t), s.expected, 1e-5) << "at " << s.t;
}

TEST_F(KeyControllers, TangentTypesAreReadFromTheirFlagBits) {
  for (int in = 0; in <= BEZKEY_USER; ++in)
    for (int out = 0; out <= BEZKEY_USER; ++out) {
      // Bits 0 to 6 and 13 to 15 are set as noise around the two type fields. A reader that shifts
      // without masking, or masks too widely, would return more than the type.
      DWORD flags = TanFlags(in, out) | 0x7Fu | 0xE000u;
      EXPECT_EQ(GetInTanType(flags), in);
      EXPECT_EQ(GetOutTanType(flags), out);
    }
}

// start is the interval handed to GetValue, and expected is what must be left of it afterwards.
struct ValidityCase {
  const char* name;
  std::vector<IBezFloatKey> keys;
  TimeValue t;
  Interval start;
  Interval expected;
};

TEST_F(KeyControllers, ValidityIsNarrowedToWhereTheValueHolds) {
  // A moving curve is valid for the single tick asked about, while a held stretch is valid for its
  // full length. The ends before the first key and after the last include the key itself, since
  // the value there is the same. The step segment stops at 199 because the key at 200 already has
  // the new value. In the last case, everything up to 100 meets 0 to 120 and leaves 0 to 100.
  const ValidityCase cases[] = {
      {"no keys: forever", {}, 50, FOREVER, FOREVER},
      {"one key: forever", {Bez(100, 3)}, 50, FOREVER, FOREVER},
      {"between keys: the instant", {Bez(100, 0), Bez(200, 10)}, 150, FOREVER, Interval(150, 150)},
      {"on an inner key: the instant", {Bez(100, 0), Bez(200, 10), Bez(300, 0)}, 200, FOREVER, Interval(200, 200)},
      {"before the first key", {Bez(100, 0), Bez(200, 10)}, 50, FOREVER, Interval(TIME_NegInfinity, 100)},
      {"at the first key", {Bez(100, 0), Bez(200, 10)}, 100, FOREVER, Interval(TIME_NegInfinity, 100)},
      {"after the last key", {Bez(100, 0), Bez(200, 10)}, 250, FOREVER, Interval(200, TIME_PosInfinity)},
      {"a held step segment", {Bez(100, 0, 0, BEZKEY_STEP), Bez(200, 10)}, 150, FOREVER, Interval(100, 199)},
      {"intersected with what was passed in", {Bez(100, 0), Bez(200, 10)}, 50, Interval(0, 120), Interval(0, 100)},
  };
  for (const ValidityCase& c : cases) {
    SCOPED_TRACE(c.name);
    Control* ctrl = Make(BEZIER_FLOAT_CLASS_ID);
    IKeyControl* keys = GetKeyControlInterface(ctrl);
    for (IBezFloatKey k : c.keys) keys->AppendKey(&k);
    Interval got = ValidityAt(ctrl, c.t, c.start);
    EXPECT_EQ(got.Start(), c.expected.Start());
    EXPECT_EQ(got.End(), c.expected.End());
  }
}

TEST_F(KeyControllers, EveryKindIsRegisteredWithItsKeyRecord) {
  struct Kind {
    Class_ID id;
    const char* name;
    DWORD keySize;
  };
  const Kind kinds[] = {{BEZIER_FLOAT_CLASS_ID, "Bezier Float", sizeof(IBezFloatKey)},
                        {TCBINTERP_FLOAT_CLASS_ID, "TCB Float", sizeof(ITCBFloatKey)},
                        {LININTERP_FLOAT_CLASS_ID, "Linear Float", sizeof(ILinFloatKey)}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    Control* ctrl = Make(k.id);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->SuperClassID(), CTRL_FLOAT_CLASS_ID);
    EXPECT_TRUE(ctrl->ClassID() == k.id);
    CStr name;
    ctrl->GetClassName(name);
    EXPECT_EQ(name, k.name);
    IKeyControl* keys = GetKeyControlInterface(ctrl);
    ASSERT_NE(keys, nullptr);
    // Key records are passed by pointer to a common interface, so a caller relies on this size
    // when it sets aside room for them.
    EXPECT_EQ(keys->GetKeySize(), k.keySize);
    EXPECT_EQ(ctrl->GetInterface(0x1234), nullptr);
  }
}

TEST_F(KeyControllers, KeyCountAppendSortAndLookupByTime) {
  Control* ctrl = Make(LININTERP_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  ILinFloatKey a = Lin(300, 3), b = Lin(100, 1), c = Lin(200, 2);
  // The returned index is the place in storage, not in time: the key at 300 comes first and gets
  // 0.
  EXPECT_EQ(keys->AppendKey(&a), 0);
  EXPECT_EQ(keys->AppendKey(&b), 1);
  EXPECT_EQ(keys->AppendKey(&c), 2);
  // Read in time order even before they are sorted.
  EXPECT_NEAR(ValueAt(ctrl, 150), 1.5f, 1e-5);
  // Also a storage index. Sorting renumbers the keys, so an index obtained before SortKeys must
  // not be used after it: the key at 300 goes from 0 to 2.
  EXPECT_EQ(ctrl->GetKeyIndex(100), 1);

  keys->SortKeys();
  ILinFloatKey got;
  for (int i = 0; i < 3; ++i) {
    keys->GetKey(i, &got);
    EXPECT_EQ(got.time, 100 * (i + 1));
    EXPECT_EQ(got.val, static_cast<float>(i + 1));
  }
  EXPECT_EQ(ctrl->GetKeyIndex(300), 2);
  // Lookup needs the exact time. 250 lies between two keys and still gives -1.
  EXPECT_EQ(ctrl->GetKeyIndex(250), -1);
  EXPECT_TRUE(ctrl->IsKeyAtTime(200, 0));
  EXPECT_FALSE(ctrl->IsKeyAtTime(201, 0));

  // Out of range reads leave the record; writes change nothing.
  got = Lin(-7, -7);
  // With three keys the valid indices are 0 to 2, so 3 and -1 test both sides. The time of -7
  // would be overwritten if either read went through.
  keys->GetKey(3, &got);
  keys->GetKey(-1, &got);
  EXPECT_EQ(got.time, -7);
  ILinFloatKey stray = Lin(5, 5);
  keys->SetKey(3, &stray);
  EXPECT_EQ(keys->GetNumKeys(), 3);

  ILinFloatKey moved = Lin(400, 4);
  // SetKey replaces the time as well but does not sort again, so the key stays at index 0 although
  // 400 is now the latest time.
  keys->SetKey(0, &moved);
  EXPECT_EQ(ctrl->GetKeyIndex(400), 0);
  EXPECT_EQ(ctrl->GetKeyIndex(100), -1);
}

TEST_F(KeyControllers, SetNumKeysDropsTheLastOrAddsKeysAtZeroWithTheLastValue) {
  Control* ctrl = Make(BEZIER_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  for (IBezFloatKey k : {Bez(100, 1), Bez(200, 2), Bez(300, 3)}) keys->AppendKey(&k);
  keys->SetNumKeys(2);
  ASSERT_EQ(keys->GetNumKeys(), 2);
  EXPECT_EQ(ctrl->GetKeyIndex(300), -1);
  // The added key sits at time 0 behind keys at 100 and 200, so the list is out of time order
  // until SortKeys is called or the key is given its real time.
  keys->SetNumKeys(3);
  IBezFloatKey added;
  keys->GetKey(2, &added);
  EXPECT_EQ(added.time, 0);
  EXPECT_EQ(added.val, 2.0f);
  keys->SetNumKeys(0);
  EXPECT_EQ(keys->GetNumKeys(), 0);
  keys->SetNumKeys(-4);
  EXPECT_EQ(keys->GetNumKeys(), 0);
}

TEST_F(KeyControllers, EveryKeyChangeTellsTheDependents) {
  Control* ctrl = Make(BEZIER_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  IBezFloatKey k = Bez(10, 1);
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  // The steps share one controller and run in this order: set needs the key that append made, and
  // value finds the three keys left by count. Animate is off, so that last step shifts all three
  // and must still send a single message.
  const Step steps[] = {
      {"append", [&] { keys->AppendKey(&k); }},
      {"set", [&] { keys->SetKey(0, &k); }},
      {"sort", [&] { keys->SortKeys(); }},
      {"count", [&] { keys->SetNumKeys(3); }},
      {"value", [&] {
         float v = 4;
         ctrl->SetValue(0, &v);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    int before = Changes();
    s.run();
    EXPECT_EQ(Changes(), before + 1);
    // The message must name the controller as its source, since a dependent with several slots
    // uses that to tell which reference changed.
    EXPECT_EQ(holder->log.back().from, ctrl);
  }
}

TEST_F(KeyControllers, SetValueWithoutAnimateHoldsOrShiftsEveryKey) {
  Control* ctrl = Make(LININTERP_FLOAT_CLASS_ID);
  float v = 7;
  // With no keys the value is held for all time, so the 500 does not matter and no key is made.
  ctrl->SetValue(500, &v);
  EXPECT_EQ(ValueAt(ctrl, -100000), 7.0f);
  EXPECT_EQ(GetKeyControlInterface(ctrl)->GetNumKeys(), 0);

  IKeyControl* keys = GetKeyControlInterface(ctrl);
  for (ILinFloatKey k : {Lin(0, 0), Lin(100, 10)}) keys->AppendKey(&k);
  v = 15;  // 5 at t 50, so every key moves up by 10
  ctrl->SetValue(50, &v);
  EXPECT_EQ(keys->GetNumKeys(), 2);
  EXPECT_NEAR(ValueAt(ctrl, 0), 10.0f, 1e-5);
  EXPECT_NEAR(ValueAt(ctrl, 100), 20.0f, 1e-5);

  v = 1;
  // Relative adds to the present value instead of replacing it: the key at 100 goes from 20 to 21,
  // and the one at 0 from 10 to 11.
  ctrl->SetValue(100, &v, 1, CTRL_RELATIVE);
  EXPECT_NEAR(ValueAt(ctrl, 100), 21.0f, 1e-5);
  float acc = 100;
  Interval valid = FOREVER;
  // Reading relative adds the controller's value to what the caller passed in: 100 + 11 = 111. The
  // variable must therefore be set beforehand.
  ctrl->GetValue(0, &acc, valid, CTRL_RELATIVE);
  EXPECT_NEAR(acc, 111.0f, 1e-5);
}

TEST_F(KeyControllers, SetValueWhileAnimatingCreatesOrMovesTheKeyAtT) {
  Control* ctrl = Make(BEZIER_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  float v = 3;
  ctrl->SetValue(0, &v);  // not animating: the held value
  AnimateOn();
  v = 9;
  // The first animated value away from time 0 makes two keys, one at 0 with the held 3 and one at
  // 1600 with 9. Without the key at 0, the 9 would apply to all times.
  ctrl->SetValue(1600, &v);
  ASSERT_EQ(keys->GetNumKeys(), 2);
  EXPECT_EQ(ValueAt(ctrl, 0), 3.0f) << "the old value is keyed at 0";
  EXPECT_EQ(ValueAt(ctrl, 1600), 9.0f);

  v = 11;
  ctrl->SetValue(1600, &v);
  EXPECT_EQ(keys->GetNumKeys(), 2) << "the key at t is moved, none added";
  EXPECT_EQ(ValueAt(ctrl, 1600), 11.0f);

  v = 5;
  ctrl->SetValue(800, &v);
  ASSERT_EQ(keys->GetNumKeys(), 3);
  EXPECT_EQ(ctrl->GetKeyIndex(800), 1) << "keys stay in time order";

  SuspendAnimate();
  v = 6;
  // The value at 800 is 5, so setting 6 shifts each key by 1 and the key at 1600 goes from 11 to
  // 12.
  ctrl->SetValue(800, &v);
  EXPECT_EQ(keys->GetNumKeys(), 3) << "suspended animate shifts instead";
  EXPECT_EQ(ValueAt(ctrl, 1600), 12.0f);
  ResumeAnimate();
}

TEST_F(KeyControllers, KeyEditsUndoAndRedoAsOneStep) {
  Control* ctrl = Make(TCBINTERP_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  ITCBFloatKey first = Tcb(0, 1);
  // Added before Begin, so it is outside the undo step and must still be there after the undo.
  keys->AppendKey(&first);

  theHold.Begin();
  ITCBFloatKey a = Tcb(200, 5, 0.5f), b = Tcb(100, 3);
  keys->AppendKey(&a);
  keys->AppendKey(&b);
  keys->SortKeys();
  ITCBFloatKey changed = Tcb(0, 2);
  // Runs after the sort, when index 0 is the key at time 0. The step thus mixes appending, sorting
  // and changing a key, and one undo has to reverse them all.
  keys->SetKey(0, &changed);
  theHold.Accept("Keys");

  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(keys->GetNumKeys(), 1);
  ITCBFloatKey got;
  keys->GetKey(0, &got);
  EXPECT_EQ(got.val, 1.0f);
  EXPECT_EQ(ValueAt(ctrl, 0), 1.0f);

  int before = Changes();
  ASSERT_EQ(theHold.Redo(), 1);
  EXPECT_GT(Changes(), before) << "undo and redo tell the dependents";
  ASSERT_EQ(keys->GetNumKeys(), 3);
  // After the redo the keys are in sorted order again, so index 2 is the key at 200, which had
  // been appended first. Its tension shows that the whole record came back, not just time and
  // value.
  keys->GetKey(2, &got);
  EXPECT_EQ(got.time, 200);
  EXPECT_EQ(got.tens, 0.5f);
  keys->GetKey(0, &got);
  EXPECT_EQ(got.val, 2.0f);
}

// A hold keeps one copy of a controller's keys however many changes it holds, so
// appending n keys costs memory in n, not n squared; each later hold, and one after
// a cancel, records again.
TEST_F(KeyControllers, AHoldRecordsTheKeysItChangesOnce) {
  Control* ctrl = Make(LININTERP_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  auto append = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // The time follows the present key count, so later calls carry on where earlier ones
      // stopped. The first thousand keys run from 0 to 9990, already in order.
      ILinFloatKey k = Lin(keys->GetNumKeys() * 10, static_cast<float>(i));
      keys->AppendKey(&k);
    }
  };
  theHold.Begin();
  keys->SetNumKeys(0);
  append(1000);
  keys->SortKeys();
  theHold.Accept("Load");
  // One record stands for all 1002 calls made in the hold: the count change, the thousand appends
  // and the sort.
  EXPECT_EQ(theHold.UndoStepSize(), 1);
  theHold.Begin();
  append(1);
  // The controller must forget that it recorded its keys for this hold. Otherwise the next hold
  // would add no record, and undoing it could not return to 1000 keys.
  theHold.Cancel();
  theHold.Begin();
  append(2);
  theHold.Accept("More");
  EXPECT_EQ(theHold.UndoStepSize(), 1);
  ASSERT_EQ(keys->GetNumKeys(), 1002);

  // Undo walks back from the latest step, 1002 to 1000 to 0, and the redos below repeat the same
  // steps forwards.
  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(keys->GetNumKeys(), 1000);
  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(keys->GetNumKeys(), 0);
  ASSERT_EQ(theHold.Redo(), 1);
  ASSERT_EQ(keys->GetNumKeys(), 1000);
  ILinFloatKey last;
  keys->GetKey(999, &last);
  EXPECT_EQ(last.time, 9990);
  EXPECT_EQ(last.val, 999.0f);
  ASSERT_EQ(theHold.Redo(), 1);
  EXPECT_EQ(keys->GetNumKeys(), 1002);
}

TEST_F(KeyControllers, CancelledEditsAreTakenBackAndValuesUndoToo) {
  Control* ctrl = Make(BEZIER_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  theHold.Begin();
  keys->SetNumKeys(4);
  theHold.Cancel();
  EXPECT_EQ(keys->GetNumKeys(), 0);

  float v = 2;
  // Set outside a hold, so 2 is the value that the undo below has to return to.
  ctrl->SetValue(0, &v);
  theHold.Begin();
  v = 8;
  ctrl->SetValue(0, &v);
  theHold.Accept("Value");
  theHold.Undo();
  EXPECT_EQ(ValueAt(ctrl, 0), 2.0f);
}

TEST_F(KeyControllers, AnUndoRecordOutlivingItsControllerIsHarmless) {
  Control* ctrl = Make(LININTERP_FLOAT_CLASS_ID);
  theHold.Begin();
  ILinFloatKey k = Lin(10, 1);
  GetKeyControlInterface(ctrl)->AppendKey(&k);
  theHold.Accept("Key");
  // The record keeps the controller while it can still be undone.
  holder->DeleteReference(0);
  // The probe has already let go of the controller, so this undo changes the keys of an object
  // that the record alone keeps in use.
  ASSERT_EQ(theHold.Undo(), 1);
  theHold.Reset();
}

TEST_F(KeyControllers, CloneCopiesKeysAndValueOfTheSameKind) {
  const Class_ID kinds[] = {BEZIER_FLOAT_CLASS_ID, TCBINTERP_FLOAT_CLASS_ID, LININTERP_FLOAT_CLASS_ID};
  for (const Class_ID& id : kinds) {
    Control* ctrl = Make(id);
    IKeyControl* keys = GetKeyControlInterface(ctrl);
    // Gives two keys, both at time 0. The animated SetValue below adds a third at 100, so the copy
    // has both plain and value-made keys to carry over.
    keys->SetNumKeys(2);
    keys->SortKeys();
    AnimateOn();
    float v = 4;
    ctrl->SetValue(100, &v);
    AnimateOff();
    auto* copy = static_cast<Control*>(CloneRefHierarchy(ctrl));
    ASSERT_NE(copy, nullptr);
    // The copy gets a holder of its own, because the fixture's slot still holds the original that
    // it is compared with.
    auto* keeper = new Probe(1);
    keeper->ReplaceReference(0, copy);
    EXPECT_TRUE(copy->ClassID() == id);
    IKeyControl* copied = GetKeyControlInterface(copy);
    ASSERT_EQ(copied->GetNumKeys(), 3);
    EXPECT_EQ(ValueAt(copy, 100), 4.0f);
    // Emptying the copy would also empty the original if the two shared their key storage.
    copied->SetNumKeys(0);
    EXPECT_EQ(keys->GetNumKeys(), 3) << "the copy is independent";
    delete keeper;
  }
}

// Copies the bytes of the float instead of converting its value, so 1.0f becomes 0x3F800000 and
// not 1. A pointer cast would break the aliasing rules.
DWORD Bits(float f) {
  DWORD w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

TEST_F(KeyControllers, LoadReadsValueAndKeysAndRefusesDamagedChunks) {
  const std::string value = Words({Bits(6.5f)});
  // A count word, then three words for each key: time, a zero word and the value's bits. Two keys
  // make 4 + 2 * 12 = 28 bytes.
  const std::string twoKeys = Words({2, 0, 0, Bits(1.0f), 100, 0, Bits(3.0f)});
  struct Case {
    const char* name;
    std::vector<ChunkLoad::Chunk> chunks;
    IOResult expected;
  };
  // In the third case the value chunk is sound and comes before the bad one, so a loader that
  // applied chunks as it read them would already have changed the held value. The shortened key
  // chunk has 26 bytes, which leaves 2 of the 4 for the last value.
  const Case cases[] = {
      {"sound", {{0x2100, value}, {0x2110, twoKeys}}, IO_OK},
      {"unknown chunks are passed over", {{0x7777, "xyz"}, {0x2110, twoKeys}, {0x2100, value}}, IO_OK},
      {"key count beyond its keys", {{0x2100, value}, {0x2110, Words({0xFFFFFFFF, 0, 0, Bits(1.0f)})}}, IO_ERROR},
      {"key cut short", {{0x2110, twoKeys.substr(0, twoKeys.size() - 2)}}, IO_ERROR},
      {"value cut short", {{0x2100, "\x01\x02"}}, IO_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Control* ctrl = Make(LININTERP_FLOAT_CLASS_ID);
    float held = -2;
    // Differs from the 6.5 in the chunk, so the final checks can tell a loaded value from an
    // untouched one.
    ctrl->SetValue(0, &held);
    ChunkLoad load(c.chunks);
    EXPECT_EQ(ctrl->Load(&load), c.expected);
    IKeyControl* keys = GetKeyControlInterface(ctrl);
    if (c.expected == IO_OK) {
      ASSERT_EQ(keys->GetNumKeys(), 2);
      // Halfway between the loaded keys, 1 at time 0 and 3 at time 100.
      EXPECT_NEAR(ValueAt(ctrl, 50), 2.0f, 1e-6);
      // While there are keys they decide the result, so they are removed to bring the held value
      // into view.
      keys->SetNumKeys(0);
      EXPECT_EQ(ValueAt(ctrl, 50), 6.5f) << "the held value came back too";
    } else {
      EXPECT_EQ(keys->GetNumKeys(), 0) << "a refused load leaves the controller as it was";
      EXPECT_EQ(ValueAt(ctrl, 50), -2.0f);
    }
  }
}

}  // namespace
