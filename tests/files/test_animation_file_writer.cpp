// Writing animation data files: the bytes of a file, which channels go in, what
// is never written, and whole-file replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "FilesFixture.h"
#include "files/ReplaceFile.h"
#include "host/KeyedFloatControl.h"

using namespace filetest;

namespace {

// A key controller of a class the file does not name, whose key record is larger
// than a Bezier key's.
class OtherFloat final : public KeyedFloatControl<ITCBFloatKey> {
 public:
  // The id differs from those of the Bezier, TCB and Linear classes, which is what sends the
  // writer to its fallback.
  Class_ID ClassID() override { return Class_ID(0x5151, 0x77); }
  void GetClassName(CStr& s) override { s = "Other Float"; }

 protected:
  // Holds the value of the key that starts the segment. The tests use the stored keys and not
  // values between them.
  float Interpolate(const std::vector<ITCBFloatKey>& keys, std::size_t seg, TimeValue) override { return keys[seg].val; }
  KeyedFloatControl* NewEmpty() override { return new OtherFloat; }
};

class AnimationFileWriter : public FilesTest {
 public:
  // The base class resets the animation state, so the range must be set after it. The expected
  // files carry this range as their third and fourth lines.
  void SetUp() override {
    FilesTest::SetUp();
    SetAnimRange(Interval(0, 1600));
  }
  // The example file: Smile's Percent with two Bezier keys, its Smoothing with one
  // Linear key.
  void KeySmile(int c) {
    // Progression is left without a controller, so the file must skip from parameter 0 to
    // parameter 2.
    mod->channelName[c] = "Smile";
    KeyWith(c, kChanPercent, BEZIER_FLOAT_CLASS_ID, {{0, 0.0f}, {1600, 100.0f}}, 3, 3);
    KeyWith(c, kChanSmoothing, LININTERP_FLOAT_CLASS_ID, {{0, 50.0f}});
  }
  // Directory order is unspecified, hence the sort. Folders are listed by name but not entered.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// After the name, "2" counts the records. "0 1 2" is parameter 0, kind 1 (Bezier), two keys, which
// follow on one line as time, value, in and out. "2 3 1" is parameter 2, kind 3 (Linear), one key.
// A key line ends with a blank before its CR LF.
const char* const kSmileFile =
    "Blendcraft Data\r\n1.2\r\n0\r\n1600\r\n160\r\n1\r\nSmile\r\n2\r\n0 1 2\r\n"
    "0 0 3 3 1600 100 3 3 \r\n2 3 1\r\n0 50 \r\n";

TEST_F(AnimationFileWriter, WritesTheExampleFileByteForByte) {
  KeySmile(0);
  Save(Path("smile.bc"));
  EXPECT_EQ(ReadAll(Path("smile.bc")), kSmileFile);
  EXPECT_EQ(mod->dataFilePath, "") << "the saved path is not kept";
}

TEST_F(AnimationFileWriter, WritesEveryKindWithItsFieldsAndTheHostsRange) {
  // Ticks and range differ from the other tests' values, so numbers fixed in the writer would
  // show.
  SetTicksPerFrame(200);
  SetAnimRange(Interval(-400, 7000));
  mod->channelName[1] = "Brow";
  // Numbers are written with six significant digits: 100 / 3 becomes 33.3333, and further down
  // 1234567 becomes 1.23457e+06.
  KeyWith(1, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{-200, -12.5f}, {400, 100.0f / 3.0f}});
  Control* tcb = KeyWith(1, kChanProgression, TCBINTERP_FLOAT_CLASS_ID, {{0, 100.0f}, {1000, 250.0f}});
  IKeyControl* kc = GetKeyControlInterface(tcb);
  ITCBFloatKey k;
  // KeyWith sets just time and value, so the key is read, given its other five fields and put
  // back. Reading first keeps its time 1000 and value 250.
  kc->GetKey(1, &k);
  k.tens = 0.5f;
  k.cont = -0.25f;
  k.bias = 1.0f;
  k.easeIn = 0.125f;
  k.easeOut = 1e-7f;
  kc->SetKey(1, &k);
  KeyWith(1, kChanSmoothing, BEZIER_FLOAT_CLASS_ID, {{0, 1.0f}, {200, 1234567.0f}}, 5, 2);
  Save(Path("brow.bc"));
  // A TCB key is written as time, value, tension, continuity, bias, ease in, ease out. Five
  // different values in the second key fix that order.
  EXPECT_EQ(ReadAll(Path("brow.bc")),
            "Blendcraft Data\r\n1.2\r\n-400\r\n7000\r\n200\r\n1\r\nBrow\r\n3\r\n"
            "0 3 2\r\n-200 -12.5 400 33.3333 \r\n"
            "1 2 2\r\n0 100 0 0 0 0 0 1000 250 0.5 -0.25 1 0.125 1e-07 \r\n"
            "2 1 2\r\n0 1 5 2 200 1.23457e+06 5 2 \r\n");
}

TEST_F(AnimationFileWriter, AControllerOfAnotherClassIsWrittenAsBezierWithTangentsZero) {
  auto* other = new OtherFloat;
  mod->channelBlock[0]->SetController(kChanPercent, other, FALSE);
  // The keys are appended as TCB records, the type this controller stores. The writer must read
  // them in that type and take time and value from it; 0.75 in the file would mean it had read
  // them as Bezier.
  for (auto [t, v] : {std::pair{0, 10.0f}, std::pair{320, 20.0f}}) {
    ITCBFloatKey k;
    k.time = t;
    k.val = v;
    k.tens = 0.75f;  // where a Bezier record would hold its value
    other->AppendKey(&k);
  }
  Save(Path("other.bc"));
  EXPECT_EQ(ReadAll(Path("other.bc")),
            "Blendcraft Data\r\n1.2\r\n0\r\n1600\r\n160\r\n1\r\nch0\r\n1\r\n0 1 2\r\n0 10 0 0 320 20 0 0 \r\n");

  // Linked to channel 2, which has no controller yet, so its class comes from the file alone.
  ASSERT_EQ(Prepare(Path("other.bc"), {{2, 0}}), kHeaderAnimationData);
  ASSERT_EQ(mod->ApplyAnimationFile(), 1);
  EXPECT_EQ(ClassOf(2, kChanPercent), BEZIER_FLOAT_CLASS_ID) << "it reads back as a Bezier Float controller";
  EXPECT_EQ(KeysOf(2, kChanPercent), (std::vector<Key>{{0, 10.0f}, {320, 20.0f}}));
}

TEST_F(AnimationFileWriter, WritesNothingWithoutAKeyedCandidate) {
  struct Case {
    const char* name;
    std::function<void(AnimationFileWriter&)> arrange;
  };
  const Case cases[] = {
      {"no channel keyed", [](AnimationFileWriter&) {}},
      {"a controller without keys",
       [](AnimationFileWriter& t) { t.KeyWith(0, kChanPercent, BEZIER_FLOAT_CLASS_ID, {}); }},
      {"keys only on a channel above those in use",
       [](AnimationFileWriter& t) { t.KeyWith(5, kChanPercent, BEZIER_FLOAT_CLASS_ID, {{0, 1.0f}}); }},
      {"Selected Channels with none chosen",
       [](AnimationFileWriter& t) {
         // Channel 0 has keys, so the empty result comes from the scope and not from a lack of
         // data.
         t.KeySmile(0);
         t.mod->saveAllWithData = 0;
         t.mod->saveSelectedOnly = 1;
       }},
      {"Current Channel Only on an unkeyed channel",
       [](AnimationFileWriter& t) {
         t.KeySmile(0);
         t.mod->saveAllWithData = 0;
         t.mod->saveCurrentOnly = 1;
         // The keys are on channel 0, and the scope does not fall back to it.
         t.mod->currentChannel = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every channel is cleared, not just channel 0, because one case puts keys on channel 5.
    for (int ch = 0; ch < kMaxChannels; ++ch)
      for (int j = 0; j < 3; ++j) mod->channelBlock[ch]->SetController(j, nullptr);
    // The scope is put back to its starting point before each case changes what it needs.
    mod->saveAllWithData = 1;
    mod->saveSelectedOnly = mod->saveCurrentOnly = 0;
    mod->currentChannel = 0;
    c.arrange(*this);
    // Each case saves twice: to a path that does not exist, which must not appear, and to an
    // existing file, which must keep its bytes.
    Save(Path("new.bc"));
    EXPECT_FALSE(fs::exists(Path("new.bc"))) << "not even an empty file";
    WriteAll(Path("old.bc"), "the user's own file\n");
    Save(Path("old.bc"));
    EXPECT_EQ(ReadAll(Path("old.bc")), "the user's own file\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"old.bc"}) << "no temporary file is left";
    // Removed so that the listing in the next pass starts from an empty folder.
    fs::remove(Path("old.bc"));
  }
}

// A save that cannot write says where and why, with the error icon that fails a
// host script's step, and leaves whatever was at the path as it was.
TEST_F(AnimationFileWriter, AFailedSaveSaysWhereAndWhy) {
  struct Case {
    const char* name;
    fs::path path;
    std::string reason;
  };
  fs::create_directories(Path("folder.bc"));
  // A file inside the folder shows whether the failed save removed or emptied it.
  WriteAll(Path("folder.bc") / "inside.bc", "kept\n");
  const Case cases[] = {
      {"a folder that does not exist", Path("missing") / "smile.bc", std::strerror(ENOENT)},
      {"a folder's name", Path("folder.bc"), "it is a folder"},
  };
  // Without keys the save would end before it tried the path, and no message would come.
  KeySmile(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserAgent::Reset();
    Save(c.path);
    ASSERT_EQ(UserAgent::MessageBoxes().size(), 1u);
    const auto& box = UserAgent::MessageBoxes()[0];
    EXPECT_EQ(box.text, "Error Writing File " + c.path.string() + ": " + c.reason);
    EXPECT_EQ(box.caption, "Blendcraft");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(box.owner, hostMainWnd);
  }
  EXPECT_EQ(ReadAll(Path("folder.bc") / "inside.bc"), "kept\n");
  // The missing folder has not been created, and no temporary file remains beside folder.bc.
  EXPECT_EQ(Files(), std::vector<std::string>{"folder.bc"});
  UserAgent::Reset();
  // The same modifier saves to a good path after the failures, so they leave nothing behind that
  // blocks a later save.
  Save(Path("smile.bc"));
  EXPECT_TRUE(UserAgent::MessageBoxes().empty()) << "a save that writes says nothing";
}

TEST_F(AnimationFileWriter, ACancelledChooserWritesNothing) {
  KeySmile(0);
  UserAgent::QueueFileCancel();
  mod->WriteAnimationFile();
  EXPECT_TRUE(Files().empty());
  ASSERT_EQ(UserAgent::FileDialogRequests().size(), 1u);
  // The chooser was opened once, as a save dialog and not as an open one.
  EXPECT_TRUE(UserAgent::FileDialogRequests()[0].save);
}

// Channels 0 to 3 in use and keyed; channel 2 is current; 1 and 3 are chosen.
TEST_F(AnimationFileWriter, TheScopeFlagsChooseTheChannels) {
  struct Case {
    int all, current, selected;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {1, 0, 0, {"ch0", "ch1", "ch2", "ch3"}},
      {0, 0, 0, {"ch0", "ch1", "ch2", "ch3"}},  // All Channels is not consulted
      {0, 1, 0, {"ch2"}},
      {0, 0, 1, {"ch1", "ch3"}},
      {1, 1, 1, {}},  // the chosen channels exclude the current one
  };
  // Channels 0 to 3 are in use. Channel 4 gets keys and is chosen below too, yet must not appear
  // in any case.
  mod->numChannels = 4;
  // The key's value is the channel's own number, so a block under the wrong name can be told from
  // its text.
  for (int c = 0; c < 5; ++c) KeyWith(c, kChanProgression, LININTERP_FLOAT_CLASS_ID, {{0, static_cast<float>(c)}});
  mod->currentChannel = 2;
  mod->saveSelected[1] = mod->saveSelected[3] = mod->saveSelected[4] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.all << c.current << c.selected);
    mod->saveAllWithData = c.all;
    mod->saveCurrentOnly = c.current;
    mod->saveSelectedOnly = c.selected;
    // Removed first, so that the file checked below comes from this pass.
    fs::remove(Path("scope.bc"));
    Save(Path("scope.bc"));
    // The two flags narrow each other: current channel 2 is not among the chosen 1 and 3, so
    // nothing is left to write.
    if (c.names.empty()) {
      EXPECT_FALSE(fs::exists(Path("scope.bc")));
      continue;
    }
    std::string expected = "Blendcraft Data\r\n1.2\r\n0\r\n1600\r\n160\r\n" + std::to_string(c.names.size()) + "\r\n";
    for (const auto& n : c.names) expected += n + "\r\n";
    // The digit after "ch" is also the key's value: ch3 gives "1", "1 3 1", "0 3 ", which is one
    // record for Progression with one Linear key.
    for (const auto& n : c.names) expected += "1\r\n1 3 1\r\n0 " + n.substr(2) + " \r\n";
    EXPECT_EQ(ReadAll(Path("scope.bc")), expected);
  }
}

TEST_F(AnimationFileWriter, NamesAreWrittenAsOneLineTheReaderTakesBack) {
  // A line break inside a name would add a line to the names and shift all that follows. CR and LF
  // each become one blank, which gives the two blanks expected below.
  mod->channelName[0] = "two\r\nlines";
  mod->channelName[1] = std::string(300, 'n').c_str();
  KeyWith(0, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 1.0f}});
  KeyWith(1, kChanPercent, LININTERP_FLOAT_CLASS_ID, {{0, 2.0f}});
  Save(Path("names.bc"));
  ASSERT_EQ(Prepare(Path("names.bc"), {{2, 1}}), kHeaderAnimationData);
  EXPECT_EQ(mod->incomingNames[0], "two  lines");
  // The name is cut from 300 to 256 characters, the longest the reader accepts; a longer one would
  // make the saved file count as damaged.
  EXPECT_EQ(mod->incomingNames[1], std::string(256, 'n').c_str());
  ASSERT_EQ(mod->ApplyAnimationFile(), 1) << "the blocks are found after the names";
  EXPECT_EQ(KeysOf(2, kChanPercent), (std::vector<Key>{{0, 2.0f}}));
}

