// Parameter blocks: creation and versions, typed reads and writes, controllers and
// their undo, keys made in animate mode, name and dimension requests, cloning,
// loading from damaged chunks and the scene round trip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ChunkLoad.h"
#include "RefTestClasses.h"
#include "host/AnimState.h"
#include "host/ChunkValues.h"
#include "host/Control.h"
#include "host/Hold.h"
#include "host/ParamBlock.h"
#include "host/ParamDim.h"
#include "host/SceneIO.h"

namespace {

// An owner of a block that answers its name and dimension requests as a
// modifier does, and logs what reaches it.
class BlockOwner : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return 0x7702; }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return block; }
  void SetReference(int, RefTargetHandle r) override { block = r; }
  // Every message is logged before it is answered. A request is answered by filling in the struct
  // it carries, and REF_STOP then ends the asking.
  RefResult NotifyRefChanged(Interval, RefTargetHandle from, PartID& part, RefMessage message) override {
    log.push_back({from, message});
    if (message == REFMSG_GET_PARAM_NAME && answerNames) {
      // For these requests part holds the address of the sender's struct, so an answer written
      // here reaches the sender directly.
      auto* req = reinterpret_cast<GetParamName*>(part);
      askedIndexes.push_back(req->index);
      // Other indexes are stopped without a name being filled in, so the sender is left with
      // whatever it put there.
      if (req->index == 0) req->name = "Smile";
      return REF_STOP;
    }
    if (message == REFMSG_GET_PARAM_DIM && answerNames) {
      auto* req = reinterpret_cast<GetParamDim*>(part);
      askedIndexes.push_back(req->index);
      if (req->index == 2) req->dim = stdPercentDim;
      return REF_STOP;
    }
    return REF_SUCCEED;
  }
  // Counts by message and by sender, which tells a message sent by the block from one that merely
  // passed through it.
  int Count(RefMessage m, RefTargetHandle from) const {
    int n = 0;
    for (const Received& r : log) n += r.message == m && r.from == from ? 1 : 0;
    return n;
  }

  // Set through SetReference when the owner takes or releases its target, so after a
  // TransferReferences it points to the new block.
  RefTargetHandle block = nullptr;
  bool answerNames = true;
  std::vector<Received> log;
  std::vector<int> askedIndexes;
};

// These must match the order of the entries in ChannelLikeDesc, since the tests use them as
// parameter indexes.
enum : int { kPercent = 0, kProgression = 1, kSmoothing = 2, kSelected = 3, kMin = 4, kCount = 5 };

// A block shaped like a channel block: three animatable floats, a bool, a float
// and an int.
std::vector<ParamBlockDescID> ChannelLikeDesc() {
  // An entry gives the type, an unused pointer, whether the parameter can be animated, and its id.
  // Here the ids equal the positions, and only the first three take controllers.
  return {{TYPE_FLOAT, nullptr, TRUE, 0}, {TYPE_FLOAT, nullptr, TRUE, 1}, {TYPE_FLOAT, nullptr, TRUE, 2},
          {TYPE_BOOL, nullptr, FALSE, 3}, {TYPE_FLOAT, nullptr, FALSE, 4}, {TYPE_INT, nullptr, FALSE, 5}};
}

class ParamBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    theHold.Reset();
    ResetAnimState();
    auto desc = ChannelLikeDesc();
    // desc ends with SetUp, so the block has to keep its own layout. The last argument is the
    // version that GetVersion returns.
    block = CreateParameterBlock(desc.data(), static_cast<int>(desc.size()), 112);
    owner->ReplaceReference(0, block);
  }
  // The hold lets go first, then deleting the owner releases the block. A test that has already
  // lost its owner sets the pointer to null, which delete accepts.
  void TearDown() override {
    theHold.Reset();
    ResetAnimState();
    delete owner;
  }
  // v starts at -1, so a failed read shows up in the value as well as in the failed expectation.
  float FloatAt(int i, TimeValue t) {
    float v = -1;
    Interval valid = FOREVER;
    EXPECT_TRUE(block->GetValue(i, t, v, valid));
    return v;
  }
  int IntAt(int i, TimeValue t) {
    int v = -1;
    Interval valid = FOREVER;
    EXPECT_TRUE(block->GetValue(i, t, v, valid));
    return v;
  }
  // The new controller has no holder until a block takes it. A test whose assignment is refused
  // has to delete it itself.
  Control* NewController(Class_ID id) { return static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, id)); }

  BlockOwner* owner = new BlockOwner;
  IParamBlock* block = nullptr;
};

