// Mesh building of the sphere, box, plane and point helper.
#include "app/scene/Primitives.h"

#include <cmath>
#include <vector>

namespace {

// Turns the parameters of four kinds of object into triangle meshes. Each constructor hands
// Primitive a table whose entries stand in the order of the class's enum, because BuildMesh reads
// the values by those indices. BuildMesh sizes the vertex and face arrays first and then fills
// them by computed index, so the counts must agree with the loops. The box and the point helper
// share BuildBoxMesh, and faces go through AddFace, which advances a counter the caller holds.
// Faces wind counter-clockwise seen from outside, or from above for the plane.
constexpr float kPi = 3.14159265358979f;
constexpr float kMaxSize = 1.0e6f;

// Faces of a smooth surface share smoothing group 1; a box gives each side a
// group of its own, so its edges stay sharp.
void AddFace(Mesh& mesh, int& f, int a, int b, int c, DWORD smGroup = 1) {
  Face& face = mesh.faces[static_cast<std::size_t>(f++)];
  face.setVerts(a, b, c);
  face.smGroup = smGroup;
}

// A box of the given sizes and segments, its base centred on (0, 0, base).
void BuildBoxMesh(Mesh& mesh, float width, float length, float height, int ws, int ls, int hs, float base) {
  // Index of every lattice point on the surface; interior points get none.
  auto at = [&](int i, int j, int k) { return (k * (ls + 1) + j) * (ws + 1) + i; };
  // Numbering only surface points leaves no unused vertices: 2 segments each way make 27 lattice
  // points, of which 26 get a vertex and the centre stays -1.
  std::vector<int> index(static_cast<std::size_t>((ws + 1) * (ls + 1) * (hs + 1)), -1);
  int count = 0;
  for (int k = 0; k <= hs; ++k)
    for (int j = 0; j <= ls; ++j)
      for (int i = 0; i <= ws; ++i)
        if (i == 0 || i == ws || j == 0 || j == ls || k == 0 || k == hs) index[static_cast<std::size_t>(at(i, j, k))] = count++;
  mesh.setNumVerts(count);
  for (int k = 0; k <= hs; ++k)
    for (int j = 0; j <= ls; ++j)
      for (int i = 0; i <= ws; ++i) {
        int v = index[static_cast<std::size_t>(at(i, j, k))];
        if (v < 0) continue;
        mesh.setVert(v, Point3(width * (static_cast<float>(i) / static_cast<float>(ws) - 0.5f),
                               length * (static_cast<float>(j) / static_cast<float>(ls) - 0.5f),
                               base + height * static_cast<float>(k) / static_cast<float>(hs)));
      }
  // Each pair of opposite sides has two grids and each cell two triangles, hence the factor 4; one
  // segment each way gives 12 faces.
  mesh.setNumFaces(4 * (ws * ls + ls * hs + ws * hs));
  int f = 0;
  // One side: a grid over two lattice axes at a fixed third; corner(a, b) gives
  // the vertex, and flip turns the winding so every side faces outward.
  DWORD group = 1;
  auto side = [&](int na, int nb, bool flip, auto corner) {
    for (int b = 0; b < nb; ++b)
      for (int a = 0; a < na; ++a) {
        int v00 = corner(a, b), v10 = corner(a + 1, b), v01 = corner(a, b + 1), v11 = corner(a + 1, b + 1);
        if (flip) {
          AddFace(mesh, f, v00, v01, v11, group);
          AddFace(mesh, f, v11, v10, v00, group);
        } else {
          AddFace(mesh, f, v00, v10, v11, group);
          AddFace(mesh, f, v11, v01, v00, group);
        }
      }
    // The six calls below therefore use groups 1, 2, 4, 8, 16 and 32, in call order.
    group <<= 1;
  };
  auto idx = [&](int i, int j, int k) { return index[static_cast<std::size_t>(at(i, j, k))]; };
  // The flip depends on the axes: x then y winds towards +z, so the bottom is flipped and the top
  // is not. For x then z the natural direction is -y, for y then z it is +x.
  side(ws, ls, true, [&](int a, int b) { return idx(a, b, 0); });
  side(ws, ls, false, [&](int a, int b) { return idx(a, b, hs); });
  side(ws, hs, false, [&](int a, int b) { return idx(a, 0, b); });
  side(ws, hs, true, [&](int a, int b) { return idx(a, ls, b); });
  side(ls, hs, true, [&](int a, int b) { return idx(0, a, b); });
  side(ls, hs, false, [&](int a, int b) { return idx(ws, a, b); });
}

}  // namespace

SphereObject::SphereObject()
    : Primitive({{"radius", 25.0f, 0.0f, kMaxSize, false}, {"segments", 16.0f, 4.0f, 200.0f, true}}) {}

