// Reading animation data files: the header and its limits, the keys of linked
// channels with their times rescaled, and damaged files failing without harm.
#include <gtest/gtest.h>

#include <functional>

#include "FilesFixture.h"

using namespace filetest;

namespace {

// A file of channel names and blocks, written with LF line ends at ticks per frame.
std::string DataFile(const std::vector<std::string>& names, const std::vector<std::string>& blocks, int ticks = 160,
                     const std::string& version = "1.2") {
  // The header is one item to a line, in the order the reader takes them: the title, the version,
  // two numbers, the ticks per frame, the count of names and then the names. The count comes from
  // the list itself, so cases where count and names disagree have to spell their text out by hand.
  std::string text = "Blendcraft Data\n" + version + "\n0\n1600\n" + std::to_string(ticks) + "\n" +
                     std::to_string(names.size()) + "\n";
  for (const auto& n : names) text += n + "\n";
  // Blocks go in as given and bring their own line ends. Their number need not match the names,
  // which lets the header tests pass no blocks and the damaged-file tests pass a broken or empty
  // one.
  for (const auto& b : blocks) text += b;
  return text;
}

// A block keying all three values with Linear keys base, base + 1, base + 2.
std::string FullBlock(int base) {
  // A block is a count of records, then for each record its parameter index, key kind and key
  // count, followed by the keys. FullBlock(10) gives "3", then "0 3 1" with key "0 10 ", "1 3 1"
  // with "0 11 " and "2 3 1" with "0 12 ". The space after the value matters, since a number needs
  // white space behind it to count as complete.
  std::string b = "3\n";
  for (int j = 0; j < 3; ++j) b += std::to_string(j) + " 3 1\n0 " + std::to_string(base + j) + " \n";
  return b;
}

// Three ways into the reader: Header parses just the header of a text, Load goes through the
// header and then applies the linked blocks, and ApplyUnread applies a path whose header cannot be
// read or does not exist. Apply opens the file again through dataFilePath and relies on the ticks,
// count and links left in the modifier, so these have to be in place before it runs.
class AnimationFileReader : public FilesTest {
 public:
  DataFileHeader Header(const std::string& text) {
    WriteAll(Path("h.bc"), text);
    std::FILE* f = std::fopen(Path("h.bc").c_str(), "rb");
    DataFileHeader result = mod->ReadAnimationFileHeader(f);
    std::fclose(f);
    return result;
  }
  // Returns what the apply step answers, 1 for loaded and 0 for refused. The header is expected to
  // read in both cases, so a test of a damaged block cannot pass merely because its header was
  // rejected.
  int Load(const std::string& text, const std::vector<ChannelLink>& links) {
    WriteAll(Path("in.bc"), text);
    EXPECT_EQ(Prepare(Path("in.bc"), links), kHeaderAnimationData);
    return mod->ApplyAnimationFile();
  }
  // Applies path as a file of one channel at 160 ticks per frame linked to channel
  // 0, without reading its header, as the Load dialog's OK does once it has.
  int ApplyUnread(const std::string& path) {
    // Apply refuses ticks per frame of 0 and an incoming index outside the incoming count. Both
    // are therefore given valid values here, so that a failure comes from the path itself.
    mod->dataFilePath = path.c_str();
    mod->fileTicksPerFrame = 160;
    mod->incomingCount = 1;
    mod->linkCount = 1;
    mod->links[0] = {0, 0};
    return mod->ApplyAnimationFile();
  }
};

TEST_F(AnimationFileReader, HeaderResults) {
  struct Case {
    const char* name;
    std::string text;
    DataFileHeader result;
  };
  // One list at the limit on names and one just past it, so the limit is pinned from both sides.
  std::vector<std::string> hundred(100, "n"), hundredOne(101, "n");
  // The limit of 256 characters applies to the name without its line end, so the CR of a CR LF
  // file must not count towards it. The count 4294967297 is 2 to the power 32 plus 1: cut down to
  // 32 bits it would turn into a believable 1, so it has to be refused as a number out of range.
  const Case cases[] = {
      {"the example with CR LF", Crlf(DataFile({"Smile"}, {})), kHeaderAnimationData},
      {"LF alone", DataFile({"Smile"}, {}), kHeaderAnimationData},
      {"version 1.20", DataFile({"Smile"}, {}, 160, "1.20"), kHeaderAnimationData},
      {"version 1.3", DataFile({"Smile"}, {}, 160, "1.3"), kHeaderNotRecognised},
      {"version 1.1", DataFile({"Smile"}, {}, 160, "1.1"), kHeaderNotRecognised},
      {"version not a number", DataFile({"Smile"}, {}, 160, "one"), kHeaderNotRecognised},
      {"a channel file", "DEFINITION\r\nanything at all", kHeaderChannelFile},
      {"another first line", "Blendcraft Data 2\n1.2\n", kHeaderNotRecognised},
      {"an empty file", "", kHeaderNotRecognised},
      {"a first line too long", std::string(300, 'B') + "\n", kHeaderNotRecognised},
      {"100 names", DataFile(hundred, {}), kHeaderAnimationData},
      {"101 names", DataFile(hundredOne, {}), kHeaderTooManyChannels},
      {"a name of 256 characters", DataFile({std::string(256, 'x')}, {}), kHeaderAnimationData},
      {"a name of 257 characters", DataFile({std::string(257, 'x')}, {}), kHeaderDamaged},
      {"a name of 256 characters and CR LF", Crlf(DataFile({std::string(256, 'x')}, {})), kHeaderAnimationData},
      {"a name of 257 characters and CR LF", Crlf(DataFile({std::string(257, 'x')}, {})), kHeaderDamaged},
      {"a last name without a line end", "Blendcraft Data\n1.2\n0\n1600\n160\n1\nlast", kHeaderAnimationData},
      {"ticks per frame 0", DataFile({"a"}, {}, 0), kHeaderDamaged},
      {"ticks per frame below 0", DataFile({"a"}, {}, -160), kHeaderDamaged},
      {"a count that is no number", "Blendcraft Data\n1.2\n0\n1600\n160\nthree\na\n", kHeaderDamaged},
      {"a negative count", "Blendcraft Data\n1.2\n0\n1600\n160\n-1\n", kHeaderDamaged},
      {"a count past the 32 bits", "Blendcraft Data\n1.2\n0\n1600\n160\n4294967297\n", kHeaderDamaged},
      {"the file ends in the names", "Blendcraft Data\n1.2\n0\n1600\n160\n3\na\nb\n", kHeaderDamaged},
      {"the file ends in the numbers", "Blendcraft Data\n1.2\n0\n1600\n", kHeaderDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Header(c.text), c.result);
  }
}

TEST_F(AnimationFileReader, HeaderKeepsTicksAndNamesOnlyWhenItReads) {
  // The empty middle name is a name like the others. Dropping it would shift "Brow Up" to index 1
  // and make links point at the wrong block.
  ASSERT_EQ(Header(Crlf(DataFile({"Smile", "", "Brow Up"}, {}, 200))), kHeaderAnimationData);
  EXPECT_EQ(mod->fileTicksPerFrame, 200);
  ASSERT_EQ(mod->incomingCount, 3);
  EXPECT_EQ(mod->incomingNames[0], "Smile");
  EXPECT_EQ(mod->incomingNames[1], "");
  EXPECT_EQ(mod->incomingNames[2], "Brow Up");
  // In this file the ticks line, 100, is sound and comes before the name that is too long. A
  // reader that stored values while parsing would leave 100 behind; the 200 and the three names of
  // the earlier file must survive.
  ASSERT_EQ(Header(DataFile({std::string(257, 'x')}, {}, 100)), kHeaderDamaged);
  EXPECT_EQ(mod->fileTicksPerFrame, 200);
  EXPECT_EQ(mod->incomingCount, 3);
}

TEST_F(AnimationFileReader, KeyTimesFollowTheSceneFrameRate) {
  struct Case {
    int fileTicks, sceneTicks;
    std::vector<int> times, expected;
  };
  // A time becomes time * scene ticks / file ticks, cut toward zero. From 160 to 200, 1600 gives
  // 2000 and 1 gives 1.25, hence 1. From 200 to 160, -1 gives -0.8, hence 0. For 20000000 the
  // product is 3200000000, past a signed 32-bit integer, although the result 16000000 fits, so the
  // product needs a wider type.
  const Case cases[] = {
      {160, 200, {1600, 1}, {2000, 1}},
      {160, 160, {-7, 1600, 2147483647}, {-7, 1600, 2147483647}},
      {200, 160, {-1, -1600, 2000}, {0, -1280, 1600}},  // toward zero
      {200, 160, {20000000}, {16000000}},               // the product passes 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fileTicks << " to " << c.sceneTicks);
    SetTicksPerFrame(c.sceneTicks);
    std::string keys;
    for (int t : c.times) keys += std::to_string(t) + " 5 ";
    ASSERT_EQ(Load(DataFile({"a"}, {"1\n0 3 " + std::to_string(c.times.size()) + "\n" + keys + "\n"}, c.fileTicks),
                   {{0, 0}}),
              1);
    std::vector<Key> expected;
    for (int t : c.expected) expected.push_back({t, 5.0f});
    // Some cases list their times out of order, such as 1600 before 1, while the controller is
    // expected to hold its keys sorted by time. The expected list is sorted to match.
    std::sort(expected.begin(), expected.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    EXPECT_EQ(KeysOf(0, kChanPercent), expected);
  }
}

TEST_F(AnimationFileReader, EachLinkFindsItsOwnBlockPastTheEarlierOnes) {
  // The links ask for the blocks in the order 2, 0, 1, so reading straight on from the previous
  // link's block would not find them. The third block keys just parameter 2, which is why channel
  // 0 gets Smoothing keys and still has no controller on Percent.
  std::string file = Crlf(DataFile({"a", "b", "c"}, {FullBlock(10), FullBlock(20), "1\n2 3 2\n0 30 160 31 \n"}));
  ASSERT_EQ(Load(file, {{0, 2}, {1, 0}, {2, 1}}), 1);
  EXPECT_EQ(KeysOf(0, kChanSmoothing), (std::vector<Key>{{0, 30.0f}, {160, 31.0f}}));
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
  for (auto [c, base] : {std::pair{1, 10}, std::pair{2, 20}})
    for (int j = 0; j < 3; ++j) EXPECT_EQ(KeysOf(c, j), (std::vector<Key>{{0, static_cast<float>(base + j)}})) << c << j;
}

TEST_F(AnimationFileReader, ImportEntireChannelDecidesAboutValuesTheFileDoesNotKey) {
  for (int entire : {1, 0}) {
    SCOPED_TRACE(entire);
    // The channel is keyed afresh on each pass, because the pass with importEntire set empties
    // Progression. The file keys Percent alone: its keys are replaced under both settings, while
    // Progression loses its two keys only when the entire channel is imported.
    KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 1.0f}});
    Control* progression = KeyWith(0, kChanProgression, BEZIER_FLOAT_CLASS_ID, {{0, 100.0f}, {320, 200.0f}});
    mod->importEntire = entire;
    ASSERT_EQ(Load(DataFile({"a"}, {"1\n0 3 1\n160 42 \n"}), {{0, 0}}), 1);
    EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{160, 42.0f}}));
    EXPECT_EQ(Ctrl(0, kChanProgression), progression) << "the controller stays";
    EXPECT_EQ(KeysOf(0, kChanProgression).size(), entire ? 0u : 2u);
  }
}

