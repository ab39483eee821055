// The demo meshes: one grid of kDemoGridSide squared vertices over 100 x 100
// units, two triangles a cell and one texture vertex a vertex; the targets move
// only heights, so every mesh keeps the base's vertex order and faces.
#include "app/cli/DemoMeshes.h"

#include <cmath>
#include <functional>

namespace {

constexpr float kSize = 100.0f;
constexpr float kPi = 3.14159265f;

float GridCoord(int i) { return -kSize / 2 + kSize * static_cast<float>(i) / static_cast<float>(kDemoGridSide - 1); }

float Dome(float x, float y) { return 4.0f * std::cos(kPi * x / kSize) * std::cos(kPi * y / kSize); }

Mesh Grid(const std::function<float(float, float)>& height) {
  const int n = kDemoGridSide;
  Mesh m;
  m.setNumVerts(n * n);
  m.setNumTVerts(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float x = GridCoord(i), y = GridCoord(j);
      m.setVert(j * n + i, Point3(x, y, height(x, y)));
      m.tVerts[static_cast<std::size_t>(j * n + i)] =
          Point3(static_cast<float>(i) / static_cast<float>(n - 1), static_cast<float>(j) / static_cast<float>(n - 1), 0.0f);
    }
  m.setNumFaces(2 * (n - 1) * (n - 1));
  m.setNumTVFaces(m.getNumFaces());
  int f = 0;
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

}  // namespace

std::vector<DemoMesh> MakeDemoMeshes() {
  auto r2 = [](float x, float y) { return x * x + y * y; };
  return {
      {"Base", Grid(Dome)},
      // A bump in the middle, a ridge across, then ripples: the channel's
      // Progression runs through them in this order.
      {"Wave 1", Grid([&](float x, float y) { return Dome(x, y) + 14.0f * std::exp(-r2(x, y) / 300.0f); })},
      {"Wave 2", Grid([](float x, float y) { return Dome(x, y) + 10.0f * std::sin(2 * kPi * x / kSize); })},
      {"Wave 3", Grid([&](float x, float y) { return Dome(x, y) + 6.0f * std::cos(2 * kPi * std::sqrt(r2(x, y)) / 20.0f); })},
      // Everything raised; the channel using it moves only the selected disc.
      {"Lift", Grid([](float x, float y) { return Dome(x, y) + 18.0f; })},
  };
}

std::vector<int> DemoDiscVertices(float x, float y, float radius) {
  std::vector<int> picked;
  for (int j = 0; j < kDemoGridSide; ++j)
    for (int i = 0; i < kDemoGridSide; ++i) {
      float dx = GridCoord(i) - x, dy = GridCoord(j) - y;
      if (dx * dx + dy * dy <= radius * radius) picked.push_back(j * kDemoGridSide + i);
    }
  return picked;
}
