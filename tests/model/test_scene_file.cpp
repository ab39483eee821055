// A whole modifier through the host's scene files: blocks with their animation,
// targets shared between slots, and the names; and old channel blocks of version
// 0 stored in a file, as scenes of the earlier layout hold them.
#include <gtest/gtest.h>

#include <functional>

#include "host/AnimState.h"
#include "ModelFixture.h"
#include "plugin/MorphChannelClassDesc.h"

using namespace modeltest;

namespace {

// Keeps the modifier's class and the Holder class registered for the length of each test, so scene
// bytes can be loaded back into both kinds of object. Tests build originals on the base fixture's
// mod, pass them through RoundTrip, and compare them with the copies in loaded, which the fixture
// deletes at the end.
class SceneFile : public ModelTest {
 protected:
  void TearDown() override {
    // Loaded objects go first, before the animation state and the base fixture are reset. The
    // registrations are members, so they are destroyed only after TearDown has returned. A null
    // root is skipped.
    for (RefTargetHandle r : loaded)
      if (r) r->DeleteThis();
    ResetAnimState();
    ModelTest::TearDown();
  }
  // Saves roots to bytes and loads them back into loaded.
  void RoundTrip(const std::vector<RefTargetHandle>& roots) {
    std::string bytes, error;
    ASSERT_TRUE(SaveSceneBytes(bytes, roots, error)) << error;
    ASSERT_TRUE(LoadSceneBytes(bytes, loaded, error)) << error;
    // Callers depend on loaded[i] being the copy of roots[i], so the sizes must match.
    ASSERT_EQ(loaded.size(), roots.size());
  }

  Registered modClass{&morphChannelClassDesc};
  // Declared before holderClass, which takes its address, and therefore destroyed after it.
  HolderDesc holderDesc;
  Registered holderClass{&holderDesc};
  std::vector<RefTargetHandle> loaded;
};

TEST_F(SceneFile, ModifierWithKeyedChannelsAndSharedTargetsSurvivesARoundTrip) {
  // Five differs from the 3 expected in numChannels after loading, which tells the stored
  // parameter from the cached count.
  mod->mainBlock->SetValue(kMainNumChannels, 0, 5);
  mod->mainBlock->SetValue(kMainRelative, 0, 0);
  mod->mainBlock->SetValue(kMainOverrideLimits, 0, 1);
  // Values set between AnimateOn and AnimateOff become keys, which give channel 0's percent and
  // channel 1's progression the controllers looked for after loading.
  AnimateOn();
  mod->SetPercent(0, 1600, 80.0f);
  mod->SetPercent(0, 3200, 20.0f);
  mod->SetProgression(1, 4800, 200.0f);
  AnimateOff();
  mod->SetMinPercent(1, -10.0f);
  mod->SetMaxPercent(1, 150.0f);
  mod->SetSelectedOnly(1, 1);
  mod->SetKeySelected(4, 1);
  // Two objects fill three slots: shared goes into (0,0) and (1,1), own into (1,0). The saved file
  // has to keep that sharing.
  TriObject* shared = TriangleTarget(0.0f);
  TriObject* own = TriangleTarget(5.0f);
  mod->ReplaceReference(TargetRef(0, 0), shared, TRUE);
  mod->ReplaceReference(TargetRef(1, 0), own, TRUE);
  mod->ReplaceReference(TargetRef(1, 1), shared, TRUE);
  // Filling a slot and counting it are separate steps here, so the counts are set to match the
  // references: one for channel 0, two for channel 1.
  mod->channelBlock[0]->SetValue(kChanTargetCount, 0, 1);
  mod->channelBlock[1]->SetValue(kChanTargetCount, 0, 2);
  // Material ids are consecutive parameters, one per target, so + 1 addresses slot 1.
  mod->channelBlock[1]->SetValue(kChanTargetMtlId + 1, 0, 7);
  mod->channelName[0] = "Smile";
  mod->channelName[1] = "Open";
  mod->targetName[0][0] = "smile";
  mod->targetName[1][0] = "open";
  mod->targetName[1][1] = "smile";

  RoundTrip({mod});
  ASSERT_NE(loaded[0], nullptr);
  EXPECT_EQ(loaded[0]->ClassID(), MORPH_CHANNEL_CLASS_ID);
  auto* back = static_cast<MorphChannelMod*>(loaded[0]);

  EXPECT_EQ(IntAt(back->mainBlock, kMainNumChannels), 5);
  EXPECT_EQ(IntAt(back->mainBlock, kMainRelative), 0);
  EXPECT_EQ(IntAt(back->mainBlock, kMainOverrideLimits), 1);
  // The cached count is read again by the next evaluation, not by loading.
  EXPECT_EQ(back->numChannels, 3);
  // Runs over the full channel range, not just the five in use, since an unused channel must also
  // come back with a block and its names.
  for (int c = 0; c < kMaxChannels; ++c) {
    ASSERT_NE(back->channelBlock[c], nullptr);
    EXPECT_EQ(back->channelBlock[c]->GetVersion(), 112u);
    EXPECT_EQ(back->channelName[c], mod->channelName[c]);
    for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(back->targetName[c][t], mod->targetName[c][t]);
  }
  Control* percent = back->channelBlock[0]->GetController(kChanPercent);
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->ClassID(), BEZIER_FLOAT_CLASS_ID);
  ASSERT_NE(GetKeyControlInterface(percent), nullptr);
  EXPECT_EQ(GetKeyControlInterface(percent)->GetNumKeys(),
            GetKeyControlInterface(mod->channelBlock[0]->GetController(kChanPercent))->GetNumKeys());
  // The times cover more than the keys: 1600 and 3200 were set directly, 2400 lies between them, 0
  // and 800 come before and 4000 after. Interpolation and the ends of the curve must therefore
  // match too.
  for (TimeValue t : {0, 800, 1600, 2400, 3200, 4000})
    EXPECT_EQ(back->GetPercent(0, t), mod->GetPercent(0, t)) << "time " << t;
  // A fixed number, because the comparison above would also pass if both modifiers gave the same
  // wrong value.
  EXPECT_EQ(back->GetPercent(0, 1600), 80.0f);
  ASSERT_NE(back->channelBlock[1]->GetController(kChanProgression), nullptr);
  for (TimeValue t : {0, 2400, 4800}) EXPECT_EQ(back->GetProgression(1, t), mod->GetProgression(1, t));
  EXPECT_EQ(back->GetMinPercent(1), -10.0f);
  EXPECT_EQ(back->GetMaxPercent(1), 150.0f);
  EXPECT_EQ(back->GetSelectedOnly(1), 1);
  EXPECT_EQ(back->GetKeySelected(4), 1);
  EXPECT_EQ(back->GetTargetCount(1), 2);
  EXPECT_EQ(IntAt(back->channelBlock[1], kChanTargetMtlId + 1), 7);