TEST_F(AnimationFileReader, OneIncomingChannelLinkedTwiceGivesEachItsOwnControllers) {
  mod->importNames = 1;
  // The first record is a Bezier key: time, value and the two tangent types. The second is a TCB
  // key: time, value and five more numbers, the first of which lands in tens. Each channel needs
  // controllers of its own, since a shared one would carry an edit of channel 1 over to channel 2.
  ASSERT_EQ(Load(DataFile({"Grin"}, {"2\n0 1 1\n0 7 2 4 \n1 2 1\n0 8 0.5 0 0 0 0 \n"}), {{1, 0}, {2, 0}}), 1);
  for (int j : {kChanPercent, kChanProgression}) {
    EXPECT_NE(Ctrl(1, j), nullptr);
    EXPECT_NE(Ctrl(1, j), Ctrl(2, j));
    EXPECT_EQ(KeysOf(1, j), KeysOf(2, j));
  }
  EXPECT_EQ(TcbKey(2, kChanProgression, 0).tens, 0.5f);
  EXPECT_EQ(mod->channelName[1], "Grin");
  EXPECT_EQ(mod->channelName[2], "Grin");
  EXPECT_EQ(mod->channelName[0], "ch0");
}

TEST_F(AnimationFileReader, ChannelNamesAreImportedOnlyWhenAsked) {
  mod->importNames = 0;
  ASSERT_EQ(Load(DataFile({"Grin"}, {"1\n0 3 1\n0 1 \n"}), {{1, 0}}), 1);
  EXPECT_EQ(mod->channelName[1], "ch1");
}

