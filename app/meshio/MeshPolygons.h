// Polygons in a triangle mesh, the host's way: a polygon of n corners is n - 2
// fan triangles (0 1 2), (0 2 3), ... whose shared diagonals are hidden edges in
// the faces' edge visibility flags. A triangle with all three edges visible, or
// none marked at all, is a polygon by itself. The morph moves vertices only, so
// every frame of a node keeps the polygons of its base.
#pragma once
#include <vector>

#include "host/Mesh.h"

// Edge visibility bits of Face::flags: edge A runs from corner 0 to 1, B from
// 1 to 2, C from 2 to 0.
constexpr DWORD kEdgeA = 1, kEdgeB = 2, kEdgeC = 4, kEdgeAll = kEdgeA | kEdgeB | kEdgeC;

// A polygon: its first fan triangle and its corner count (3 for a triangle).
struct MeshPolygon {
  std::size_t firstFace = 0;
  int corners = 3;
};

// Appends the fan triangles of a polygon of n >= 3 corners to faces (and, when
// tcorners is not null, its texture corners to tvFaces); a triangle keeps flags 0.
void AppendPolygon(std::vector<Face>& faces, std::vector<TVFace>* tvFaces, const DWORD* corners,
                   const DWORD* tcorners, int n, DWORD smGroup);

// The mesh's faces grouped back into polygons, in face order. Triangles that do
// not continue a fan as AppendPolygon makes it (same smoothing groups and
// material id) stay polygons of their own.
std::vector<MeshPolygon> MeshPolygons(const Mesh& mesh);

// Corner k of polygon p: vertex indices, or texture vertex indices.
inline DWORD PolygonCorner(const Mesh& mesh, const MeshPolygon& p, int k) {
  if (k < 2) return mesh.faces[p.firstFace].v[k];
  return mesh.faces[p.firstFace + static_cast<std::size_t>(k) - 2].v[2];
}
inline DWORD PolygonTCorner(const Mesh& mesh, const MeshPolygon& p, int k) {
  if (k < 2) return mesh.tvFace[p.firstFace].t[k];
  return mesh.tvFace[p.firstFace + static_cast<std::size_t>(k) - 2].t[2];
}
