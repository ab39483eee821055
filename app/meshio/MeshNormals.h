// Normals from the faces' smoothing groups, the host's way: at each vertex a
// face's corner normal averages (area-weighted) the faces around that vertex
// that share a smoothing group with it; a face in no group (0) is faceted. The
// grouping depends on the faces alone, so the frames of a morph share it and
// only the sums change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/io/LargeArray.h"
#include "host/Mesh.h"

class SmoothingNormals {
 public:
  // The corner normals of mesh's faces; faces naming a missing vertex get none.
  explicit SmoothingNormals(const Mesh& mesh);

  // How many distinct corner normals the faces make.
  std::size_t Count() const { return vertexOf_.size(); }
  // Normal index of corner k of face f, or kNone for a face naming a missing vertex.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t Corner(std::size_t f, int k) const { return corner_[3 * f + static_cast<std::size_t>(k)]; }
  // The vertex normal i sits at.
  std::uint32_t VertexOf(std::size_t i) const { return vertexOf_[i]; }

  // Unit normals for the faces over verts (a mesh of the same faces), one per
  // index; a normal of no area is +Z. A mesh whose faces all share one group
  // gives what one normal per vertex gives.
  std::vector<Point3> Normals(const Point3* verts, std::size_t numVerts) const;

 private:
  LargeArray<std::uint32_t> corner_;    // 3 per face
  LargeArray<std::uint32_t> vertexOf_;  // per normal
  LargeArray<std::uint32_t> start_;     // per normal + 1: its faces in faces_
  LargeArray<std::uint32_t> faces_;     // the faces summed into each normal, in face order
  SharedArray<Face> meshFaces_;
};
