// Importing channel files: records to Percent keys with the equal-value rule, the
// chosen key type, and files that fail without changing any channel.
#include <gtest/gtest.h>

#include "FilesFixture.h"

using namespace filetest;

namespace {

// A record line: 2 leading characters, the tag, the frame, 8 characters, the value.
std::string Record(int frame, const std::string& value) {
  // The value is text rather than a number, so a case can write one that does not parse, such as
  // "zero". The " )" after it marks the end of its digits.
  return "  parameter_vertex( " + std::to_string(frame) + ", 0, 0, " + value + " )\n";
}

std::string ChannelFile(const std::vector<std::pair<int, std::string>>& records, const std::string& after = "") {
  std::string text = "DEFINITION\nsecond line\nthird line\n";
  for (const auto& [frame, value] : records) text += Record(frame, value);
  return text + after;
}

class ChannelFileImport : public FilesTest {
 public:
  // Returns the result of ApplyChannelFile, 1 or 0. The check on Prepare is an EXPECT because
  // gtest's ASSERT macros compile only in functions that return void.
  int Load(const std::string& text, const std::vector<int>& channels) {
    WriteAll(Path("in.rec"), text);
    std::vector<ChannelLink> links;
    for (int c : channels) links.push_back({c, 0});
    EXPECT_EQ(Prepare(Path("in.rec"), links), kHeaderChannelFile);
    return mod->ApplyChannelFile();
  }
};

TEST_F(ChannelFileImport, RecordsBecomePercentKeysWithoutRepeatedValues) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> records;
    std::vector<Key> keys;
  };
  // A frame is 160 ticks and a value of 1 is 100 percent, so frame 3 with "1" becomes {480, 100}.
  // A value is compared with the record just before it: 0.5 at frame 3 follows 0.7 and is kept,
  // though frame 0 had it too. Keys come out in time order, frame 4 at 640 before frame 9 at 1440.
  const Case cases[] = {
      {"a run of equal values", {{0, "0"}, {1, "0"}, {2, "0"}, {3, "1"}}, {{0, 0.0f}, {480, 100.0f}}},
      {"a value coming back", {{0, "0.5"}, {1, "0.5"}, {2, "0.7"}, {3, "0.5"}}, {{0, 50.0f}, {320, 70.0f}, {480, 50.0f}}},
      {"a single record", {{0, "0.25"}}, {{0, 25.0f}}},
      {"frame 12", {{0, "0"}, {12, "1"}}, {{0, 0.0f}, {1920, 100.0f}}},
      {"frames out of order", {{0, "0"}, {9, "0.1"}, {4, "0.2"}}, {{0, 0.0f}, {640, 20.0f}, {1440, 10.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so each load must replace the keys left by the one before it.
    for (const std::string& text : {ChannelFile(c.records), Crlf(ChannelFile(c.records))}) {
      ASSERT_EQ(Load(text, {0}), 1);
      EXPECT_EQ(ClassOf(0, kChanPercent), BEZIER_FLOAT_CLASS_ID);
      EXPECT_EQ(KeysOf(0, kChanPercent), c.keys);
    }
  }
}

TEST_F(ChannelFileImport, RecordsEndAtTheFirstLineThatIsNotOne) {
  // The record for frame 6 is well formed but comes after the line that ends the records, so its
  // 80 percent must not appear as a key at 960.
  std::string after = "parameter_vertex( 5, 0, 0, 0.9 )\n" + Record(6, "0.8");
  ASSERT_EQ(Load(ChannelFile({{0, "0.1"}, {1, "0.2"}}, after), {0}), 1);
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 10.0f}, {160, 20.0f}}))
      << "a line whose tag starts at its first character is not a record";
  ASSERT_EQ(Load(ChannelFile({{0, "0.1"}}, "  parameter_vert\n" + Record(2, "0.3")), {0}), 1);
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 10.0f}})) << "a line ending before the tag is not one";
}

