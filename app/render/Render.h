// Rendering a node: its mesh after the whole stack at a time, and one OBJ file
// per frame of a range.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/scene/SceneNode.h"

// The node's evaluated object at t as a triangle mesh.
bool NodeMeshAt(SceneNode* node, TimeValue t, Mesh& mesh, std::string& error);

// The file a frame of a node renders to: DIR/NAME_FFFF.obj.
std::string FrameFileName(const std::string& nodeName, int frame);

// Writes frames first to last (at the current ticks per frame) of node into
// folder, made if missing, each file whole or not at all; progress goes to the
// stream when it is not null. written gets every file made, in order.
bool RenderFrames(SceneNode* node, int first, int last, const std::string& folder, std::FILE* progress,
                  std::vector<std::string>& written, std::string& error);
