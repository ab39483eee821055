// The modifier's own scene chunks (channel and target names) and its cloning.
#include <gtest/gtest.h>

#include "ModelFixture.h"

using namespace modeltest;

namespace {

// Covers the name chunks in both directions: RecordingSave keeps what Save writes, and
// ScriptedLoad feeds Load a chosen list of chunks.
class Persistence : public ModelTest {
 protected:
  // The chunks a modifier with distinct names writes.
  std::vector<Chunk> NamedChunks() {
    // No two slots share a name: channel 7 becomes "ch7" and its target 3 "t7.3". A name restored
    // to the wrong place therefore shows up. The names stay on mod, which the load tests use as
    // the expected side.
    for (int c = 0; c < kMaxChannels; ++c) {
      mod->channelName[c] = "ch" + std::to_string(c);
      for (int t = 0; t < kMaxTargets; ++t) mod->targetName[c][t] = "t" + std::to_string(c) + "." + std::to_string(t);
    }
    RecordingSave save;
    EXPECT_EQ(mod->Save(&save), IO_OK);
    return save.chunks;
  }
};

TEST_F(Persistence, SaveWritesEveryNameInItsOwnChunkInOrder) {
  mod->channelName[1] = "Smile";
  mod->targetName[1][0] = "Smile A";
  RecordingSave save;
  EXPECT_EQ(mod->Save(&save), IO_OK);
  EXPECT_FALSE(save.nestedWrongly);
  EXPECT_FALSE(save.otherWrites);
  // 100 channel names followed by 100 * 25 target names.
  ASSERT_EQ(save.chunks.size(), 2600u);
  for (int c = 0; c < 100; ++c) {
    EXPECT_EQ(save.chunks[static_cast<std::size_t>(c)].id, 1000 + c);
    EXPECT_EQ(save.chunks[static_cast<std::size_t>(c)].text, c == 1 ? "Smile" : "None");
  }
  for (int c = 0; c < 100; ++c)
    for (int t = 0; t < 25; ++t) {
      // Targets follow the channel names, grouped by channel: channel 1, target 0 sits at position
      // 100 + 25 = 125 with id 2025.
      const Chunk& k = save.chunks[static_cast<std::size_t>(100 + 25 * c + t)];
      EXPECT_EQ(k.id, 2000 + 25 * c + t);
      EXPECT_EQ(k.text, c == 1 && t == 0 ? "Smile A" : "No Target");
    }
  // The ends of both id ranges written out as literals, 1000 to 1099 and 2000 to 4499, independent
  // of the arithmetic in the loops.
  EXPECT_EQ(save.chunks.front().id, 0x3E8);
  EXPECT_EQ(save.chunks[99].id, 0x44B);
  EXPECT_EQ(save.chunks[100].id, 0x7D0);
  EXPECT_EQ(save.chunks.back().id, 0x1193);
}

TEST_F(Persistence, LoadRestoresEveryNameToItsPlace) {
  std::vector<Chunk> chunks = NamedChunks();
  MorphChannelMod* fresh = new MorphChannelMod();
  ScriptedLoad load(chunks);
  EXPECT_EQ(fresh->Load(&load), IO_OK);
  // Each chunk has to be opened once and closed again, or the stream would not stand at the next
  // one.
  EXPECT_EQ(load.opens, 2600);
  EXPECT_EQ(load.closes, 2600);
  for (int c = 0; c < kMaxChannels; ++c) {
    EXPECT_EQ(fresh->channelName[c], mod->channelName[c]);
    for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(fresh->targetName[c][t], mod->targetName[c][t]);
  }
  fresh->DeleteThis();
}

TEST_F(Persistence, LoadPlacesNamesInArrivalOrderNotById) {
  // The id only decides which table a name goes to; the place comes from a separate running count
  // per table. So 1099 fills channel 0, 1000 fills channel 1, and 1500 still counts as a channel
  // name, while the target names in between do not disturb that count.
  ScriptedLoad load({{1099, "first"}, {4499, "target first"}, {1000, "second"}, {2000, "target second"},
                     {1500, "third"}});
  EXPECT_EQ(mod->Load(&load), IO_OK);
  EXPECT_EQ(mod->channelName[0], "first");
  EXPECT_EQ(mod->channelName[1], "second");
  EXPECT_EQ(mod->channelName[2], "third");
  EXPECT_EQ(mod->channelName[3], "None");
  EXPECT_EQ(mod->targetName[0][0], "target first");
  EXPECT_EQ(mod->targetName[0][1], "target second");
  EXPECT_EQ(mod->targetName[0][2], "No Target");
}

TEST_F(Persistence, TargetNamesWrapToTheNextChannelAfter25) {
  std::vector<Chunk> chunks;
  // All 27 chunks carry the same id, so position alone places them: k = 24 is the last slot of
  // channel 0 and k = 25 the first of channel 1.
  for (int k = 0; k < 27; ++k) chunks.push_back({2000, "n" + std::to_string(k)});
  ScriptedLoad load(chunks);
  EXPECT_EQ(mod->Load(&load), IO_OK);
  EXPECT_EQ(mod->targetName[0][24], "n24");
  EXPECT_EQ(mod->targetName[1][0], "n25");
  EXPECT_EQ(mod->targetName[1][1], "n26");
}

TEST_F(Persistence, EmptyStreamKeepsTheConstructorsNames) {
  ScriptedLoad load({});
  EXPECT_EQ(mod->Load(&load), IO_OK);
  EXPECT_EQ(mod->channelName[0], "None");
  EXPECT_EQ(mod->targetName[99][24], "No Target");
}

TEST_F(Persistence, NamesBeyondTheTablesAreReadAndDropped) {
  std::vector<Chunk> chunks = NamedChunks();
  // 30 extra channel names after the 100th and 40 extra target names after the 2500th.
  std::vector<Chunk> stream(chunks.begin(), chunks.begin() + 100);
  // The surplus channel names stand before the target names, so dropping them must not shift where
  // the targets land.
  for (int k = 0; k < 30; ++k) stream.push_back({1000 + k, "extra channel"});
  stream.insert(stream.end(), chunks.begin() + 100, chunks.end());
  for (int k = 0; k < 40; ++k) stream.push_back({4499, "extra target"});
  // A channel name arriving after both tables are full must be dropped as well.
  stream.push_back({1001, "late channel"});
  MorphChannelMod* fresh = new MorphChannelMod();
  ScriptedLoad load(stream);
  EXPECT_EQ(fresh->Load(&load), IO_OK);
  // Dropped names are still opened and closed: 2600 + 30 + 40 + 1 = 2671 chunks.
  EXPECT_EQ(load.opens, static_cast<int>(stream.size()));
  EXPECT_EQ(load.closes, load.opens);
  for (int c = 0; c < kMaxChannels; ++c) {
    EXPECT_EQ(fresh->channelName[c], mod->channelName[c]);
    for (int t = 0; t < kMaxTargets; ++t) EXPECT_EQ(fresh->targetName[c][t], mod->targetName[c][t]);
  }
  fresh->DeleteThis();
}

TEST_F(Persistence, UnreadableStringStopsTheLoadAndKeepsWhatCameBefore) {
  // The third chunk is marked so that reading its string fails. Load must return the error without
  // opening the fourth, hence three opens below.
  ScriptedLoad load({{1000, "kept"}, {2000, "kept target"}, {1001, "lost", true}, {1002, "never read"}});
  EXPECT_EQ(mod->Load(&load), IO_ERROR);
  EXPECT_EQ(mod->channelName[0], "kept");
  EXPECT_EQ(mod->targetName[0][0], "kept target");
  EXPECT_EQ(mod->channelName[1], "None");
  EXPECT_EQ(mod->channelName[2], "None");
  EXPECT_EQ(load.opens, 3);
  EXPECT_EQ(load.closes, 3) << "the failing chunk is closed";
}

class Cloning : public ModelTest {};

// With a count of 2, channels 0 and 1 are in use and channel 5 is not. Channel 5 therefore loses
// its target in the clone, yet its block, names and animation are copied like the others.
TEST_F(Cloning, SharesTargetsOfChannelsInUseOnlyAndClonesEveryBlock) {
  // The count lives both in the main block and in a field of the modifier; the test sets both and
  // checks both on the clone.
  mod->mainBlock->SetValue(kMainNumChannels, 0, 2);
  mod->numChannels = 2;
  mod->inputVertexCount = 8;
  // A made-up address that no node stands behind: it is good for comparing only and is reset
  // before the fixture ends.
  mod->editedNode = reinterpret_cast<INode*>(0x1234);
  // Both fields get the opposite of the values a clone starts with, 1 and 0, so copying them by
  // mistake would show.
  mod->keyPercent = 0;
  mod->saveCurrentOnly = 1;
  TriObject* targets[3] = {CreateNewTriObject(), CreateNewTriObject(), CreateNewTriObject()};
  const int channels[3] = {0, 1, 5};
  for (int k = 0; k < 3; ++k) {
    int c = channels[k];
    mod->ReplaceReference(TargetRef(c, 0), targets[k], TRUE);
    mod->channelBlock[c]->SetValue(kChanTargetCount, 0, 1);
    mod->channelBlock[c]->SetValue(kChanMin, 0, 10.0f + static_cast<float>(c));
    mod->channelName[c] = "channel " + std::to_string(c);
    mod->targetName[c][0] = "target " + std::to_string(c);
  }
  Control* percent = KeyedController({{0, 0.0f}, {1600, 50.0f}});
  // The controller sits on the channel outside the count, where a clone limited to channels in use
  // would lose it.
  mod->channelBlock[5]->SetController(kChanPercent, percent, FALSE);

  RemapDir remap;
  auto* copy = static_cast<MorphChannelMod*>(mod->Clone(remap));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->channels[0].target[0], targets[0]);
  EXPECT_EQ(copy->channels[1].target[0], targets[1]);
  EXPECT_EQ(copy->channels[5].target[0], nullptr);
  for (int k = 0; k < 3; ++k) {
    int c = channels[k];
    SCOPED_TRACE(c);
    EXPECT_NE(copy->channelBlock[c], mod->channelBlock[c]);
    EXPECT_EQ(copy->GetReference(c + 1), copy->channelBlock[c]);
    // The minimum is 10 + c, so a block cloned from the wrong channel gives a wrong number.
    EXPECT_EQ(FloatAt(copy->channelBlock[c], kChanMin), 10.0f + static_cast<float>(c));
    EXPECT_EQ(IntAt(copy->channelBlock[c], kChanTargetCount), 1);
    EXPECT_EQ(copy->channelName[c], mod->channelName[c]);
    EXPECT_EQ(copy->targetName[c][0], mod->targetName[c][0]);
  }
  EXPECT_NE(copy->mainBlock, mod->mainBlock);
  EXPECT_EQ(IntAt(copy->mainBlock, kMainNumChannels), 2);
  // The animation is cloned with the block, not shared.
  Control* copied = copy->channelBlock[5]->GetController(kChanPercent);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, percent);
  EXPECT_EQ(ControllerValue(copied, 1600), 50.0f);
  // Copied fields, and those that start over.
  EXPECT_EQ(copy->numChannels, 2);
  EXPECT_EQ(copy->inputVertexCount, 8);
  EXPECT_EQ(copy->editedNode, mod->editedNode);
  EXPECT_EQ(copy->keyPercent, 1);
  EXPECT_EQ(copy->saveCurrentOnly, 0);
  for (const ChannelState& ch : copy->channels) {
    EXPECT_EQ(ch.dirty, 1);
    EXPECT_EQ(ch.shape, nullptr);
  }
  // The source's blocks are unchanged and still its own.
  for (int c = 0; c < kMaxChannels; ++c) EXPECT_EQ(mod->GetReference(c + 1), mod->channelBlock[c]);
  copy->DeleteThis();
  // The shared targets survive the clone's deletion.
  EXPECT_EQ(mod->channels[0].target[0], targets[0]);
  // Takes the made-up address away before the modifier is torn down.
  mod->editedNode = nullptr;
}

TEST_F(Cloning, ChannelCountAboveTheTablesClonesWithoutOverrun) {
  // The count claims 300 channels while the tables hold 100, so the copy has to stop at the
  // table's end. The target in the very last slot, channel 99 and target 24, must still come
  // across, which shows that the limit does not stop too early.
  mod->numChannels = 300;
  mod->ReplaceReference(TargetRef(99, 24), CreateNewTriObject(), TRUE);
  RemapDir remap;
  auto* copy = static_cast<MorphChannelMod*>(mod->Clone(remap));
  EXPECT_EQ(copy->channels[99].target[24], mod->channels[99].target[24]);
  copy->DeleteThis();
}

}  // namespace
