// Polygons kept as hidden-diagonal fans.
#include "app/meshio/MeshPolygons.h"

// Splits a polygon into fan triangles whose edge flags hide the diagonals, and regroups
// consecutive faces by those flags, so both directions must agree on corner order and flags.
void AppendPolygon(std::vector<Face>& faces, std::vector<TVFace>* tvFaces, const DWORD* corners,
                   const DWORD* tcorners, int n, DWORD smGroup) {
  for (int i = 1; i + 1 < n; ++i) {
    Face f;
    f.v[0] = corners[0];
    f.v[1] = corners[i];
    f.v[2] = corners[i + 1];
    f.smGroup = smGroup;
    // With n = 5 the three triangles get A|B, B and B|C: 3, 2, 6.
    if (n > 3) f.flags = kEdgeB | (i == 1 ? kEdgeA : 0) | (i + 2 == n ? kEdgeC : 0);
    faces.push_back(f);
    if (tvFaces) {
      TVFace t;
      if (tcorners) {
        t.t[0] = tcorners[0];
        t.t[1] = tcorners[i];
        t.t[2] = tcorners[i + 1];
      }
      // Pushed even without tcorners, so tvFaces grows in step with faces.
      tvFaces->push_back(t);
    }
  }
}

std::vector<MeshPolygon> MeshPolygons(const Mesh& mesh) {
  std::vector<MeshPolygon> polygons;
  const std::size_t count = mesh.faces.size();
  std::size_t f = 0;
  while (f < count) {
    MeshPolygon p;
    p.firstFace = f;
    const Face& first = mesh.faces[f];
    DWORD edges = first.flags & kEdgeAll;
    bool opens = edges != 0 && (edges & kEdgeA) && !(edges & kEdgeC);
    std::size_t at = f;
    while (opens && at + 1 < count) {
      const Face& cur = mesh.faces[at];
      const Face& next = mesh.faces[at + 1];
      DWORD nextEdges = next.flags & kEdgeAll;
      // Next must pivot on the same corner and start where cur ended, since PolygonCorner takes
      // only corner 2 of each later triangle.
      if ((cur.flags & kEdgeC) || nextEdges == 0 || (nextEdges & kEdgeA) || next.v[0] != first.v[0] ||
          next.v[1] != cur.v[2] || next.smGroup != first.smGroup || next.getMatID() != first.getMatID())
        break;
      ++at;
      ++p.corners;
      if (nextEdges & kEdgeC) break;
    }
    polygons.push_back(p);
    // If nothing joined, at is still f and the scan advances one face.
    f = at + 1;
  }
  return polygons;
}
