// glTF 2.0 files (.glb, or .gltf with its .bin beside it) of meshes with morph
// targets and an animation of their weights, through tinygltf. Meshes here are
// in the host's axes (Z up); the file's are Y up: a host point (x, y, z) is
// (x, z, -y) in the file.
#pragma once
#include <string>
#include <vector>

#include "host/Mesh.h"

struct GltfMorphTarget {
  std::string name;
  std::vector<Point3> positions;  // deltas from the base, one per vertex
  std::vector<Point3> normals;    // normal deltas, one per vertex, or none
};

// One mesh and the node that holds it, of the same name.
struct GltfMesh {
  std::string name;
  // Vertices, triangles and, when every face has texture corners and each vertex
  // keeps one texture vertex, texture coordinates (V flipped to glTF's origin).
  Mesh base;
  std::vector<Point3> normals;  // one per vertex, or none
  std::vector<GltfMorphTarget> targets;
  // The weights animation: times in seconds and, for each, one weight per target.
  std::vector<float> times;
  std::vector<float> weights;  // times.size() x targets.size()
  bool step = false;           // STEP interpolation, else LINEAR
};

// Writes meshes to path, a .glb file or a .gltf file with path's stem + ".bin"
// beside it, each whole or not at all; error names the file on failure.
bool WriteGltfFile(const std::string& path, const std::vector<GltfMesh>& meshes, std::string& error);

// Reads every mesh of a glTF file: its primitives (triangles) made one mesh, its
// morph targets as POSITION deltas named from extras.targetNames, and the weights
// animation of the first node that holds it (or, without one, its default
// weights at time 0). Buffers come from the file itself, data URIs or files in
// the file's own folder; anything else is refused. On failure meshes is
// unchanged and error names the file and what is wrong.
bool ReadGltfFile(const std::string& path, std::vector<GltfMesh>& meshes, std::string& error);
// The same from the file's bytes; name is its path, whose folder external
// buffers are read from.
bool ReadGltfBytes(const std::string& bytes, const std::string& name, std::vector<GltfMesh>& meshes,
                   std::string& error);
