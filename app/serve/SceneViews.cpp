// The views' hidden nodes per scene, read once and written whole on each change.
#include "app/serve/SceneViews.h"

#include <algorithm>
#include <filesystem>

#include "app/io/JsonParse.h"
#include "app/io/JsonText.h"
#include "app/io/WholeFile.h"

namespace {

// Every scene's entry is {"hidden": [names]}.
bool WellFormed(const nlohmann::json& scenes) {
  // Hidden reads an entry's list without checking it, so whatever Keep takes over must pass here
  // first. An object with no scenes passes, and extra keys in an entry are tolerated.
  if (!scenes.is_object()) return false;
  for (const auto& [scene, view] : scenes.items()) {
    if (!view.is_object() || !view.contains("hidden") || !view["hidden"].is_array()) return false;
    for (const auto& name : view["hidden"])
      if (!name.is_string()) return false;
  }
  return true;
}

}  // namespace

// path is set only at the end: a first call that fails leaves it empty, and Write then touches no
// file. A file that does not exist yet is no error; the first change creates it.
bool SceneViews::Keep(const std::string& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string text, why;
    nlohmann::json read;
    if (!ReadFileWhole(file, text, error)) return false;
    // why stays empty when the text parses but has the wrong shape, which selects the general
    // message below.
    if (!ParseJsonText(text, read, why) || !read.is_object() || !read.contains("scenes") || !WellFormed(read["scenes"])) {
      error = file + ": not a file of the views' hidden nodes (" +
              (why.empty() ? std::string("it needs {\"scenes\": {SCENE: {\"hidden\": [NAMES]}}}") : why) + ")";
      return false;
    }
    scenes = read["scenes"];
  }
  path = file;
  return true;
}

std::vector<std::string> SceneViews::Hidden(const std::string& scene) const {
  if (!scenes.contains(scene)) return {};
  return scenes[scene]["hidden"].get<std::vector<std::string>>();
}

bool SceneViews::SetHidden(const std::string& scene, const std::vector<std::string>& names, std::string& error) {
  // The first mention keeps its place: B, A, B becomes B, A.
  std::vector<std::string> once;
  for (const std::string& n : names)
    if (std::find(once.begin(), once.end(), n) == once.end()) once.push_back(n);
  // A scene that hides nothing has no entry, which Hidden reads as an empty list.
  if (once.empty()) scenes.erase(scene);
  else scenes[scene] = {{"hidden", once}};
  return Write(error);
}

bool SceneViews::Write(std::string& error) const {
  if (path.empty()) return true;
  std::error_code ec;
  // ec is not looked at: if the folder cannot be made, the write below fails and reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return WriteFileWhole(path, JsonText({{"scenes", scenes}}, 1) + "\n", error);
}
