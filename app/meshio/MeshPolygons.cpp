// Polygons kept as hidden-diagonal fans, and vertex normals.
#include "app/meshio/MeshPolygons.h"

#include <cmath>

// Cuts polygons into triangle fans and finds them again from edge flags and shared corners, with
// no separate polygon list. AppendPolygon marks the outline edges and MeshPolygons depends on
// those marks, so the two must change together and a fan's faces must stay adjacent and in order.
// VertexNormals stands apart: it ignores flags and smoothing groups.
void AppendPolygon(std::vector<Face>& faces, std::vector<TVFace>* tvFaces, const DWORD* corners,
                   const DWORD* tcorners, int n, DWORD smGroup) {
  for (int i = 1; i + 1 < n; ++i) {
    Face f;
    f.v[0] = corners[0];
    f.v[1] = corners[i];
    f.v[2] = corners[i + 1];
    f.smGroup = smGroup;
    // For n = 5 the three triangles get A|B, B and B|C, so only the first shows A and only the
    // last shows C.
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
      // The next triangle must start at the fan's corner 0 and share the diagonal that cur ends
      // on.
      if ((cur.flags & kEdgeC) || nextEdges == 0 || (nextEdges & kEdgeA) || next.v[0] != first.v[0] ||
          next.v[1] != cur.v[2] || next.smGroup != first.smGroup)
        break;
      ++at;
      ++p.corners;
      if (nextEdges & kEdgeC) break;
    }
    polygons.push_back(p);
    f = at + 1;
  }
  return polygons;
}

std::vector<Point3> VertexNormals(const Mesh& mesh) {
  const std::size_t n = mesh.verts.size();
  std::vector<Point3> normals(n, Point3(0, 0, 0));
  const Point3* v = mesh.verts.data();
  for (const Face& f : mesh.faces) {
    if (f.v[0] >= n || f.v[1] >= n || f.v[2] >= n) continue;
    const Point3& a = v[f.v[0]];
    const Point3& b = v[f.v[1]];
    const Point3& c = v[f.v[2]];
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
    // Left unnormalized: its length is twice the triangle's area, which gives the weighting.
    Point3 cross(uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx);
    for (DWORD k : f.v) {
      normals[k].x += cross.x;
      normals[k].y += cross.y;
      normals[k].z += cross.z;
    }
  }
  for (Point3& p : normals) {
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A zero, overflowed or NaN length fails this test, so no division yields a bad normal.
    if (len > 0 && std::isfinite(len)) p = Point3(p.x / len, p.y / len, p.z / len);
    else p = Point3(0, 0, 1);
  }
  return normals;
}
