// The commands of the blendcraft program over a host with the module loaded.
// Each answers false with error set when its work fails.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/hostapp/HostApp.h"
#include "app/meshio/ObjFile.h"
#include "app/render/Render.h"

// The module's version information, in words, a line each.
std::string ModuleVersionText(const LoadedModule& module);

// Builds the demo scene in folder, keys it, renders frames 0 to 100 and saves
// the scene and animation data; prints a short summary on out.
bool RunDemo(HostApp& app, const std::string& folder, bool quiet, std::ostream& out, std::string& error);

// What a command over a saved scene works on: the one node named, or every node
// carrying a modifier when node is empty, and the frames (A-B, or the scene's
// animation range when empty) with the words that name them.
struct SceneWork {
  std::vector<SceneNode*> nodes;
  int first = 0;
  int last = 0;
  std::string range;
};

// Opens scenePath and finds its work; false with error set when the scene does
// not open or holds no node to write.
bool OpenSceneWork(HostApp& app, const std::string& scenePath, const std::string& frames, const std::string& node,
                   SceneWork& work, std::string& error);

// "1 file", "2 files".
std::string Counted(std::size_t n, const std::string& thing);

// Opens the scene and writes frames (A-B, or the scene's animation range when
// empty) of the named node, or of every node carrying a modifier when node is
// empty, into folder, with obj's normals and up axis, over jobs worker
// processes; says which frames it wrote.
bool RenderScene(HostApp& app, const std::string& scenePath, const std::string& frames, const std::string& node,
                 const std::string& folder, const ObjWriteOptions& obj, int jobs, bool quiet, std::ostream& out,
                 std::string& error, const FrameSubset& subset = {});

// Opens the scene and exports the named node, or every node carrying a
// modifier, over frames (the scene's animation range when empty) to a glTF file
// at path in mode ("channels", "baked" or empty for channels where exact) with
// weights ("unit", "free" or empty for unit);
// prints the mode of each node and the frames it took.
bool ExportScene(HostApp& app, const std::string& scenePath, const std::string& frames, const std::string& node,
                 const std::string& mode, const std::string& weights, const std::string& path, bool quiet, std::ostream& out,
                 std::string& error);

// What a scene file, an animation data file or a channel file holds, in words or,
// with asJson, as JSON.
bool DescribeFile(HostApp& app, const std::string& path, bool asJson, std::string& text, std::string& error);
