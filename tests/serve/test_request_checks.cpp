// What the browser host lets in: Host and Origin headers naming the server
// itself only, the access token compared whole, and paths kept inside the
// working folder (symbolic links out and links to nowhere included).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/serve/AccessToken.h"
#include "app/serve/RequestGuard.h"
#include "app/serve/WorkingFolder.h"

namespace fs = std::filesystem;

namespace {

// Tries the checks a request has to pass before it is served. Host, Origin and token checks are
// plain functions of strings and a port, so tables and single calls cover them. WorkingFolder is
// tried on a real directory tree that the Folder fixture builds, with links that stay inside, lead
// out or lead nowhere. Resolve turns a page's path into a full one or a reason for refusal, and
// List must leave out what Resolve would refuse.
struct HostCase {
  const char* host;
  bool allowed;
};

TEST(RequestGuard, HostMustBeTheServersOwnAddressAndPort) {
  // The port must be there and be exactly 8765. Numeric addresses and localhost pass, but a name
  // that merely begins with one does not. "8765x" and "+8765" are refused although a lenient
  // number parser would read both as 8765.
  const HostCase cases[] = {
      {"127.0.0.1:8765", true},      {"localhost:8765", true},     {"[::1]:8765", true},
      {"192.168.1.20:8765", true},   {"127.0.0.1:8766", false},    {"127.0.0.1", false},
      {"evil.example:8765", false},  {"localhost.evil.example:8765", false},
      {"127.0.0.1.nip.io:8765", false}, {"", false},               {":8765", false},
      {"127.0.0.1:8765x", false},    {"[::1:8765", false},         {"127.0.0.1:+8765", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HostAllowed(c.host, 8765), c.allowed) << c.host;
}

TEST(RequestGuard, OriginMustBeAbsentOrTheSameOrigin) {
  // The second argument tells whether the header was sent at all, which an empty string alone
  // cannot show. The third is the Host value that the origin has to match.
  EXPECT_TRUE(OriginAllowed("", false, "127.0.0.1:8765", 8765));
  EXPECT_TRUE(OriginAllowed("http://127.0.0.1:8765", true, "127.0.0.1:8765", 8765));
  EXPECT_TRUE(OriginAllowed("http://localhost:8765", true, "localhost:8765", 8765));
  EXPECT_FALSE(OriginAllowed("http://evil.example", true, "127.0.0.1:8765", 8765));
  EXPECT_FALSE(OriginAllowed("null", true, "127.0.0.1:8765", 8765));
  EXPECT_FALSE(OriginAllowed("https://127.0.0.1:8765", true, "127.0.0.1:8765", 8765));
  EXPECT_FALSE(OriginAllowed("http://localhost:8765", true, "127.0.0.1:8765", 8765))
      << "another name for the same server is another origin";
  EXPECT_FALSE(OriginAllowed("", true, "127.0.0.1:8765", 8765)) << "an empty Origin header is not an absent one";
}

TEST(AccessToken, IsLongRandomHexAndComparedWhole) {
  std::string a = NewAccessToken(), b = NewAccessToken();
  // 64 hex digits stand for 32 bytes, or 256 bits.
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
  EXPECT_TRUE(TokenMatches(a, a));
  EXPECT_FALSE(TokenMatches(b, a));
  // One character short and one too many: comparing only the common length would accept both.
  EXPECT_FALSE(TokenMatches(a.substr(0, 63), a));
  EXPECT_FALSE(TokenMatches(a + "0", a));
  EXPECT_FALSE(TokenMatches("", a));
}

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() /
           ("blendcraft_folder_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "work" / "sub");
    // The outside folder and its file exist, so a refusal cannot come from a missing target.
    fs::create_directories(base / "outside");
    std::ofstream(base / "work" / "a.obj") << "v 0 0 0\n";
    std::ofstream(base / "outside" / "secret.txt") << "secret\n";
    fs::create_directory_symlink(base / "outside", base / "work" / "out");
    fs::create_directory_symlink(base / "work" / "sub", base / "work" / "in");
    // The target is missing, but creating a file through such a link would put it in the outside
    // folder, so the link must be refused for new files too.
    fs::create_symlink(base / "outside" / "missing.bcs", base / "work" / "nowhere.bcs");
    std::string error;
    ASSERT_TRUE(folder.Open((base / "work").string(), error)) << error;
  }
  // remove_all deletes the links themselves and does not follow them.
  void TearDown() override { fs::remove_all(base); }
  fs::path base;
  WorkingFolder folder;
};

struct PathCase {
  const char* path;
  bool allowed;
  const char* says;  // part of the refusal
};

TEST_F(Folder, PathsLeavingTheFolderAreRefusedWithAReason) {
  // A path need not exist to be allowed, as "new/file.bcs" shows, and a link that stays inside is
  // fine. "sub/../a.obj" is refused even though it would end up inside.
  const PathCase cases[] = {
      {"a.obj", true, ""},
      {"new/file.bcs", true, ""},
      {"sub/./b.obj", true, ""},
      {"in/b.obj", true, ""},
      {".", true, ""},
      {"../outside/secret.txt", false, "leaves the working folder"},
      {"sub/../a.obj", false, "leaves the working folder"},
      {"/etc/passwd", false, "absolute path"},
      {"out/secret.txt", false, "symbolic link"},
      {"out/new.bcs", false, "symbolic link"},
      {"nowhere.bcs", false, "symbolic link to nowhere"},
  };
  for (const auto& c : cases) {
    std::string resolved, error;
    bool ok = folder.Resolve(c.path, resolved, error);
    EXPECT_EQ(ok, c.allowed) << c.path << ": " << error;
    // rfind with position 0 can match only at the start, so this asks whether the result begins
    // with the root.
    if (ok) EXPECT_EQ(resolved.rfind(folder.Root(), 0), 0u) << c.path << " resolved to " << resolved;
    else EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
  }
}

TEST_F(Folder, ListingLeavesOutLinksThatLeadOut) {
  std::vector<WorkingFolder::Entry> entries;
  std::string error;
  ASSERT_TRUE(folder.List("", entries, error)) << error;
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.folder ? "/" : ""));
  // Folders come before files. "in" is listed as a folder although it is a link, while "out" and
  // "nowhere.bcs" are missing.
  EXPECT_EQ(names, (std::vector<std::string>{"in/", "sub/", "a.obj"}));
  EXPECT_FALSE(folder.List("out", entries, error));
  EXPECT_FALSE(folder.List("a.obj", entries, error));
}

TEST_F(Folder, AFolderThatDoesNotExistIsNotOpened) {
  WorkingFolder other;
  std::string error;
  // Open must not create the folder, and its error has to name the path.
  EXPECT_FALSE(other.Open((base / "none").string(), error));
  EXPECT_NE(error.find("none"), std::string::npos);
}

}  // namespace
