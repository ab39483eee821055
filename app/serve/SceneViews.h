// What the pages' views hide, per scene, kept in a small file of the working
// folder so that a reload of the page and a restart of the server find it again.
// A scene is named by its file's path in the working folder (absolute when it
// lies elsewhere), the scene never saved by the empty name. The file:
//   {"scenes": {"demo.bcs": {"hidden": ["Fold 1", "Fold 2"]}, ...}}
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class SceneViews {
 public:
  // Reads the file when it exists, and keeps every change in it from then on.
  // False with error when the file cannot be read or is not such a file: then
  // nothing is written over it, and the views are kept for this run only.
  bool Keep(const std::string& file, std::string& error);

  // The nodes hidden in the scene's view, in the order they were hidden.
  std::vector<std::string> Hidden(const std::string& scene) const;
  // Hides exactly these nodes (each name once, an empty list shows all); false
  // with error when the file could not be written (the change holds all the same).
  bool SetHidden(const std::string& scene, const std::vector<std::string>& names, std::string& error);

 private:
  bool Write(std::string& error) const;
  nlohmann::json scenes = nlohmann::json::object();
  std::string path;  // where they are kept, or empty
};