TEST_F(ParamBlocks, CreationGivesLayoutVersionAndClass) {
  ParamBlockDesc plain[] = {{TYPE_INT, nullptr, FALSE}, {TYPE_BOOL, nullptr, FALSE}};
  IParamBlock* b = CreateParameterBlock(plain, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetVersion(), 0u) << "a block from plain entries has no version";
  EXPECT_EQ(b->NumParams(), 2);
  EXPECT_EQ(b->NumRefs(), 2);
  EXPECT_EQ(b->GetParameterType(1), TYPE_BOOL);
  EXPECT_EQ(b->SuperClassID(), PARAMETER_BLOCK_CLASS_ID);
  EXPECT_TRUE(b->ClassID() == PARAMBLOCK_CLASS_ID);
  EXPECT_NE(FindClassDesc(PARAMETER_BLOCK_CLASS_ID, PARAMBLOCK_CLASS_ID), nullptr);
  b->DeleteThis();

  EXPECT_EQ(block->GetVersion(), 112u);
  EXPECT_EQ(block->NumParams(), 6);
  EXPECT_TRUE(block->IsAnimatable(kSmoothing));
  EXPECT_FALSE(block->IsAnimatable(kMin));
  EXPECT_FALSE(block->IsAnimatable(99));

  // The cast picks the overload, since a bare nullptr would fit both kinds of entry. A null table
  // with a count and a negative count both give no block.
  EXPECT_EQ(CreateParameterBlock(static_cast<ParamBlockDesc*>(nullptr), 3), nullptr);
  EXPECT_EQ(CreateParameterBlock(plain, -1), nullptr);
}

TEST_F(ParamBlocks, TypedValuesAreCheckedByIndexAndType) {
  struct Write {
    const char* name;
    int index;
    bool asFloat;
    BOOL accepted;
  };
  // Values are not converted between int and float: a write of the wrong type is refused. A bool
  // takes an int. Indexes -1 and 6 are the nearest ones outside the six parameters.
  const Write writes[] = {
      {"float into float", kMin, true, TRUE},   {"int into float", kMin, false, FALSE},
      {"int into int", kCount, false, TRUE},    {"float into int", kCount, true, FALSE},
      {"int into bool", kSelected, false, TRUE}, {"below range", -1, true, FALSE},
      {"above range", 6, false, FALSE},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    BOOL got = w.asFloat ? block->SetValue(w.index, 0, 2.5f) : block->SetValue(w.index, 0, 7);
    EXPECT_EQ(got, w.accepted);
    float f = 0;
    int i = 0;
    Interval valid = FOREVER;
    // A read is accepted or refused by the same rule as the write.
    EXPECT_EQ(w.asFloat ? block->GetValue(w.index, 0, f, valid) : block->GetValue(w.index, 0, i, valid), w.accepted);
  }
  // The refused writes left nothing behind: 2.5 outlasts the int write and 7 the float write. The
  // odd times show that a constant does not depend on time.
  EXPECT_EQ(FloatAt(kMin, 999), 2.5f);
  EXPECT_EQ(IntAt(kCount, -999), 7);
  EXPECT_EQ(IntAt(kSelected, 0), 7) << "bools are stored as given";
}

TEST_F(ParamBlocks, ConstantsReadForeverAndSettingTellsTheOwners) {
  int before = owner->Count(REFMSG_CHANGE, block);
  block->SetValue(kPercent, 500, 40.0f);
  EXPECT_EQ(owner->Count(REFMSG_CHANGE, block), before + 1);
  float v = 0;
  Interval valid = FOREVER;
  block->GetValue(kPercent, 77, v, valid);
  EXPECT_EQ(v, 40.0f);
  EXPECT_TRUE(valid == FOREVER);
  // GetValue narrows the interval passed in rather than replacing it, so a caller can gather the
  // validity of several reads in one variable.
  Interval narrow(10, 20);
  block->GetValue(kPercent, 15, v, narrow);
  EXPECT_TRUE(narrow == Interval(10, 20)) << "a constant narrows nothing";
}