TEST_F(AnimationFileReader, KeyKindsTangentsAndTheirControllersRoundTrip) {
  // The two tangent types differ, so a writer or reader that swapped them would be noticed.
  // Together the three parameters cover the three key kinds of the format.
  KeyWith(0, kChanPercent, BEZIER_FLOAT_CLASS_ID, {{0, 0.0f}, {800, 75.5f}}, 1, 4);
  KeyWith(0, kChanProgression, TCBINTERP_FLOAT_CLASS_ID, {{160, 150.0f}});
  KeyWith(0, kChanSmoothing, LININTERP_FLOAT_CLASS_ID, {{-160, 0.25f}, {320, 0.5f}});
  UserAgent::QueueFilePath(Path("all.bc").string());
  mod->WriteAnimationFile();
  // Channel 0 is loaded back into channel 1, which leaves the source untouched for a side by side
  // comparison.
  ASSERT_EQ(Prepare(Path("all.bc"), {{1, 0}}), kHeaderAnimationData);
  ASSERT_EQ(mod->ApplyAnimationFile(), 1);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(ClassOf(1, j), ClassOf(0, j)) << j;
    EXPECT_EQ(KeysOf(1, j), KeysOf(0, j)) << j;
  }
  // KeysOf compares times and values alone, so the tangent types need this check of their own.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetInTanType(BezierKey(1, kChanPercent, i).flags), 1);
    EXPECT_EQ(GetOutTanType(BezierKey(1, kChanPercent, i).flags), 4);
  }
}