TEST_F(ChannelFileImport, KeysAreOfTheChosenTypeAndTangents) {
  mod->recKeyType = 0;
  // The two tangent types differ so that swapping in and out would show.
  mod->recInType = 2;
  mod->recOutType = 5;
  ASSERT_EQ(Load(ChannelFile({{0, "0"}, {1, "1"}}), {0}), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetInTanType(BezierKey(0, kChanPercent, i).flags), 2);
    EXPECT_EQ(GetOutTanType(BezierKey(0, kChanPercent, i).flags), 5);
  }
  mod->recKeyType = 1;
  ASSERT_EQ(Load(ChannelFile({{0, "0"}, {1, "1"}}), {0}), 1);
  EXPECT_EQ(ClassOf(0, kChanPercent), TCBINTERP_FLOAT_CLASS_ID);
  for (int i = 0; i < 2; ++i) {
    ITCBFloatKey k = TcbKey(0, kChanPercent, i);
    EXPECT_EQ(k.tens, 0.0f);
    EXPECT_EQ(k.cont, 0.0f);
    EXPECT_EQ(k.bias, 0.0f);
    EXPECT_EQ(k.easeIn, 0.0f);
    EXPECT_EQ(k.easeOut, 0.0f);
  }
  mod->recKeyType = 2;
  ASSERT_EQ(Load(ChannelFile({{0, "0"}, {1, "1"}}), {0}), 1);
  EXPECT_EQ(ClassOf(0, kChanPercent), LININTERP_FLOAT_CLASS_ID);
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 0.0f}, {160, 100.0f}}));
}

TEST_F(ChannelFileImport, EveryLinkedChannelGetsAllKeysOnItsOwnController) {
  // Channel 2 starts with a Progression controller that the import must leave alone. Both the
  // pointer and the key count are checked, since keys added in place would keep the pointer.
  Control* progression = KeyWith(2, kChanProgression, LININTERP_FLOAT_CLASS_ID, {{0, 100.0f}});
  ASSERT_EQ(Load(ChannelFile({{0, "0"}, {2, "0.5"}}), {1, 2}), 1);
  EXPECT_NE(Ctrl(1, kChanPercent), Ctrl(2, kChanPercent));
  for (int c : {1, 2}) EXPECT_EQ(KeysOf(c, kChanPercent), (std::vector<Key>{{0, 0.0f}, {320, 50.0f}})) << c;
  EXPECT_EQ(Ctrl(2, kChanProgression), progression) << "only Percent is touched";
  EXPECT_EQ(KeysOf(2, kChanProgression).size(), 1u);
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
}

TEST_F(ChannelFileImport, NoLinksChangesNothingAndSucceeds) {
  // The text holds no record, so success shows that records are not required when no channel is
  // linked.
  ASSERT_EQ(Load("DEFINITION\n", {}), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Ctrl(c, kChanPercent), nullptr);
}

// A file that fails changes no channel, not even those of the links before it.
TEST_F(ChannelFileImport, FilesThatFailChangeNoChannel) {
  struct Case {
    const char* name;
    std::string text;
    int keyType = 0;
  };
  const Case cases[] = {
      {"a first record at frame 1", ChannelFile({{1, "0"}, {2, "1"}})},
      {"no record on line 4", "DEFINITION\na\nb\nnot a record\n" + Record(0, "0")},
      {"a file of three lines", "DEFINITION\na\nb\n"},
      {"a file of one line", "DEFINITION"},
      {"a frame that does not parse", ChannelFile({{0, "0"}}, "  parameter_vertex( x, 0, 0, 0.5 )\n")},
      {"a value that does not parse", ChannelFile({{0, "0"}, {1, "zero"}})},
      {"a value that is not finite", ChannelFile({{0, "0"}, {1, "inf"}})},
      {"a record cut after its frame", ChannelFile({{0, "0"}}, "  parameter_vertex( 3")},
      {"a record cut in its skipped characters", ChannelFile({{0, "0"}}, "  parameter_vertex( 3, 0,\n")},
      {"a frame past 32 bits", ChannelFile({{0, "0"}}, "  parameter_vertex( 99999999999, 0, 0, 1 )\n")},
      {"a frame whose time passes 32 bits", ChannelFile({{0, "0"}, {20000000, "1"}})},
      {"key type 3", ChannelFile({{0, "0"}}), 3},
      {"key type -1", ChannelFile({{0, "0"}}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Channel 0 comes first in the links and already has a key, so a load that changed it before
    // reaching the bad line would show as a new controller or a different key.
    Control* before = KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 1.0f}});
    mod->recKeyType = c.keyType;
    EXPECT_EQ(Load(c.text, {0, 1}), 0);
    EXPECT_EQ(Ctrl(0, kChanPercent), before);
    EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 1.0f}}));
    EXPECT_EQ(Ctrl(1, kChanPercent), nullptr);
  }
}

