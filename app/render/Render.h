// Rendering a node: its mesh after the whole stack at a time, and one OBJ file
// per frame of a range.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/meshio/ObjFile.h"
#include "app/scene/SceneNode.h"

// The node's evaluated object at t as a triangle mesh.
bool NodeMeshAt(SceneNode* node, TimeValue t, Mesh& mesh, std::string& error);
// The mesh of an object (a base object or a target) at t, its own or its
// conversion to one; what names it in errors.
bool ObjectMeshAt(Object* obj, TimeValue t, const std::string& what, Mesh& mesh, std::string& error);

// The file a frame of a range first..last of a node renders to, NAME_FFFF.obj,
// NAME the node's name as a safe file name (SafeFileName), so no node's name
// chooses a folder. Frames are zero-padded to the width of the range's widest
// frame (at least four digits), so that the names of frames from 0 on sort in
// frame order. A negative frame is written with its minus sign, "-0003" for -3,
// so that the name reads as the frame and sorts before frame 0.
std::string FrameFileName(const std::string& nodeName, int frame, int first, int last);

// Which frames of a render's range are written: the range names the files (so
// every part of it names its frames alike), from..to picks a part of it, and
// missingOnly skips frames whose file is already whole and first removes what
// earlier, killed attempts left of the others (RemoveEarlierParts).
struct FrameSubset {
  std::int64_t from = INT64_MIN;
  std::int64_t to = INT64_MAX;
  // Or, when task is 0 or more, the task'th chunk of chunk frames from the range's first.
  int chunk = 0;
  int task = -1;
  bool missingOnly = false;
};

// Writes frames first to last (at the current ticks per frame) of node into
// folder, made if missing, each file whole or not at all; progress goes to the
// stream when it is not null. written gets every file made, in order. The files
// are named after the node ("o NAME") and written with options' normals and up
// axis; the polygons are formatted once for all frames. jobs above 1 splits the
// frames over that many forked worker processes (see ForEachFrame); a failing
// frame fails the render and leaves only whole files. subset narrows the frames
// written.
bool RenderFrames(SceneNode* node, int first, int last, const std::string& folder, std::FILE* progress,
                  std::vector<std::string>& written, std::string& error, const ObjWriteOptions& options = {},
                  int jobs = 1, const FrameSubset& subset = {});
