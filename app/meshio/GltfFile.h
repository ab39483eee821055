// glTF 2.0 files (.glb, or .gltf with its .bin beside it) of meshes with morph
// targets and an animation of their weights, through tinygltf. Meshes here are
// in the host's axes (Z up); the file's are Y up: a host point (x, y, z) is
// (x, z, -y) in the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/io/FileBytes.h"
#include "app/io/LargeArray.h"
#include "host/Mesh.h"

struct GltfMorphTarget {
  std::string name;
  LargeArray<Point3> positions;  // deltas from the base, one per vertex
  LargeArray<Point3> normals;    // normal deltas, one per normal of the mesh, or none
  // Which of the node's own targets this one carries (source >= 0): its delta
  // times 2^scale, negated when mirror, so that every weight stays in 0..1.
  int source = -1;
  int scale = 0;
  bool mirror = false;
  // Written: in place of positions, what gives the target's shape as the file
  // is laid out, one target after another, so that a long animation's targets
  // are never all held at once. shape(mesh, error) sets mesh to the target's
  // vertices (the base's count); the file holds each one's delta from the base,
  // the one that adds back to it exactly where a float delta can. False with
  // error stops the write, and error is the write's.
  std::function<bool(Mesh& shape, std::string& error)> shape;
};

// One mesh and the node that holds it, of the same name. Read from a file, it is
// one node of the file's scene holding a mesh (or a mesh no node holds), the
// node's transform applied.
struct GltfMesh {
  std::string name;      // read: the node's name, else the mesh's, else "mesh N"
  std::string meshName;  // read: the glTF mesh's name, else "mesh N"
  // Vertices, triangles (with smoothing groups and material ids) and, when every
  // face has texture corners, texture coordinates (V flipped to glTF's origin).
  Mesh base;
  // Normals: one per index of cornerNormals (3 per face), or with cornerNormals
  // empty one per vertex; or none.
  LargeArray<Point3> normals;
  LargeArray<std::uint32_t> cornerNormals;
  std::vector<std::string> materialNames;  // by material id; an id past the end is "Material ID+1"
  std::vector<GltfMorphTarget> targets;
  // The weights animation: times in seconds and, for each, one weight per target.
  std::vector<float> times;
  std::vector<float> weights;  // times.size() x targets.size()
  bool step = false;           // STEP interpolation, else LINEAR
  // Read: CUBICSPLINE interpolation, with each key's in and out tangent of each
  // target's weight, in weight per second (times.size() x targets.size() each).
  bool cubic = false;
  std::vector<float> inTangents;
  std::vector<float> outTangents;
  // Read: one line for each thing of the file the mesh shows differently or
  // leaves out (a transform applied to the vertices, an animation not read).
  std::vector<std::string> notes;
};

// An animation of a file as the file lists it: its name (else "animation N", N
// its index), its channels and samplers, and over its channels that animate
// morph weights (weightChannels of them) their least and greatest times in
// seconds and the most keys one of them has; or, when the times of one of them
// cannot be read, why (and no times).
struct GltfAnimation {
  std::string name;
  std::size_t channels = 0;
  std::size_t samplers = 0;
  std::size_t weightChannels = 0;
  std::size_t keys = 0;
  float start = 0;
  float end = 0;
  std::string unreadable;
};

// Writes meshes to path, a .glb file or a .gltf file with path's stem + ".bin"
// beside it, each whole or not at all; error names the file on failure. A vertex
// is written once for each texture coordinate and normal its face corners give
// it: the first copy at its own index, the others after the mesh's vertices, and
// mesh.extras.blendcraft records which vertex each copy is, the faces' smoothing
// groups and where each target comes from, so that reading gives the mesh back.
// One primitive per material id in use, all sharing the vertex arrays.
// The bytes are made in the file itself where the file system allows (way says
// otherwise to make them in memory and write them; the file is the same).
bool WriteGltfFile(const std::string& path, const std::vector<GltfMesh>& meshes, std::string& error,
                   FileBytesWay way = FileBytesWay::kInPlace);

// Reads every mesh of a glTF file's scene, one per node holding one (then the
// meshes no node holds): its primitives (triangles) made one mesh in the node's
// world (its transform and its parents' applied), its morph targets as POSITION
// deltas named from extras.targetNames, and the node's weights animation (or,
// without one, its default weights at time 0). Accessors may be quantized or
// sparse. Buffers come from the file itself, data URIs or files in the file's own
// folder; anything else is refused. On failure meshes is unchanged and error
// names the file and what is wrong. With animations given, it gets every
// animation the file lists too.
bool ReadGltfFile(const std::string& path, std::vector<GltfMesh>& meshes, std::string& error,
                  std::vector<GltfAnimation>* animations = nullptr);
// The same from the file's bytes; name is its path, whose folder external
// buffers are read from.
bool ReadGltfBytes(const std::string& bytes, const std::string& name, std::vector<GltfMesh>& meshes,
                   std::string& error, std::vector<GltfAnimation>* animations = nullptr);