TEST(ReplaceFile, ReplacesWholeOrLeavesEverythingAsItWas) {
  fs::path dir = fs::temp_directory_path() / ("bc_replace_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  WriteAll(dir / "old.txt", "old contents that are longer than the new ones\n");
  // This takes a name that a temporary file might use, so the replacement has to pick another one.
  WriteAll(dir / "old.txt.tmp0", "someone else's file\n");

  std::string why;
  // The new text is shorter than the old, so writing over the old file in place would leave its
  // tail behind.
  EXPECT_EQ(ReplaceFile((dir / "old.txt").string(), "new\r\n", why), 1);
  EXPECT_EQ(ReadAll(dir / "old.txt"), "new\r\n");
  EXPECT_EQ(ReadAll(dir / "old.txt.tmp0"), "someone else's file\n") << "a file of a temporary's name is not touched";

  // Missing parent folders are not created; the call returns 0 and the reason is the system's own
  // text for the error.
  EXPECT_EQ(ReplaceFile((dir / "missing" / "x.bc").string(), "x", why), 0);
  EXPECT_EQ(why, std::strerror(ENOENT));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(ReplaceFile((dir / "folder").string(), "x", why), 0);
  EXPECT_EQ(why, "it is a folder");
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  // An empty name is refused with its own reason, before any file is involved.
  EXPECT_EQ(ReplaceFile("", "x", why), 0);
  EXPECT_EQ(why, "no file name was given");

  // Listed at the end, so it covers temporaries from the successful call and from the failed ones
  // alike.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "old.txt", "old.txt.tmp0"})) << "no temporary is left";
  fs::remove_all(dir);
}

}  // namespace
