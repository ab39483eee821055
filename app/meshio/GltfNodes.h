// The nodes of a glTF file that hold meshes, with each one's transform to the
// file's world: its own matrix (or translation, rotation and scale) after its
// parents'.
#pragma once
#include <tiny_gltf.h>

#include <array>
#include <string>
#include <vector>

// A column-major 4 x 4 matrix, as glTF writes them.
using GltfMatrix = std::array<double, 16>;

constexpr GltfMatrix kGltfIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct GltfInstance {
  int node = -1;  // -1 for a mesh that no node of the scene holds
  int mesh = 0;
  GltfMatrix world = kGltfIdentity;
};

// The meshes of the file's scene (its default scene, else its first, else every
// node without a parent), in depth-first node order, then every mesh no node of
// it holds, untransformed. False, with error set, for a node named twice in the
// hierarchy (two parents, or its own ancestor) or naming a missing node or mesh.
bool MeshInstances(const tinygltf::Model& model, std::vector<GltfInstance>& out, std::string& error);

// p transformed by m as a point (with translation) or as a direction.
std::array<double, 3> Transformed(const GltfMatrix& m, const std::array<double, 3>& p, bool point);