TEST_F(AnimationFileReader, TangentTypesAboveFiveLeaveTheTypeBitsAsTheyAre) {
  // The three keys carry the in and out types 6 and 7, 2 and 9, and -1 and 3. A type outside 0 to
  // 5 leaves its own bits at 0 without spoiling its partner: the second key keeps in type 2, the
  // third keeps out type 3.
  ASSERT_EQ(Load(DataFile({"a"}, {"1\n0 1 3\n0 1 6 7 10 2 2 9 20 3 -1 3 \n"}), {{0, 0}}), 1);
  const int expected[][2] = {{0, 0}, {2, 0}, {0, 3}};
  for (int i = 0; i < 3; ++i) {
    DWORD flags = BezierKey(0, kChanPercent, i).flags;
    EXPECT_EQ(GetInTanType(flags), expected[i][0]) << i;
    EXPECT_EQ(GetOutTanType(flags), expected[i][1]) << i;
    // The in type sits in bits 7 to 9 and the out type in bits 10 to 12, which together make
    // 0x1F80. An unchecked 9 shifted by 10 would also set bit 13, and -1 would set every bit from
    // 7 up.
    EXPECT_EQ(flags & ~0x1F80u, 0u) << "no other bit is set";
  }
}

// Each damaged file fails the load and leaves the linked channel as it was: its
// keys, its controllers and its name.
TEST_F(AnimationFileReader, DamagedBlocksFailAndChangeNothing) {
  struct Case {
    const char* name;
    std::string block;
  };
  const Case cases[] = {
      {"parameter index 3", "1\n3 3 1\n0 1 \n"},
      {"parameter index -1", "1\n-1 3 1\n0 1 \n"},
      {"parameter index 33, the target count's neighbour", "1\n33 3 1\n0 1 \n"},
      {"key kind 0", "1\n0 0 1\n0 1 \n"},
      {"key kind 4", "1\n0 4 1\n0 1 \n"},
      {"a time that does not parse", "1\n0 3 1\nzero 1 \n"},
      {"a value that does not parse", "1\n0 3 1\n0 1,5 \n"},
      {"a value that is not finite", "1\n0 3 1\n0 nan \n"},
      {"a tangent that does not parse", "1\n0 1 1\n0 1 smooth 0 \n"},
      {"a key count that does not parse", "1\n0 3 many\n0 1 \n"},
      {"a negative key count", "1\n0 3 -1\n0 1 \n"},
      {"a key count larger than the keys", "1\n0 3 2000000000\n0 1 \n"},
      {"a parameter count of 4", "4\n0 3 1\n0 1 \n"},
      {"a parameter count that does not parse", "x\n0 3 1\n0 1 \n"},
      {"the file ends inside a TCB key", "1\n0 2 1\n0 1 0 0 \n"},
      {"the file ends before the second record", "2\n0 3 1\n0 1 \n"},
      {"the file ends before the block", ""},
      {"a time that passes 32 bits when rescaled", "1\n0 3 1\n2147483647 1 \n"},
  };
  // The files are written at 160 ticks per frame, so a scene at 200 stretches their times by 1.25.
  // The last case needs this: 2147483647 becomes about 2684354558, which no longer fits 32 bits,
  // while at equal rates it would load.
  SetTicksPerFrame(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both options are on because they give the load the most to change: one clears values the
    // file does not key, the other renames the channel to "Grin". The channel stays as it was only
    // if the block is checked in full before anything is written.
    mod->importEntire = 1;
    mod->importNames = 1;
    mod->channelName[0] = "ch0";
    Control* before = KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 1.0f}, {160, 2.0f}});
    EXPECT_EQ(Load(DataFile({"Grin"}, {c.block}), {{0, 0}}), 0);
    EXPECT_EQ(Ctrl(0, kChanPercent), before);
    EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 1.0f}, {160, 2.0f}}));
    EXPECT_EQ(mod->channelName[0], "ch0");
    // Beyond Percent the channel starts without controllers, so one found here would have been
    // made by the failed load. Parameters that cannot be animated are passed over.
    for (int j = 1; j < kNumChannelParams; ++j) {
      if (mod->channelBlock[0]->IsAnimatable(j)) {
        EXPECT_EQ(Ctrl(0, j), nullptr) << j;
      }
    }
  }
}