  RefTargetHandle s0 = back->channels[0].target[0];
  ASSERT_NE(s0, nullptr);
  // The original is still alive, so a different address shows that loading made a new object.
  EXPECT_NE(s0, shared);
  EXPECT_EQ(back->channels[1].target[1], s0) << "one object shared by both slots";
  ASSERT_NE(back->channels[1].target[0], nullptr);
  EXPECT_NE(back->channels[1].target[0], s0);
  EXPECT_EQ(static_cast<TriObject*>(s0)->GetMesh().verts, shared->GetMesh().verts);
  EXPECT_EQ(static_cast<TriObject*>(back->channels[1].target[0])->GetMesh().verts, own->GetMesh().verts);
  int filled = 0;
  for (const ChannelState& ch : back->channels)
    for (RefTargetHandle t : ch.target) filled += t ? 1 : 0;
  // The three are (0,0), (1,0) and (1,1); a target restored into an extra slot would raise the
  // count.
  EXPECT_EQ(filled, 3);
  for (const ChannelState& ch : back->channels) EXPECT_EQ(ch.shape, nullptr);
}

TEST_F(SceneFile, CreatingForLoadingGivesTheSameModifierAsForThePanel) {
  auto* forLoad = static_cast<MorphChannelMod*>(morphChannelClassDesc.Create(TRUE));
  auto* forPanel = static_cast<MorphChannelMod*>(morphChannelClassDesc.Create(FALSE));
  ASSERT_NE(forLoad, nullptr);
  ASSERT_NE(forPanel, nullptr);
  // Each recorder collects the chunks its modifier writes, so the two can be compared chunk by
  // chunk, in order, without a scene file.
  RecordingSave a, b;
  forLoad->Save(&a);
  forPanel->Save(&b);
  ASSERT_EQ(a.chunks.size(), b.chunks.size());
  for (std::size_t i = 0; i < a.chunks.size(); ++i) EXPECT_EQ(a.chunks[i].text, b.chunks[i].text);
  EXPECT_EQ(forLoad->numChannels, forPanel->numChannels);
  EXPECT_EQ(forLoad->NumSubs(), forPanel->NumSubs());
  for (int c = 0; c < kMaxChannels; ++c)
    for (int p = 0; p < kNumChannelParams; ++p) {
      // Parameters up to kChanMax are read as floats, except kChanSelectedOnly, which is read as
      // an integer like those after kChanMax.
      if (p <= kChanMax && p != kChanSelectedOnly)
        EXPECT_EQ(FloatAt(forLoad->channelBlock[c], p), FloatAt(forPanel->channelBlock[c], p));
      else
        EXPECT_EQ(IntAt(forLoad->channelBlock[c], p), IntAt(forPanel->channelBlock[c], p));
    }
  // Neither modifier is in loaded, so TearDown would not delete them.
  forLoad->DeleteThis();
  forPanel->DeleteThis();
}

