// Every JSON text the program and its Python package write goes through JsonText,
// so names that are not UTF-8 never break it: no source but app/io/JsonText.cpp
// calls nlohmann::json's dump. This test reads the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(JsonWriters, OnlyJsonTextDumps) {
  static const std::regex dump(R"((\.|->)dump\s*\()");
  for (const char* folder : {"app", "python"}) {
    fs::path root = fs::path(BLENDCRAFT_SOURCE_DIR) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      auto ext = entry.path().extension();
      if (ext != ".h" && ext != ".cpp") continue;
      std::string file = fs::relative(entry.path(), BLENDCRAFT_SOURCE_DIR).string();
      if (file == "app/io/JsonText.cpp") continue;
      std::ifstream in(entry.path());
      std::string text;
      for (int line = 1; std::getline(in, text); ++line)
        EXPECT_FALSE(std::regex_search(text, dump))
            << file << ":" << line << " dumps JSON itself; write it with JsonText (app/io/JsonText.h)";
    }
  }
}