TEST_F(AnimationFileReader, StateTheFileCannotMatchFailsBeforeReading) {
  struct Case {
    const char* name;
    std::function<void(MorphChannelMod*)> spoil;
  };
  const Case cases[] = {
      {"file ticks per frame 0", [](MorphChannelMod* m) { m->fileTicksPerFrame = 0; }},
      {"file ticks per frame below 0", [](MorphChannelMod* m) { m->fileTicksPerFrame = -1; }},
      {"an incoming index past the file's channels", [](MorphChannelMod* m) { m->links[0].incoming = 1; }},
      {"a negative incoming index", [](MorphChannelMod* m) { m->links[0].incoming = -1; }},
      {"a current channel past the last", [](MorphChannelMod* m) { m->links[0].current = kMaxChannels; }},
      {"a link count past the table", [](MorphChannelMod* m) { m->linkCount = kMaxChannels + 1; }},
  };
  // The file itself is sound and would load, so each failure below can come only from the one
  // field that is spoiled.
  WriteAll(Path("in.bc"), DataFile({"a"}, {"1\n0 3 1\n0 9 \n"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preparing again for each case restores the ticks, the incoming count and the link that the
    // previous case spoiled. With one incoming channel the only valid incoming index is 0, so both
    // 1 and -1 are out of range.
    ASSERT_EQ(Prepare(Path("in.bc"), {{0, 0}}), kHeaderAnimationData);
    c.spoil(mod);
    EXPECT_EQ(mod->ApplyAnimationFile(), 0);
    EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
  }
}

TEST_F(AnimationFileReader, EveryPrefixOfAFileLoadsWholeOrFails) {
  std::string file = Crlf(DataFile({"a", "b"}, {FullBlock(1), "2\n0 1 2\n0 5 1 2 160 6 3 4 \n2 2 1\n0 7 0 0 0 0 0 \n"}));
  for (std::size_t n = 0; n <= file.size(); ++n) {
    SCOPED_TRACE(n);
    // Cleared on every pass, so that keys from a longer or earlier load cannot be mistaken for the
    // result of this one.
    for (int j = 0; j < 3; ++j) mod->channelBlock[0]->SetController(j, nullptr);
    WriteAll(Path("whole.bc"), file);
    // The whole file's header is read first to leave valid ticks, count and links in the modifier.
    // A prefix whose header fails does not overwrite the ticks and names, so the apply step below
    // also runs against files that end within their own header. The link asks for the second
    // block, which makes the reader get past the first.
    ASSERT_EQ(Prepare(Path("whole.bc"), {{0, 1}}), kHeaderAnimationData);
    // A fresh copy of the prefix, so a read past its end is caught.
    WriteAll(Path("whole.bc"), file.substr(0, n));
    std::FILE* f = std::fopen(Path("whole.bc").c_str(), "rb");
    DataFileHeader header = mod->ReadAnimationFileHeader(f);
    std::fclose(f);
    EXPECT_TRUE(header == kHeaderAnimationData || header == kHeaderDamaged || header == kHeaderNotRecognised);
    bool applied = mod->ApplyAnimationFile();
    // Shorter prefixes may load as well, for instance when just the final line end is cut off, so
    // success is demanded for the full length alone.
    if (n == file.size()) {
      ASSERT_TRUE(applied) << "the whole file loads";
    }
    if (applied) {
      EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 5.0f}, {160, 6.0f}}));
      EXPECT_EQ(KeysOf(0, kChanSmoothing), (std::vector<Key>{{0, 7.0f}}));
    } else {
      EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
    }
  }
}