TEST_F(ParamBlocks, AssignedControllerIsTheReferenceAndDrivesTheValue) {
  block->SetValue(kProgression, 0, 60.0f);
  Control* c = NewController(LININTERP_FLOAT_CLASS_ID);
  block->SetController(kProgression, c);
  ASSERT_EQ(block->GetController(kProgression), c);
  EXPECT_EQ(block->GetReference(kProgression), c);
  EXPECT_EQ(block->GetReference(kPercent), nullptr);
  // Only the parameters that can be animated count as subs, and sub 1 here is parameter 1.
  EXPECT_EQ(block->NumSubs(), 3);
  EXPECT_EQ(block->SubAnim(1), c);
  EXPECT_EQ(FloatAt(kProgression, 3000), 60.0f) << "a keyless controller starts at the value at 0";

  IKeyControl* keys = GetKeyControlInterface(c);
  // With 0 at time 100 and 10 at time 200, the value halfway at 150 is 5. It changes with time
  // there, so the validity shrinks to that single time.
  ILinFloatKey k;
  k.time = 100;
  k.val = 0;
  keys->AppendKey(&k);
  k.time = 200;
  k.val = 10;
  keys->AppendKey(&k);
  float v = 0;
  Interval valid = FOREVER;
  block->GetValue(kProgression, 150, v, valid);
  EXPECT_NEAR(v, 5.0f, 1e-5);
  EXPECT_TRUE(valid == Interval(150, 150)) << "validity narrowed by the controller";

  block->SetValue(kProgression, 150, 8.0f);  // not animating: every key moves by 3
  EXPECT_NEAR(FloatAt(kProgression, 200), 13.0f, 1e-5);
  EXPECT_EQ(keys->GetNumKeys(), 2);
}

TEST_F(ParamBlocks, ControllerAssignmentHonoursItsFlagAndTheParameterKind) {
  block->SetValue(kPercent, 0, 30.0f);
  Control* keeps = NewController(BEZIER_FLOAT_CLASS_ID);
  float own = 5;
  // The controller gets 5 while the parameter holds 30, so the read below shows which of the two
  // won.
  keeps->SetValue(0, &own);
  block->SetController(kPercent, keeps, FALSE);
  EXPECT_EQ(FloatAt(kPercent, 0), 5.0f) << "without the flag the controller keeps its value";

  Control* refused = NewController(BEZIER_FLOAT_CLASS_ID);
  // After a refusal the block does not hold the controller, which is why the test deletes it.
  block->SetController(kMin, refused);
  EXPECT_EQ(block->GetController(kMin), nullptr) << "a parameter that is not animatable takes no controller";
  refused->DeleteThis();

  block->SetController(kPercent, nullptr);
  EXPECT_EQ(block->GetController(kPercent), nullptr);
  EXPECT_EQ(FloatAt(kPercent, 0), 5.0f) << "removal keeps the value the controller had at 0";
}

TEST_F(ParamBlocks, ValueAndControllerChangesUndoAndRedo) {
  block->SetValue(kSmoothing, 0, 0.25f);
  theHold.Begin();
  block->SetValue(kSmoothing, 0, 0.75f);
  theHold.Accept("Value");
  theHold.Undo();
  EXPECT_EQ(FloatAt(kSmoothing, 0), 0.25f);
  theHold.Redo();
  EXPECT_EQ(FloatAt(kSmoothing, 0), 0.75f);

  Control* c = NewController(TCBINTERP_FLOAT_CLASS_ID);
  theHold.Begin();
  // The assignment and the controller's own value change share one step, so a single undo must
  // take back both and show the earlier constant 0.75 again.
  block->SetController(kSmoothing, c);
  float v = 2;
  c->SetValue(0, &v);
  theHold.Accept("Controller");
  EXPECT_EQ(FloatAt(kSmoothing, 0), 2.0f);

  int before = owner->Count(REFMSG_CHANGE, block);
  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(block->GetController(kSmoothing), nullptr);
  EXPECT_EQ(FloatAt(kSmoothing, 0), 0.75f);
  EXPECT_GT(owner->Count(REFMSG_CHANGE, block), before) << "undoing an assignment tells the owners";
  ASSERT_EQ(theHold.Redo(), 1);
  // Redo brings back the same controller, not a new one; the record kept it alive while the block
  // did not hold it.
  EXPECT_EQ(block->GetController(kSmoothing), c);
  EXPECT_EQ(FloatAt(kSmoothing, 0), 2.0f);

  // A keyed controller assigned alone in its step: only the block can tell the
  // owners when the assignment is undone or redone.
  Control* keyed = NewController(LININTERP_FLOAT_CLASS_ID);
  ILinFloatKey k;
  // The key gives this controller a value of its own, so assigning it does not bring in the
  // parameter's value: reads give 9 while it is assigned and 0 after the undo.
  k.val = 9;
  GetKeyControlInterface(keyed)->AppendKey(&k);
  theHold.Begin();
  block->SetController(kProgression, keyed);
  theHold.Accept("Assign");
  // Counted again here because the assignment itself already told the owner.
  before = owner->Count(REFMSG_CHANGE, block);
  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_GT(owner->Count(REFMSG_CHANGE, block), before);
  EXPECT_EQ(FloatAt(kProgression, 0), 0.0f);
  before = owner->Count(REFMSG_CHANGE, block);
  ASSERT_EQ(theHold.Redo(), 1);
  EXPECT_GT(owner->Count(REFMSG_CHANGE, block), before);
  EXPECT_EQ(FloatAt(kProgression, 0), 9.0f);
}

