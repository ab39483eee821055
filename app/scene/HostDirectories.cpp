// The standard folders: where the data folder lies and its sub-folders.
#include "app/scene/HostDirectories.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

HostDirectories::HostDirectories() {
  std::string xdg = Setting("XDG_DATA_HOME");
  // The XDG rules hold a relative path invalid, to be ignored.
  if (!fs::path(xdg).is_absolute()) xdg.clear();
  std::error_code ec;
  if (std::string home = Setting("BLENDCRAFT_HOME"); !home.empty()) {
    root = home;
  } else if (!xdg.empty()) {
    root = (fs::path(xdg) / "blendcraft").string();
  } else if (std::string user = Setting("HOME"); !user.empty()) {
    root = (fs::path(user) / ".local" / "share" / "blendcraft").string();
  } else if (fs::path temp = fs::temp_directory_path(ec); !ec) {
    root = (temp / "blendcraft").string();
  } else {
    root = "/tmp/blendcraft";
  }
}

const char* HostDirectories::FolderName(int which) {
  switch (which) {
    case kDirScenes: return "scenes";
    case kDirMeshes: return "meshes";
    case kDirAnimation: return "animation";
    case kDirImages: return "images";
    case kDirPlugCfg: return "plugcfg";
    default: return "";
  }
}

const char* HostDirectories::Get(int which) {
  if (which < 0 || which >= kNumHostDirectories) which = kDirData;
  std::string& path = paths[static_cast<std::size_t>(which)];
  if (path.empty()) {
    const char* name = FolderName(which);
    path = *name ? (fs::path(root) / name).string() : root;
  }
  // A folder that cannot be made is still named: the file operation that uses
  // it reports the failure with the path.
  std::error_code ec;
  fs::create_directories(path, ec);
  return path.c_str();
}