// Cut anywhere, inside a name or the last digits of a number included, a file
// gives a block whole or refuses it. Each prefix is read from a fresh allocation of
// its own size, so a read past its end is caught.
TEST_F(AnimationFileReader, EveryPrefixGivesABlockWholeOrRefusesIt) {
  // Values of several digits are what make a cut dangerous: "345" cut to "34" still parses as a
  // number. Such a block has to be refused, not loaded with the wrong value.
  std::string file = Crlf(DataFile({"Smile", "Brow"}, {"1\n0 3 2\n0 12 160 345 \n", "2\n0 1 2\n0 25 1 2 160 675 3 4 \n2 2 1\n320 0.125 0.5 0 0 0 0.75 \n"}));
  const std::vector<Key> first{{0, 12.0f}, {160, 345.0f}};
  const std::vector<Key> percent{{0, 25.0f}, {160, 675.0f}}, smoothing{{320, 0.125f}};
  for (std::size_t n = 0; n <= file.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<char> bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    // fmemopen may refuse a size of 0, so the empty prefix is read from /dev/null, which ends at
    // once.
    std::FILE* f = n ? fmemopen(bytes.data(), n, "rb") : std::fopen("/dev/null", "rb");
    ASSERT_NE(f, nullptr);
    DataFileHeader header = mod->ReadAnimationFileHeader(f);
    std::fclose(f);
    if (header != kHeaderAnimationData) continue;
    WriteAll(Path("cut.bc"), file.substr(0, n));
    // Both blocks are tried for each prefix, because a cut within the second must not stop the
    // first from loading, and the second must be refused by itself.
    for (int k : {0, 1}) {
      for (int j = 0; j < 3; ++j) mod->channelBlock[0]->SetController(j, nullptr);
      mod->dataFilePath = Path("cut.bc").string().c_str();
      mod->linkCount = 1;
      mod->links[0] = {0, k};
      if (!mod->ApplyAnimationFile()) {
        EXPECT_EQ(Ctrl(0, kChanPercent), nullptr) << k;
        continue;
      }
      EXPECT_EQ(KeysOf(0, kChanPercent), k == 0 ? first : percent) << k;
      EXPECT_EQ(KeysOf(0, kChanSmoothing), k == 0 ? std::vector<Key>{} : smoothing) << k;
      if (k == 1) {
        // The file ends in "0.75 " and CR LF, so size - 2 is the length just after that space. One
        // character less ends in "0.75", which could be the start of a longer number, and the
        // block is refused.
        EXPECT_GE(n, file.size() - 2) << "the last block reads once the space after its last field is there";
      }
    }
  }
}