TEST_F(ParamBlocks, AnimateModeAwayFromZeroMakesABezierControllerWithTwoKeys) {
  block->SetValue(kPercent, 0, 10.0f);
  AnimateOn();
  theHold.Begin();
  // Animate mode, a time other than 0 and an animatable parameter together create the controller.
  // The old value 10 becomes a key at time 0 and the new 50 a key at 4800.
  block->SetValue(kPercent, 4800, 50.0f);
  theHold.Accept("Animate");
  Control* c = block->GetController(kPercent);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->ClassID() == BEZIER_FLOAT_CLASS_ID);
  IKeyControl* keys = GetKeyControlInterface(c);
  ASSERT_EQ(keys->GetNumKeys(), 2);
  IBezFloatKey k;
  keys->GetKey(0, &k);
  EXPECT_EQ(k.time, 0);
  EXPECT_EQ(k.val, 10.0f);
  keys->GetKey(1, &k);
  EXPECT_EQ(k.time, 4800);
  EXPECT_EQ(k.val, 50.0f);

  block->SetValue(kPercent, 4800, 60.0f);
  EXPECT_EQ(keys->GetNumKeys(), 2) << "the key at that time is moved";

  // The write of 60 was made outside the hold, but it lives in the controller, so it goes away
  // with it and the parameter is back at 10 for all times.
  theHold.Undo();
  EXPECT_EQ(block->GetController(kPercent), nullptr);
  EXPECT_EQ(FloatAt(kPercent, 4800), 10.0f);

  struct NoController {
    const char* name;
    int index;
    TimeValue t;
  };
  // Animate mode is still on. At time 0, or for a parameter that cannot be animated, the write
  // changes the constant, which then reads the same at any time.
  const NoController cases[] = {{"at time 0", kProgression, 0}, {"not animatable", kMin, 4800}};
  for (const NoController& n : cases) {
    SCOPED_TRACE(n.name);
    block->SetValue(n.index, n.t, 3.0f);
    EXPECT_EQ(block->GetController(n.index), nullptr);
    EXPECT_EQ(FloatAt(n.index, 123456), 3.0f);
  }
  block->SetValue(kCount, 4800, 4);
  EXPECT_EQ(IntAt(kCount, 0), 4);
}

TEST_F(ParamBlocks, KeyEditsInsideAControllerReachTheOwnerFromTheBlock) {
  Control* c = NewController(BEZIER_FLOAT_CLASS_ID);
  block->SetController(kPercent, c);
  int before = owner->Count(REFMSG_CHANGE, block);
  IBezFloatKey k;
  k.time = 50;
  GetKeyControlInterface(c)->AppendKey(&k);
  // Only messages with the block as sender are counted, so the block must pass the controller's
  // change on in its own name, and just once.
  EXPECT_EQ(owner->Count(REFMSG_CHANGE, block), before + 1);
}