// A file cut anywhere, inside a tag or a value included, gives the keys of the
// records it holds whole, or fails: never a value read from part of its digits.
TEST_F(ChannelFileImport, EveryPrefixOfAFileLoadsWholeOrFails) {
  // The values have several digits so that a partial read shows: 0.875 cut to 0.8 would give 80
  // where the whole file has 87.5.
  std::string file = Crlf(ChannelFile({{0, "0.5"}, {1, "0.5"}, {2, "0.75"}, {3, "0.875"}}, "end\n"));
  const std::vector<Key> whole{{0, 50.0f}, {320, 75.0f}, {480, 87.5f}};
  for (std::size_t n = 0; n <= file.size(); ++n) {
    SCOPED_TRACE(n);
    // Without this, a prefix that fails would find the controller left by an earlier prefix that
    // loaded.
    mod->channelBlock[0]->SetController(kChanPercent, nullptr);
    WriteAll(Path("in.rec"), file.substr(0, n));
    mod->dataFilePath = Path("in.rec").string().c_str();
    mod->linkCount = 1;
    mod->links[0] = {0, 0};
    bool applied = mod->ApplyChannelFile();
    if (n == file.size()) {
      ASSERT_TRUE(applied) << "the whole file loads";
    }
    if (applied) {
      std::vector<Key> keys = KeysOf(0, kChanPercent);
      ASSERT_FALSE(keys.empty());
      ASSERT_LE(keys.size(), whole.size());
      EXPECT_EQ(keys, std::vector<Key>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keys.size())));
      if (n == file.size()) {
        EXPECT_EQ(keys, whole);
      }
    } else {
      EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
    }
  }
}

// A device that never ends stops at the size limit with its own message; a
// regular file is read to its end, however large.
TEST_F(ChannelFileImport, OnlyWhatIsNotARegularFileStopsAtTheSizeLimit) {
  mod->dataFilePath = "/dev/zero";
  mod->linkCount = 1;
  mod->links[0] = {0, 0};
  EXPECT_EQ(mod->ApplyChannelFile(), 0);
  ASSERT_EQ(UserAgent::MessageBoxes().size(), 1u);
  EXPECT_EQ(UserAgent::MessageBoxes()[0].text, "File Too Large to Read (more than 16 MB)");
  EXPECT_EQ(UserAgent::MessageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
  std::string records = ChannelFile({{0, "0"}, {1, "1"}});
  // Frame 2 repeats the value of frame 1, so the copies that fill the file past 17 MB add no key.
  // The key at 480 comes from the very last record and so proves that the file was read to its
  // end.
  std::string last = Record(2, "1");
  while (records.size() <= static_cast<std::size_t>(17 << 20)) records += last;
  UserAgent::Reset();
  EXPECT_EQ(Load(records + Record(3, "0.5"), {0}), 1);
  EXPECT_TRUE(UserAgent::MessageBoxes().empty());
  EXPECT_EQ(KeysOf(0, kChanPercent), (std::vector<Key>{{0, 0.0f}, {160, 100.0f}, {480, 50.0f}}));
}

// The last line of a file may lack its line end: a record still, when anything
// follows its value (as the other package writes " )"), and a short line such as
// "}" is no record, so the records end before it.
TEST_F(ChannelFileImport, TheLastLineWithoutItsLineEnd) {
  struct Case {
    const char* name;
    std::string after;
    bool loads;
    std::vector<Key> keys;
  };
  // A "0.5" at the very end of the file could be the start of a longer number, so that load fails
  // as a whole, the good record at frame 0 included. One space after the value is enough to show
  // that it is complete.
  const Case cases[] = {
      {"a record with its closing", "  parameter_vertex( 2, 0, 0, 0.5 )", true, {{0, 10.0f}, {320, 50.0f}}},
      {"a record and a space", "  parameter_vertex( 2, 0, 0, 0.5 ", true, {{0, 10.0f}, {320, 50.0f}}},
      {"a closing brace", "}", true, {{0, 10.0f}}},
      {"a short line", "  param", true, {{0, 10.0f}}},
      {"a record cut in its value", "  parameter_vertex( 2, 0, 0, 0.5", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& text : {ChannelFile({{0, "0.1"}}, c.after), Crlf(ChannelFile({{0, "0.1"}})) + c.after}) {
      mod->channelBlock[0]->SetController(kChanPercent, nullptr);
      EXPECT_EQ(Load(text, {0}), c.loads ? 1 : 0);
      if (c.loads) {
        EXPECT_EQ(KeysOf(0, kChanPercent), c.keys);
      } else {
        EXPECT_EQ(Ctrl(0, kChanPercent), nullptr);
      }
    }
  }
}

}  // namespace
