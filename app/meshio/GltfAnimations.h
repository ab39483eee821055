// The animations a glTF file lists, for telling what the file holds apart from
// what an import reads of them.
#pragma once
#include <tiny_gltf.h>

#include <vector>

#include "app/meshio/GltfFile.h"

// Every animation of model, in file order, with the times of its weights
// channels read through the checked accessors; times that cannot be read are
// told in the animation's unreadable, not refused, since an import that does not
// read them takes the file. The model's channels must already name samplers and
// nodes that exist (CheckDocument).
std::vector<GltfAnimation> ListAnimations(const tinygltf::Model& model);