// A modifier whose one slot holds any object, to write files the real modifier
// could not hold: its own members never see the object.
class Impostor : public MorphChannelMod {
 public:
  // While the base constructor runs, virtual calls still reach the base versions, so held is null
  // until the test fills it.
  explicit Impostor(int slot) : slot(slot) {}
  // Only the chosen index is diverted to held; the others pass to the base, so one reference alone
  // is wrong in the saved file.
  RefTargetHandle GetReference(int i) override { return i == slot ? held : MorphChannelMod::GetReference(i); }
  void SetReference(int i, RefTargetHandle r) override {
    if (i == slot)
      held = r;
    else
      MorphChannelMod::SetReference(i, r);
  }
  int slot;
  RefTargetHandle held = nullptr;
};

// A file whose modifier references point at objects of the wrong kind is refused
// before the modifier could read them.
TEST_F(SceneFile, WrongKindsOfObjectsInTheReferencesAreRefused) {
  struct Case {
    const char* what;
    int ref;
    // A function rather than a pointer, so each object is made only when its case runs.
    std::function<RefTargetHandle()> make;
  };
  // The cases cover the main block, channel block and target references. Several put a parameter
  // block in the wrong role, so being a parameter block is not enough to be accepted.
  const std::vector<Case> cases = {
      {"channel block as main block", kMainBlockRef,
       [] {
         ParamBlockDescID desc[kNumChannelParams] = {};
         return CreateParameterBlock(desc, kNumChannelParams, kChannelBlockVersion);
       }},
      {"no main block", kMainBlockRef, [] { return static_cast<RefTargetHandle>(nullptr); }},
      {"mesh as channel block", kFirstChannelRef + 4, [] { return static_cast<RefTargetHandle>(TriangleTarget(0.0f)); }},
      {"main block as channel block", kFirstChannelRef + 4,
       [] { return static_cast<RefTargetHandle>(CreateParameterBlock(const_cast<ParamBlockDesc*>(MainBlockDesc()), kNumMainParams)); }},
      {"block as target", TargetRef(2, 3),
       [] { return static_cast<RefTargetHandle>(CreateParameterBlock(const_cast<ParamBlockDesc*>(MainBlockDesc()), kNumMainParams)); }},
  };
  for (const Case& c : cases) {
    auto* bad = new Impostor(c.ref);
    // Takes over the genuine object first, so that ReplaceReference finds it through GetReference
    // as the one being replaced, not null.
    bad->held = bad->MorphChannelMod::GetReference(c.ref);
    bad->ReplaceReference(c.ref, c.make(), TRUE);
    std::string bytes, error;
    // Saving has to succeed, since the refusal under test belongs to loading.
    ASSERT_TRUE(SaveSceneBytes(bytes, {bad}, error)) << c.what << ": " << error;
    EXPECT_FALSE(LoadSceneBytes(bytes, loaded, error)) << c.what;
    EXPECT_NE(error.find("cannot hold"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("reference " + std::to_string(c.ref)), std::string::npos) << c.what << ": " << error;
    // A refused load leaves nothing behind, so the next case starts with an empty list.
    EXPECT_TRUE(loaded.empty()) << c.what;
    // The references are dropped while the object is still an Impostor; during the base
    // destructor, virtual calls would no longer reach held.
    bad->DeleteAllRefsFromMe();
    bad->DeleteThis();
  }
}

}  // namespace

