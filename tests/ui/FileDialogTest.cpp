// The open and save file dialogs answered by the user agent's queue.
#include <cstring>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "host/win/CommDlg.h"
#include "host/win/FilterList.h"

namespace ui_test {
namespace {

// Fixture with a temporary folder holding one existing file, and a request that tests adjust
// before calling a dialog. The request points into the fixture's own filters and buffer, so both
// must live as long as it is used.
class FileDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The process id is part of the folder name, so test programs running at the same time do not
    // delete each other's files.
    folder = std::filesystem::temp_directory_path() /
             ("bc_ui_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    existing = (folder / "there.bc").string();
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before a dialog looks for it.
    std::ofstream(existing) << "x";
    // Filters are appended in pairs, first the text shown and then the pattern. The order matters
    // because the list is one plain run of strings.
    filters.Append("Blendcraft *.bc");
    filters.Append("*.bc");
    filters.Append("All files *.*");
    filters.Append("*.*");
    // What the buffer holds at the call is taken as the proposed name, so it must start out empty.
    std::memset(buffer, 0, sizeof buffer);
    request = OPENFILENAMEA{};
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.lpstrFilter = filters;
    request.nFilterIndex = 1;
    request.lpstrFile = buffer;
    request.nMaxFile = sizeof buffer;
    request.lpstrTitle = "Save/Load Blendcraft Data";
    request.lpstrDefExt = "bc";
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    UiTest::TearDown();
  }
  std::filesystem::path folder;
  std::string existing;
  FilterList filters;
  char buffer[256];
  OPENFILENAMEA request{};
};

TEST_F(FileDialogTest, RequestIsRecordedWithEverythingThePersonSees) {
  request.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  request.lpstrInitialDir = "/tmp";
  std::strcpy(buffer, "proposed.bc");
  UserAgent::QueueFileCancel();
  EXPECT_FALSE(GetSaveFileNameA(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // a cancel is no error
  ASSERT_EQ(UserAgent::FileDialogRequests().size(), 1u);
  const UserAgent::FileDialogRequest& r = UserAgent::FileDialogRequests()[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, "Save/Load Blendcraft Data");
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(r.filters, (std::vector<Pair>{{"Blendcraft *.bc", "*.bc"}, {"All files *.*", "*.*"}}));
  // 0x2 for the overwrite prompt and 0x4 for hiding the read-only box make 0x6.
  EXPECT_EQ(r.flags, static_cast<DWORD>(0x6));
  EXPECT_EQ(r.initialDir, "/tmp");
  EXPECT_EQ(r.defaultExt, "bc");
  EXPECT_EQ(r.proposedName, "proposed.bc");
  EXPECT_FALSE(r.answered);
  EXPECT_STREQ(buffer, "proposed.bc");  // a cancel leaves the buffer alone
}

TEST_F(FileDialogTest, NothingQueuedIsACancel) {
  EXPECT_FALSE(GetOpenFileNameA(&request));
  // The request is recorded even when no answer was queued, so a test can see that the dialog was
  // opened.
  EXPECT_EQ(UserAgent::FileDialogRequests().size(), 1u);
}

TEST_F(FileDialogTest, ANameWithoutExtensionGetsTheDefaultOne) {
  struct Case {
    std::string typed;
    std::string returned;
  } cases[] = {
      {(folder / "anim").string(), (folder / "anim.bc").string()},
      {(folder / "anim.rec").string(), (folder / "anim.rec").string()},
      {(folder / "v1.2" / "..").string() + "/x", (folder / "v1.2" / "..").string() + "/x.bc"},
  };
  for (const Case& c : cases) {
    UserAgent::QueueFilePath(c.typed);
    ASSERT_TRUE(GetSaveFileNameA(&request)) << c.typed;
    EXPECT_EQ(std::string(buffer), c.returned);
    EXPECT_EQ(UserAgent::FileDialogRequests().back().path, c.returned);
    // nFileOffset is the index at which the file name starts in the buffer. For "/tmp/d/anim.bc"
    // it would be 7.
    EXPECT_EQ(std::string(buffer + request.nFileOffset),
              std::filesystem::path(c.returned).filename().string());
  }
}

TEST_F(FileDialogTest, FileMustExistRefusesAMissingFileAndWaitsForTheNextPath) {
  request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  UserAgent::QueueFilePath((folder / "missing.bc").string());
  // The queue runs dry after the refused path, so the call ends like a cancel and the buffer stays
  // empty.
  EXPECT_FALSE(GetOpenFileNameA(&request));
  EXPECT_EQ(UserAgent::FileDialogRequests().back().refusal, "the file does not exist");
  EXPECT_STREQ(buffer, "");

  UserAgent::QueueFilePath((folder / "missing.bc").string());
  // With a second path queued, the same call goes on after the refusal and returns this one, as a
  // person would try again in the open dialog.
  UserAgent::QueueFilePath(existing);
  EXPECT_TRUE(GetOpenFileNameA(&request));
  EXPECT_EQ(std::string(buffer), existing);

  UserAgent::QueueFilePath((folder / "nofolder" / "x.bc").string());
  EXPECT_FALSE(GetSaveFileNameA(&request));
  // Neither the folder nor the file exists and both flags are set; the folder is the reason given.
  EXPECT_EQ(UserAgent::FileDialogRequests().back().refusal, "the folder does not exist");
  // Without the flags the dialog takes any name.
  request.Flags = 0;
  UserAgent::QueueFilePath((folder / "missing.bc").string());
  EXPECT_TRUE(GetOpenFileNameA(&request));
}

TEST_F(FileDialogTest, ARelativeNameIsTakenInTheInitialFolder) {
  request.lpstrInitialDir = nullptr;
  // The string needs a name of its own because the request keeps just a pointer into it, which
  // must stay valid until the dialog returns.
  std::string initial = folder.string();
  request.lpstrInitialDir = initial.c_str();
  request.Flags = OFN_FILEMUSTEXIST;
  // Two completions work together: "there" gets the default extension and then the initial folder,
  // and only the full path passes the check for an existing file.
  UserAgent::QueueFilePath("there");
  ASSERT_TRUE(GetOpenFileNameA(&request));
  EXPECT_EQ(std::string(buffer), existing);
}

TEST_F(FileDialogTest, OverwritingAnExistingFileIsConfirmedByThePerson) {
  request.Flags = OFN_OVERWRITEPROMPT;
  UserAgent::QueueFilePath(existing);
  EXPECT_TRUE(GetSaveFileNameA(&request));
  // Choosing an existing file goes through as confirmed and is merely noted in the request. A new
  // name leaves the note unset, as there was nothing to ask.
  EXPECT_TRUE(UserAgent::FileDialogRequests().back().overwriteConfirmed);
  UserAgent::QueueFilePath((folder / "new.bc").string());
  EXPECT_TRUE(GetSaveFileNameA(&request));
  EXPECT_FALSE(UserAgent::FileDialogRequests().back().overwriteConfirmed);
}

TEST_F(FileDialogTest, APathLongerThanTheBufferFailsAndLeavesTheBuffer) {
  char small[8] = "keep";
  request.lpstrFile = small;
  request.nMaxFile = sizeof small;
  // 17 characters and the NUL need 18 bytes, but the buffer has 8. The extended error is what
  // tells this failure from a cancel, which reports 0.
  UserAgent::QueueFilePath("/tmp/long-name.bc");
  EXPECT_FALSE(GetSaveFileNameA(&request));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_STREQ(small, "keep");
  // Exactly fitting, with its NUL, is fine.
  UserAgent::QueueFilePath("/a/b.bc");
  EXPECT_TRUE(GetSaveFileNameA(&request));
  EXPECT_STREQ(small, "/a/b.bc");
}

TEST_F(FileDialogTest, MalformedRequestsAreRefusedWithoutTakingAnAnswer) {
  UserAgent::QueueFilePath(existing);
  // The faults are put into copies, so the original request can still be used below.
  OPENFILENAMEA wrongSize = request;
  wrongSize.lStructSize = 76 + 4;
  EXPECT_FALSE(GetOpenFileNameA(&wrongSize));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  OPENFILENAMEA noBuffer = request;
  noBuffer.lpstrFile = nullptr;
  EXPECT_FALSE(GetOpenFileNameA(&noBuffer));
  EXPECT_FALSE(GetOpenFileNameA(nullptr));
  // A refused request is not recorded either, because no dialog was shown.
  EXPECT_TRUE(UserAgent::FileDialogRequests().empty());
  EXPECT_TRUE(GetOpenFileNameA(&request));  // the queued path is still there
  request.lStructSize = 76;                 // the same form as sized on 32-bit Windows
  UserAgent::QueueFilePath(existing);
  EXPECT_TRUE(GetOpenFileNameA(&request));
}

TEST(FilterListTest, PairsEndInDoubleNul) {
  FilterList empty;
  const char* none = empty;
  EXPECT_EQ(none[0], '\0');
  FilterList list;
  list.Append("A");
  list.Append("*.a");
  const char* text = list;
  // The length is given because a string built from the pointer alone would stop at the first NUL.
  // The 7 bytes are "A" and "*.a" with their NULs, and one more NUL that ends the list.
  EXPECT_EQ(std::string(text, 7), std::string("A\0*.a\0\0", 7));
  // Count gives the number of strings appended, so one pair counts as 2.
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace ui_test