// The blocks are numbers separated by any white space, line ends included: where
// the lines break does not matter, but every number is a whole word.
TEST_F(AnimationFileReader, NumbersAreSeparatedByAnyWhiteSpace) {
  struct Case {
    const char* name;
    std::string block;
    bool loads;
  };
  // The cases that load spell the same two Bezier keys, 5 at time 0 and 6 at time 160, so one
  // expected list serves them. In the refused cases a number has no white space behind it, has
  // other characters attached, is a fraction where a whole time belongs, or is absent.
  const Case cases[] = {
      {"the writer's layout", "1\n0 1 2\n0 5 1 2 160 6 3 4 \n", true},
      {"a key spread over two lines", "1\n0 1 2\n0 5 1 2\n160 6 3 4 \n", true},
      {"blank lines between records and keys", "1\n\n0 1 2\n\n0 5 1 2 \n\n160 6 3 4 \n", true},
      {"the whole block on one line", "1 0 1 2 0 5 1 2 160 6 3 4 \n", true},
      {"tabs, CR LF and a sign", "1\r\n0\t1 2\r\n\t0  +5 1 2 160 6 3 4\r\n", true},
      {"the last line without its line end, after its space", "1\n0 1 2\n0 5 1 2 160 6 3 4 ", true},
      {"a number that ends the file", "1\n0 1 2\n0 5 1 2 160 6 3 4", false},
      {"a number with more after it", "1\n0 1 2\n0 5x 1 2 160 6 3 4 \n", false},
      {"a time that is not a whole number", "1\n0 1 2\n0.5 5 1 2 160 6 3 4 \n", false},
      {"a key short of a field", "1\n0 1 2\n0 5 1 2 160 6 3 \n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int j = 0; j < 3; ++j) mod->channelBlock[0]->SetController(j, nullptr);
    EXPECT_EQ(Load(DataFile({"a"}, {c.block}), {{0, 0}}), c.loads ? 1 : 0);
    if (c.loads) {
      EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 5.0f}, {160, 6.0f}}));
    } else {
      EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
    }
  }
}

