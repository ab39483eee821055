// The host's standard folders, under one program data folder: $BLENDCRAFT_HOME
// when set, else $XDG_DATA_HOME/blendcraft when that is an absolute path, else
// ~/.local/share/blendcraft.
#pragma once
#include <array>
#include <string>

// Numbers of the standard folders, as HostDirectory takes them.
enum HostDirectoryNumber {
  kDirData = 0,        // the program data folder itself
  kDirScenes = 1,      // scene files
  kDirMeshes = 2,      // imported and exported mesh files
  kDirAnimation = 3,   // animation data files
  kDirImages = 4,      // rendered images and bitmaps
  kDirPlugCfg = 5,     // plug-in settings
  kNumHostDirectories = 6,
};

class HostDirectories {
 public:
  // Reads the settings that place the data folder.
  HostDirectories();
  const std::string& Root() const { return root; }
  // The path of folder which, made on first use; an unknown number answers the
  // data folder. The text stays valid while this object lives.
  const char* Get(int which);
  static const char* FolderName(int which);

 private:
  std::string root;
  std::array<std::string, kNumHostDirectories> paths;
};
