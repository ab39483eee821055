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
#include "app/meshio/CornersAround.h"
#include "host/Mesh.h"

class SmoothingNormals {
 public:
  // The corner normals of mesh's faces; faces naming a missing vertex get none.
  explicit SmoothingNormals(const Mesh& mesh);

  // How many distinct corner normals the faces make.
  std::size_t Count() const { return perVertex_ ? numVerts_ : vertexOf_.size(); }
  // Normal index of corner k of face f, or kNone for a face naming a missing vertex.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t Corner(std::size_t f, int k) const {
    return perVertex_ ? meshFaces_[f].v[k] : corner_[3 * f + static_cast<std::size_t>(k)];
  }
  // The vertex normal i sits at.
  std::uint32_t VertexOf(std::size_t i) const { return perVertex_ ? static_cast<std::uint32_t>(i) : vertexOf_[i]; }
  // Whether normal i is vertex i's, the one normal of its corners: every face
  // names vertices the mesh has, every vertex is on a face, and the faces at
  // each vertex are all in one same group (a smooth surface, the common mesh).
  bool PerVertex() const { return perVertex_; }

  // Unit normals for the faces over verts (a mesh of the same faces), one per
  // index; a normal of no area is +Z. A mesh whose faces all share one group
  // gives what one normal per vertex gives.
  LargeArray<Point3> Normals(const Point3* verts, std::size_t numVerts) const;
  // The same, and for each of deltas how they change when verts move by it:
  // the normals over verts + delta less those over verts; in one pass over the
  // faces for all, without holding the moved vertices.
  void Normals(const Point3* verts, std::size_t numVerts, const std::vector<const Point3*>& deltas,
               LargeArray<Point3>& normals, std::vector<LargeArray<Point3>>& changes) const;

 private:
  // Takes the mesh as one smooth surface, or false when it is not one.
  bool SmoothSurface(const Mesh& mesh);

  std::size_t numVerts_ = 0;
  bool perVertex_ = false;
  // Grouped: each corner's normal, each normal's vertex, and the faces summed
  // into each, in face order: normal i's are members_[start_[i] .. start_[i + 1]).
  LargeArray<std::uint32_t> corner_;
  LargeArray<std::uint32_t> vertexOf_;
  LargeArray<std::uint32_t> start_;
  LargeArray<std::uint32_t> members_;
  // Per vertex: the faces taken in blocks of blockFaces_; a vertex on faces of
  // several blocks is shared_, sharedCorners_ are the corners at those, in
  // order (block b's from sharedBefore_[b] on), and sharedAt_ holds where each
  // vertex's are among them.
  std::size_t blockFaces_ = 0;
  LargeArray<std::uint8_t> shared_;
  LargeArray<std::uint32_t> sharedCorners_;
  std::vector<std::size_t> sharedBefore_;
  CornersAround sharedAt_;
  SharedArray<Face> meshFaces_;
};