// The format's own example: Smile's Percent with two Bezier keys and its Smoothing
// with one Linear key, at 160 ticks per frame; here its key line ends the file
// without a line end, after the space that follows every field.
TEST_F(AnimationFileReader, TheFormatsExampleLoads) {
  const std::string example =
      "Blendcraft Data\n1.2\n0\n1600\n160\n1\nSmile\n2\n0 1 2\n0 0 3 3 1600 100 3 3 \n2 3 1\n0 50 ";
  for (const std::string& text : {example + "\n", Crlf(example + "\n"), example}) {
    for (int j = 0; j < 3; ++j) mod->channelBlock[0]->SetController(j, nullptr);
    ASSERT_EQ(Load(text, {{0, 0}}), 1);
    EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 0.0f}, {1600, 100.0f}}));
    EXPECT_EQ(KeysOf(0, kChanSmoothing), (std::vector<Key>{{0, 50.0f}}));
  }
}

// A device that never ends stops at the size limit with its own message; a
// regular file is read whole, however large: the module writes files of any size.
TEST_F(AnimationFileReader, OnlyWhatIsNotARegularFileStopsAtTheSizeLimit) {
  UserAgent::Reset();
  // The header of a device like this is not recognised, so the path goes straight to the apply
  // step to reach the size limit.
  EXPECT_EQ(ApplyUnread("/dev/zero"), 0);
  ASSERT_EQ(UserAgent::MessageBoxes().size(), 1u);
  EXPECT_EQ(UserAgent::MessageBoxes()[0].text, "File Too Large to Read (more than 16 MB)");
  EXPECT_EQ(UserAgent::MessageBoxes()[0].caption, "Blendcraft");
  EXPECT_EQ(UserAgent::MessageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
  // The header reader meets the same endless input but gives up sooner: zero bytes bring no line
  // end, so the limit on the first line stops it.
  std::FILE* device = std::fopen("/dev/zero", "rb");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(mod->ReadAnimationFileHeader(device), kHeaderNotRecognised) << "its first line is too long";
  std::fclose(device);

  // 17 MB of keys in the first channel, the second channel after them.
  std::string keys;
  int count = 0;
  // 17 << 20 is 17825792 bytes, which puts the keys alone above the 16 MB that stop a device. The
  // counter serves as the key's time and ends as the number of keys the record has to announce.
  for (; keys.size() <= static_cast<std::size_t>(17 << 20); ++count) keys += std::to_string(count) + " 1 ";
  const std::string huge = DataFile({"a", "b"}, {"1\n0 3 " + std::to_string(count) + "\n" + keys + "\n", "1\n0 3 1\n0 9 \n"});
  UserAgent::Reset();
  // The link asks for the second block, whose one key lies behind all of the first. A read cut off
  // at 16 MB could not reach the value 9.
  EXPECT_EQ(Load(huge, {{0, 1}}), 1);
  EXPECT_TRUE(UserAgent::MessageBoxes().empty());
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 9.0f}}));
}

TEST_F(AnimationFileReader, AMissingFileIsReportedOnceAndFails) {
  // The test's folder starts empty and nothing writes this name, so opening it fails. SetUp has
  // cleared the recorded message boxes, so the count of 1 below belongs to this call.
  EXPECT_EQ(ApplyUnread(Path("gone.bc").string()), 0);
  ASSERT_EQ(UserAgent::MessageBoxes().size(), 1u);
  EXPECT_EQ(UserAgent::MessageBoxes()[0].text, "Error Opening File");
  EXPECT_EQ(UserAgent::MessageBoxes()[0].caption, "Blendcraft");
  EXPECT_EQ(UserAgent::MessageBoxes()[0].type, static_cast<UINT>(MB_OK));
}

}  // namespace
