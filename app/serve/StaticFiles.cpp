// Page files by a narrow pattern: plain names in js/ and css/, and three.js under
// its build/ and examples/jsm/ folders.
#include "app/serve/StaticFiles.h"

#include <regex>

#include "app/io/WholeFile.h"

// Turns a request path into a file under the web root by matching the whole path against two
// patterns, then reads the file and labels it by its extension. A path that fits neither pattern
// is refused before the disk is touched.
std::string MediaType(std::string_view name) {
  auto ends = [&](std::string_view ext) {
    return name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".png")) return "image/png";
  if (ends(".json")) return "application/json";
  return "application/octet-stream";
}

bool ReadPageFile(const std::string& webRoot, std::string_view path, std::string& content, std::string& type) {
  static const std::regex own(R"((js/[A-Za-z0-9_-]+\.js|css/[A-Za-z0-9_-]+\.css|index\.html))");
  // Group 1 starts at build or examples/jsm, so vendor/three/build/a.js is read from
  // node_modules/three/build/a.js. The last name may hold dots, hence the separate test for "..".
  static const std::regex three(R"(vendor/three/((build|examples/jsm)(/[A-Za-z0-9_-]+)*/[A-Za-z0-9_.-]+\.js))");
  std::string p(path.empty() ? "index.html" : path);
  std::string file;
  std::smatch m;
  if (std::regex_match(p, own))
    file = webRoot + "/" + p;
  else if (std::regex_match(p, m, three) && p.find("..") == std::string::npos)
    file = webRoot + "/node_modules/three/" + m[1].str();
  else
    return false;
  std::string error;
  if (!ReadFileWhole(file, content, error)) return false;
  type = MediaType(file);
  return true;
}