void SphereObject::BuildMesh(Mesh& mesh) {
  float radius = GetParam(kRadius);
  int segs = GetIntParam(kSegments);
  // Integer division, so 5 segments give 2 rings. The table's minimum of 4 also gives 2, which
  // leaves one row of vertices between the poles for both caps to join.
  int rings = segs / 2;
  // Vertex 0 is the north pole and the rows follow from 1. With 16 segments there are 7 rows of
  // 16, so the south pole is 113.
  int last = 1 + (rings - 1) * segs;  // the south pole
  mesh.setNumVerts(last + 1);
  mesh.setVert(0, Point3(0.0f, 0.0f, radius));
  for (int r = 1; r < rings; ++r) {
    float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segs; ++s) {
      float azimuth = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segs);
      mesh.setVert(1 + (r - 1) * segs + s,
                   Point3(radius * std::sin(polar) * std::cos(azimuth), radius * std::sin(polar) * std::sin(azimuth),
                          radius * std::cos(polar)));
    }
  }
  mesh.setVert(last, Point3(0.0f, 0.0f, -radius));
  // The two caps take one triangle per segment each, and the rings - 2 bands between them take
  // two: 16 segments give 32 + 192 = 224.
  mesh.setNumFaces(2 * segs * (rings - 1));
  // The modulo joins the last segment back to the first vertex of the row, so the seam shares
  // vertices instead of doubling them.
  auto ring = [&](int r, int s) { return 1 + (r - 1) * segs + (s % segs); };
  int f = 0;
  for (int s = 0; s < segs; ++s) {
    AddFace(mesh, f, 0, ring(1, s), ring(1, s + 1));
    for (int r = 1; r + 1 < rings; ++r) {
      AddFace(mesh, f, ring(r, s), ring(r + 1, s), ring(r + 1, s + 1));
      AddFace(mesh, f, ring(r + 1, s + 1), ring(r, s + 1), ring(r, s));
    }
    // The row is walked backwards here, unlike at the north pole, so that the cap faces down and
    // outward.
    AddFace(mesh, f, last, ring(rings - 1, s + 1), ring(rings - 1, s));
  }
}

BoxObject::BoxObject()
    : Primitive({{"width", 30.0f, 0.0f, kMaxSize, false},
                 {"length", 30.0f, 0.0f, kMaxSize, false},
                 {"height", 30.0f, 0.0f, kMaxSize, false},
                 {"widthSegs", 1.0f, 1.0f, 100.0f, true},
                 {"lengthSegs", 1.0f, 1.0f, 100.0f, true},
                 {"heightSegs", 1.0f, 1.0f, 100.0f, true}}) {}

void BoxObject::BuildMesh(Mesh& mesh) {
  BuildBoxMesh(mesh, GetParam(kWidth), GetParam(kLength), GetParam(kHeight), GetIntParam(kWidthSegs),
               GetIntParam(kLengthSegs), GetIntParam(kHeightSegs), 0.0f);
}

PlaneObject::PlaneObject()
    : Primitive({{"width", 40.0f, 0.0f, kMaxSize, false},
                 {"length", 40.0f, 0.0f, kMaxSize, false},
                 {"widthSegs", 4.0f, 1.0f, 1000.0f, true},
                 {"lengthSegs", 4.0f, 1.0f, 1000.0f, true}}) {}

void PlaneObject::BuildMesh(Mesh& mesh) {
  int ws = GetIntParam(kWidthSegs);
  int ls = GetIntParam(kLengthSegs);
  int count = (ws + 1) * (ls + 1);
  mesh.setNumVerts(count);
  // Texture vertices share the numbering of the vertices, so the same corner indices serve both
  // face lists.
  mesh.setNumTVerts(count);
  for (int j = 0; j <= ls; ++j)
    for (int i = 0; i <= ws; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(ws);
      float v = static_cast<float>(j) / static_cast<float>(ls);
      int k = j * (ws + 1) + i;
      mesh.setVert(k, Point3(GetParam(kWidth) * (u - 0.5f), GetParam(kLength) * (v - 0.5f), 0.0f));
      mesh.tVerts[static_cast<std::size_t>(k)] = UVVert(u, v, 0.0f);
    }
  mesh.setNumFaces(2 * ws * ls);
  mesh.setNumTVFaces(2 * ws * ls);
  int f = 0;
  for (int j = 0; j < ls; ++j)
    for (int i = 0; i < ws; ++i) {
      // With 4 width segments, the cell at i = 0, j = 1 has corners 5, 6, 10 and 11; both
      // triangles share the diagonal from v00 to v11.
      int v00 = j * (ws + 1) + i, v10 = v00 + 1, v01 = v00 + ws + 1, v11 = v01 + 1;
      // The texture faces are set before AddFace, which moves f on; afterwards f would already
      // point past this cell.
      mesh.tvFace[static_cast<std::size_t>(f)].setTVerts(v00, v10, v11);
      mesh.tvFace[static_cast<std::size_t>(f) + 1].setTVerts(v11, v01, v00);
      AddFace(mesh, f, v00, v10, v11);
      AddFace(mesh, f, v11, v01, v00);
    }
}

PointHelperObject::PointHelperObject() : Primitive({{"size", 10.0f, 0.0f, kMaxSize, false}}) {}

void PointHelperObject::BuildMesh(Mesh& mesh) {
  float size = GetParam(kSize);
  // Starting half the size below zero centres the cube on the origin: size 10 spans z from -5 to
  // 5.
  BuildBoxMesh(mesh, size, size, size, 1, 1, 1, -0.5f * size);
}
