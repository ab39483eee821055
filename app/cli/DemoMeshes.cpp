// The demo meshes: one grid of kDemoGridSide squared vertices over 100 x 100
// units, two triangles a cell and one texture vertex a vertex; the targets move
// vertices only, so every mesh keeps the base's vertex order and faces.
#include "app/cli/DemoMeshes.h"

#include <cmath>
#include <functional>

namespace {

constexpr float kSize = 100.0f;
constexpr float kPi = 3.14159265f;

float GridCoord(int i) { return -kSize / 2 + kSize * static_cast<float>(i) / static_cast<float>(kDemoGridSide - 1); }

float Dome(float x, float y) { return 4.0f * std::cos(kPi * x / kSize) * std::cos(kPi * y / kSize); }

Mesh Grid(const std::function<Point3(float, float)>& place) {
  const int n = kDemoGridSide;
  Mesh m;
  m.setNumVerts(n * n);
  m.setNumTVerts(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      m.setVert(j * n + i, place(GridCoord(i), GridCoord(j)));
      m.tVerts[static_cast<std::size_t>(j * n + i)] =
          Point3(static_cast<float>(i) / static_cast<float>(n - 1), static_cast<float>(j) / static_cast<float>(n - 1), 0.0f);
    }
  m.setNumFaces(2 * (n - 1) * (n - 1));
  m.setNumTVFaces(m.getNumFaces());
  int f = 0;
  // One smooth surface: every face in smoothing group 1.
  for (Face& face : m.faces.Edit()) face.smGroup = 1;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      int a = j * n + i, b = a + 1, c = a + n, d = c + 1;
      m.faces[static_cast<std::size_t>(f)].setVerts(a, b, d);
      m.tvFace[static_cast<std::size_t>(f++)].setTVerts(a, b, d);
      m.faces[static_cast<std::size_t>(f)].setVerts(a, d, c);
      m.tvFace[static_cast<std::size_t>(f++)].setTVerts(a, d, c);
    }
  return m;
}

Point3 OnDome(float x, float y) { return Point3(x, y, Dome(x, y)); }

// Two round swellings at x = -25 and x = 25; the height and its slope are 0
// along x = 0, so each half can move alone without a crease at the centre.
Point3 Bulged(float x, float y) {
  float across = std::sin(kPi * x / (kSize / 2));
  return Point3(x, y, Dome(x, y) + 12.0f * across * across * std::exp(-y * y / 400.0f));
}

// The base with everything beyond the hinge turned up by degrees about the
// hinge's point on the dome.
Point3 Folded(float x, float y, float degrees) {
  Point3 p = OnDome(x, y);
  if (y <= kDemoFoldHinge) return p;
  float a = degrees * kPi / 180.0f, hinge = Dome(x, kDemoFoldHinge);
  float out = y - kDemoFoldHinge, up = p.z - hinge;
  return Point3(x, kDemoFoldHinge + out * std::cos(a) - up * std::sin(a), hinge + out * std::sin(a) + up * std::cos(a));
}

}  // namespace

std::vector<DemoMesh> MakeDemoMeshes() {
  std::vector<DemoMesh> meshes = {{"Base", Grid(OnDome)}, {"Bulge", Grid(Bulged)}};
  // In-betweens of one motion, so that a Progression through them turns the
  // flap rather than cutting straight across to the last.
  for (int k = 1; k <= kDemoFolds; ++k) {
    float degrees = kDemoFoldStep * static_cast<float>(k);
    meshes.push_back({"Fold " + std::to_string(k), Grid([degrees](float x, float y) { return Folded(x, y, degrees); })});
  }
  return meshes;
}

std::vector<int> DemoSideVertices(bool left) {
  std::vector<int> picked;
  for (int j = 0; j < kDemoGridSide; ++j)
    for (int i = 0; i < kDemoGridSide; ++i)
      if ((GridCoord(i) < 0.0f) == left) picked.push_back(j * kDemoGridSide + i);
  return picked;
}
