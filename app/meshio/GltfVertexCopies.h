// Where a glTF vertex needs copies of a host vertex: glTF gives each vertex one
// texture coordinate and one normal, so a vertex whose face corners differ in
// either (a UV seam, a hard edge) is written once for each. The first copy keeps
// the vertex's own index; the others follow the mesh's vertices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/io/LargeArray.h"
#include "app/meshio/GltfFile.h"

struct GltfVertexCopies {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::size_t numVerts = 0;            // the host's vertices: glTF vertices 0..numVerts-1
  LargeArray<std::uint32_t> hostOf;    // per glTF vertex: the host vertex it copies
  LargeArray<std::uint32_t> normalOf;  // per glTF vertex: its normal's index, or kNone
  LargeArray<float> uvs;               // 2 per glTF vertex in glTF's origin, or none
  // The faces in primitive order (by material id, then face order), their
  // corners as glTF vertices, and each primitive's material id and face count.
  LargeArray<std::uint32_t> faceOrder;
  LargeArray<std::uint32_t> indices;
  std::vector<std::pair<MtlID, std::size_t>> primitives;
};

// Lays out mesh's vertices: the corners in primitive order, and each vertex's
// kinds of corner in the order they first come, the first at the vertex's own
// index and each further one a copy, the copies numbered in the order their
// first corners come (the same for any number of threads). False with error for
// a face naming a missing vertex, texture vertex or normal.
bool CopyVertices(const GltfMesh& mesh, GltfVertexCopies& out, std::string& error);