TEST_F(ParamBlocks, NamesAndDimensionsAreAskedOfTheOwners) {
  // The owner's own holder must not see the request: it is not propagated.
  auto* grandOwner = new Probe(1);
  // This makes a chain from block to owner to grandOwner, whose log must stay free of both
  // requests.
  grandOwner->ReplaceReference(0, owner);
  EXPECT_EQ(block->GetParamNameOf(0), "Smile");
  EXPECT_EQ(block->GetParamDimensionOf(2), stdPercentDim);
  // The owner stops the request for index 1 without giving a dimension, and the block falls back
  // to the default one.
  EXPECT_EQ(block->GetParamDimensionOf(1), defaultDim);
  EXPECT_EQ(owner->askedIndexes, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(block->SubAnimName(0), "Smile");
  for (const Received& r : grandOwner->log) {
    EXPECT_NE(r.message, REFMSG_GET_PARAM_NAME);
    EXPECT_NE(r.message, REFMSG_GET_PARAM_DIM);
  }

  owner->answerNames = false;
  // When nobody answers, the block makes up a name from the index.
  EXPECT_EQ(block->GetParamNameOf(5), "Parameter 5");
  EXPECT_EQ(block->GetParamDimensionOf(5), defaultDim);
  // grandOwner is the owner's only holder, so this deletes the owner. The pointer is cleared so
  // that TearDown does not delete it a second time.
  grandOwner->DeleteReference(0);
  owner = nullptr;
  delete grandOwner;
}

TEST_F(ParamBlocks, ANewBlockTakesOverAnOldOnesHoldersAndControllers) {
  ParamBlockDesc plain[] = {{TYPE_FLOAT, nullptr, TRUE}, {TYPE_FLOAT, nullptr, TRUE}};
  IParamBlock* old = CreateParameterBlock(plain, 2);
  auto* otherHolder = new Probe(1);
  otherHolder->ReplaceReference(0, old);
  owner->ReplaceReference(0, old);  // the fixture's block goes, the old one takes its place
  AnimateOn();
  // Writing away from time 0 in animate mode gives the old block a controller with two keys, at 0
  // and 800.
  old->SetValue(0, 800, 25.0f);
  AnimateOff();
  Control* c = old->GetController(0);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(old->GetVersion(), 0u);

  auto desc = ChannelLikeDesc();
  IParamBlock* fresh = CreateParameterBlock(desc.data(), static_cast<int>(desc.size()), 112);
  // The controller already has keys, so it keeps them in spite of the TRUE flag.
  fresh->SetController(0, old->GetController(0), TRUE);
  EXPECT_EQ(fresh->GetController(0), c) << "one controller may drive both blocks";
  // Read before the transfer, because old is deleted by it. The address alone would not do
  // afterwards, as a later object could be given the same one.
  std::uint64_t oldSerial = old->Serial();
  fresh->TransferReferences(old, TRUE);

  EXPECT_FALSE(IsLiveMaker(old, oldSerial)) << "the old block is deleted";
  EXPECT_EQ(owner->block, fresh);
  EXPECT_EQ(otherHolder->GetReference(0), fresh);
  // The fixture's pointer has been stale since its block was replaced in the owner, and FloatAt
  // reads through it.
  block = fresh;
  ASSERT_EQ(fresh->GetController(0), c) << "the controller outlives the old block";
  EXPECT_EQ(GetKeyControlInterface(c)->GetNumKeys(), 2);
  EXPECT_EQ(FloatAt(kPercent, 800), 25.0f);
  otherHolder->DeleteReference(0);
  delete otherHolder;
}

TEST_F(ParamBlocks, PercentDimensionShowsHundredths) {
  // The shown value is a hundred times the stored one, 0.25 against 25, and UnConvert goes the
  // other way. The default dimension changes nothing.
  EXPECT_EQ(stdPercentDim->Convert(0.25f), 25.0f);
  EXPECT_EQ(stdPercentDim->UnConvert(50.0f), 0.5f);
  EXPECT_EQ(defaultDim->Convert(0.25f), 0.25f);
}

TEST_F(ParamBlocks, CloneCopiesValuesAndClonesControllers) {
  block->SetValue(kMin, 0, 12.0f);
  block->SetValue(kCount, 0, 3);
  Control* c = NewController(LININTERP_FLOAT_CLASS_ID);
  block->SetController(kPercent, c);
  AnimateOn();
  block->SetValue(kPercent, 1600, 70.0f);
  AnimateOff();

  auto* copy = static_cast<IParamBlock*>(CloneRefHierarchy(block));
  ASSERT_NE(copy, nullptr);
  // The clone comes back without a holder. With keeper holding it, deleting keeper frees the clone
  // and its controller.
  auto* keeper = new Probe(1);
  keeper->ReplaceReference(0, copy);
  EXPECT_EQ(copy->GetVersion(), 112u);
  float f = 0;
  int i = 0;
  Interval valid = FOREVER;
  copy->GetValue(kMin, 0, f, valid);
  copy->GetValue(kCount, 0, i, valid);
  EXPECT_EQ(f, 12.0f);
  EXPECT_EQ(i, 3);
  Control* cc = copy->GetController(kPercent);
  ASSERT_NE(cc, nullptr);
  EXPECT_NE(cc, c);
  copy->GetValue(kPercent, 1600, f, valid);
  EXPECT_EQ(f, 70.0f);
  // Emptying the clone's controller must leave the two keys of the original, at times 0 and 1600.
  GetKeyControlInterface(cc)->SetNumKeys(0);
  EXPECT_EQ(GetKeyControlInterface(c)->GetNumKeys(), 2) << "the clone's controller is its own";
  delete keeper;
}

// Makes a block through its class description. It has no parameters until Load reads a layout, and
// the caller deletes it.
IParamBlock* NewLoadedBlock() {
  return static_cast<IParamBlock*>(
      static_cast<ReferenceTarget*>(FindClassDesc(PARAMETER_BLOCK_CLASS_ID, PARAMBLOCK_CLASS_ID)->Create(TRUE)));
}

TEST(ParamBlockLoad, TakesItsLayoutFromItsChunksAndRefusesDamagedOnes) {
  // The second word is the number of entries, and three words follow for each: type, animatable
  // flag and id. Here that is an animatable float with id 0 and a plain int with id 9.
  const std::string layout = Words({1, 2, TYPE_FLOAT, 1, 0, TYPE_INT, 0, 9});
  const std::string version = Words({112});
  float f = 2.5f;
  DWORD fbits;
  // Copies the float's four bytes unchanged into a word, as the values chunk stores them; a cast
  // would turn 2.5 into 2.
  std::memcpy(&fbits, &f, 4);
  // A count, then one word for each parameter in layout order.
  const std::string values = Words({2, fbits, 42});
  struct Case {
    const char* name;
    std::vector<ChunkLoad::Chunk> chunks;
    IOResult expected;
  };
  // The values can only be read once the layout has given their types, so the order of the chunks
  // matters. The cut cases end inside a word: 10 bytes of 12, and 1 of 4.
  const Case cases[] = {
      {"sound", {{0x10, layout}, {0x20, version}, {0x30, values}}, IO_OK},
      {"no layout", {{0x20, version}, {0x30, values}}, IO_ERROR},
      {"values before the layout", {{0x30, values}, {0x10, layout}}, IO_ERROR},
      {"unknown parameter type", {{0x10, Words({1, 1, 9, 0, 0})}}, IO_ERROR},
      {"layout count beyond its entries", {{0x10, Words({1, 0x7FFFFFFF, TYPE_FLOAT, 0, 0})}}, IO_ERROR},
      {"value count unlike the layout", {{0x10, layout}, {0x30, Words({3, fbits, 42, 0})}}, IO_ERROR},
      {"values cut short", {{0x10, layout}, {0x30, values.substr(0, 10)}}, IO_ERROR},
      {"version cut short", {{0x10, layout}, {0x20, "\x70"}}, IO_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IParamBlock* b = NewLoadedBlock();
    ChunkLoad load(c.chunks);
    EXPECT_EQ(b->Load(&load), c.expected);
    if (c.expected == IO_OK) {
      EXPECT_EQ(b->NumParams(), 2);
      EXPECT_EQ(b->GetVersion(), 112u);
      EXPECT_TRUE(b->IsAnimatable(0));
      float v = 0;
      int i = 0;
      Interval valid = FOREVER;
      b->GetValue(0, 0, v, valid);
      b->GetValue(1, 0, i, valid);
      EXPECT_EQ(v, 2.5f);
      EXPECT_EQ(i, 42);
    } else {
      // This also holds where the layout chunk was sound and a later one was not, so a layout read
      // on the way must not remain after a failure.
      EXPECT_EQ(b->NumParams(), 0) << "a refused load leaves the block as it was";
    }
    b->DeleteThis();
  }
}

TEST_F(ParamBlocks, SceneRoundTripKeepsLayoutValuesVersionAndKeyedController) {
  block->SetValue(kMin, 0, -4.0f);
  block->SetValue(kSelected, 0, 1);
  AnimateOn();
  // Creates the controller with keys at 0 and 3200; key 1 below is the one at 3200.
  block->SetValue(kPercent, 3200, 80.0f);
  AnimateOff();
  IBezFloatKey k;
  GetKeyControlInterface(block->GetController(kPercent))->GetKey(1, &k);
  // Gives that key an incoming tangent type other than the default, so the check at the end shows
  // that flags are saved along with times and values.
  k.flags = 2u << BEZKEY_INTYPESHIFT;
  GetKeyControlInterface(block->GetController(kPercent))->SetKey(1, &k);
  ParamBlockDesc plain[] = {{TYPE_INT, nullptr, FALSE}};
  IParamBlock* old = CreateParameterBlock(plain, 1);
  old->SetValue(0, 0, 9);
  auto* keepOld = new Probe(1);
  keepOld->ReplaceReference(0, old);

  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {block, old}, error)) << error;
  std::vector<RefTargetHandle> roots;
  ASSERT_TRUE(LoadSceneBytes(bytes, roots, error)) << error;
  ASSERT_EQ(roots.size(), 2u);
  auto* loaded = static_cast<IParamBlock*>(roots[0]);
  auto* loadedOld = static_cast<IParamBlock*>(roots[1]);
  // Holds both loaded blocks, so that deleting it at the end frees them along with their
  // controller.
  auto* keeper = new Probe(2);
  keeper->ReplaceReference(0, loaded);
  keeper->ReplaceReference(1, loadedOld);

  EXPECT_EQ(loaded->GetVersion(), 112u);
  EXPECT_EQ(loaded->NumParams(), 6);
  EXPECT_TRUE(loaded->IsAnimatable(kPercent));
  EXPECT_EQ(loaded->GetParameterType(kSelected), TYPE_BOOL);
  float f = 0;
  int i = 0;
  Interval valid = FOREVER;
  loaded->GetValue(kMin, 0, f, valid);
  loaded->GetValue(kSelected, 0, i, valid);
  EXPECT_EQ(f, -4.0f);
  EXPECT_EQ(i, 1);
  Control* c = loaded->GetController(kPercent);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->ClassID() == BEZIER_FLOAT_CLASS_ID);
  // The times take in both keys, a point between them, the last tick before the second key, where
  // a step still shows the old value, and a time past the end.
  for (TimeValue t : {0, 1000, 3199, 3200, 9000}) {
    float want = 0, got = 0;
    block->GetValue(kPercent, t, want, valid);
    loaded->GetValue(kPercent, t, got, valid);
    EXPECT_EQ(got, want) << "at " << t;
  }
  GetKeyControlInterface(c)->GetKey(1, &k);
  EXPECT_EQ(GetInTanType(k.flags), BEZKEY_STEP);

  EXPECT_EQ(loadedOld->GetVersion(), 0u) << "an old block stays old for the module to convert";
  loadedOld->GetValue(0, 0, i, valid);
  EXPECT_EQ(i, 9);
  delete keeper;
  delete keepOld;
}

TEST_F(ParamBlocks, EveryCutShortSceneOfABlockIsRefused) {
  AnimateOn();
  // The controller made here puts a second object into the scene, so the cuts fall inside its data
  // as well as the block's.
  block->SetValue(kPercent, 3200, 80.0f);
  AnimateOff();
  std::string bytes, error;
  ASSERT_TRUE(SaveSceneBytes(bytes, {block}, error)) << error;
  // n stops one short of the full size, so every proper prefix is tried, from no bytes at all to
  // just the last byte missing.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::string prefix(bytes, 0, n);
    // A fresh list for each prefix, so a root handed out in spite of a failed load would be seen.
    std::vector<RefTargetHandle> roots;
    EXPECT_FALSE(LoadSceneBytes(prefix, roots, error)) << "prefix of " << n << " bytes";
    EXPECT_TRUE(roots.empty());
  }
}

}  // namespace