TEST_F(SceneFile, OldChannelBlocksOfALoadedSceneAreConverted) {
  MakeOldBlocks(mod);
  // Gives channel 3's block a second holder besides the modifier, to see whether conversion
  // updates holders it does not own.
  Holder* material = HoldWith(mod->channelBlock[3]);
  RoundTrip({mod, material});
  material->DeleteThis();
  auto* back = static_cast<MorphChannelMod*>(loaded[0]);
  auto* materialBack = static_cast<Holder*>(loaded[1]);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(materialBack, nullptr);
  // Loading alone converts nothing; the blocks stay at version 0 until UpgradeChannelBlocks is
  // called.
  for (int c = 0; c < kMaxChannels; ++c) ASSERT_EQ(back->channelBlock[c]->GetVersion(), 0u) << c;
  // Kept for comparing addresses after the conversion; the old block is not read through this
  // pointer then.
  IParamBlock* old3 = back->channelBlock[3];
  ASSERT_EQ(materialBack->held, old3);
  Control* percent3 = old3->GetController(kChanPercent);
  ASSERT_NE(percent3, nullptr);
  RefTargetHandle targets3[3] = {back->channels[3].target[0], back->channels[3].target[1],
                                 back->channels[3].target[2]};
  Holder* node = Watch(back);

  back->UpgradeChannelBlocks();

  for (int c = 0; c < kMaxChannels; ++c) {
    SCOPED_TRACE(c);
    ASSERT_NE(back->channelBlock[c], nullptr);
    // Channel c's block is reference c + 1, so channel 3's is reference 4.
    EXPECT_EQ(back->GetReference(c + 1), back->channelBlock[c]);
    EXPECT_EQ(back->channelBlock[c]->GetVersion(), 112u);
    EXPECT_EQ(back->channelBlock[c]->NumParams(), 33);
    EXPECT_EQ(back->GetKeySelected(c), 0);
  }
  IParamBlock* new3 = back->channelBlock[3];
  EXPECT_NE(new3, old3);
  EXPECT_EQ(materialBack->held, new3) << "the other holder of the old block now holds the new one";
  EXPECT_EQ(new3->GetController(kChanPercent), percent3) << "the same controller, moved";
  EXPECT_EQ(GetKeyControlInterface(percent3)->GetNumKeys(), 3);
  // Reads the value through the moved controller, showing that it works in its new block.
  EXPECT_EQ(FloatAt(new3, kChanPercent, 1600), 75.0f);
  EXPECT_EQ(IntAt(new3, kChanTargetCount), 3);
  EXPECT_EQ(FloatAt(new3, kChanMin), 10.0f);
  EXPECT_EQ(FloatAt(new3, kChanMax), 90.0f);
  EXPECT_EQ(IntAt(new3, kChanSelectedOnly), 1);
  EXPECT_EQ(FloatAt(new3, kChanProgression), 250.0f);
  EXPECT_EQ(FloatAt(new3, kChanSmoothing), 0.25f);
  // Slot t holds id t + 1, so the ids start at 1 in slot 0.
  for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(IntAt(new3, kChanTargetMtlId + t), 1 + t);
  for (int t = 0; t < 3; ++t) EXPECT_EQ(back->channels[3].target[t], targets3[t]);
  EXPECT_EQ(back->channelName[3], "Old smile");
  EXPECT_EQ(back->targetName[3][2], "third");

  // No targets: defaults, the old animation dropped.
  IParamBlock* new1 = back->channelBlock[1];
  EXPECT_EQ(new1->GetController(kChanPercent), nullptr);
  EXPECT_EQ(FloatAt(new1, kChanPercent, 1600), 0.0f);
  EXPECT_EQ(FloatAt(new1, kChanMax), 100.0f);
  EXPECT_EQ(FloatAt(new1, kChanProgression), 100.0f);

  // An old block without the Set Keys parameter converts too.
  EXPECT_EQ(IntAt(back->channelBlock[60], kChanTargetCount), 2);
  EXPECT_EQ(FloatAt(back->channelBlock[60], kChanPercent), 45.0f);

  EXPECT_GE(node->Count(REFMSG_CHANGE), 1);
  // A second conversion finds nothing old and changes nothing that matters.
  back->UpgradeChannelBlocks();
  // The block is fetched again instead of reusing new3, so these checks are about the controller
  // and the shared holder, not the block's address.
  EXPECT_EQ(back->channelBlock[3]->GetController(kChanPercent), percent3);
  EXPECT_EQ(materialBack->held, back->channelBlock[3]);
}
