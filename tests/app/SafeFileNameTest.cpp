// File names from names in data: nothing in a name makes it a path, different
// names stay different, and the name can be read back from the file name.
#include <gtest/gtest.h>

#include <set>

#include "app/io/SafeFileName.h"

namespace {

// The name a safe file name was made from.
std::string Decoded(const std::string& file) {
  std::string name;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '%' && i + 2 < file.size()) {
      name += static_cast<char>(std::stoi(file.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      name += file[i];
    }
  }
  return name;
}

TEST(SafeFileName, NamesThatWouldBePathsBecomeOneFileName) {
  struct Case {
    std::string name, file;
  };
  const Case cases[] = {
      {"Ball", "Ball"},
      {"Ball 2 (copy)", "Ball 2 (copy)"},
      {"a/b", "a%2Fb"},
      {"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd"},
      {"/abs/path", "%2Fabs%2Fpath"},
      {"..", "%2E."},
      {".", "%2E"},
      {".hidden", "%2Ehidden"},
      {"end.", "end."},
      {"C:\\dir\\x", "C:%5Cdir%5Cx"},
      {"100%", "100%25"},
      {"a%2Fb", "a%252Fb"},
      {"tab\there", "tab%09here"},
      {"line\nbreak\x7f", "line%0Abreak%7F"},
      {"", "%00"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},
      {"\xe2\x82\xac\xf0\x9f\x98\x80", "\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"Caf\xe9", "Caf%E9"},
      {"\xc3", "%C3"},
      {"\xc0\xaf", "%C0%AF"},
      {"\xed\xa0\x80", "%ED%A0%80"},
      {"\xf4\x90\x80\x80", "%F4%90%80%80"},
  };
  std::set<std::string> files;
  for (const Case& c : cases) {
    std::string file = SafeFileName(c.name);
    EXPECT_EQ(file, c.file) << c.name;
    EXPECT_EQ(file.find('/'), std::string::npos) << c.name;
    EXPECT_NE(file.front(), '.') << c.name;
    if (!c.name.empty()) {
      EXPECT_EQ(Decoded(file), c.name) << c.name;
    }
    files.insert(file);
  }
  EXPECT_EQ(files.size(), std::size(cases)) << "different names give different file names";
}

}  // namespace
