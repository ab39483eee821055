// Scenes for the glTF tests and benchmarks: a grid away from the origin with
// targets that move it, and the job steps that set up channels on it through
// the panels.
#pragma once
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "app/jobs/Job.h"
#include "app/scene/Scene.h"
#include "host/Object.h"

// A grid of side x side vertices in quads, at x, y in [3, 5], z = 4: away from
// the origin, so that every move of the tests' targets is smaller than the
// coordinate it moves, as a single-precision delta needs to carry it exactly.
inline Mesh GltfTestGrid(int side) {
  Mesh m;
  m.setNumVerts(side * side);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      m.verts[static_cast<std::size_t>(j * side + i)] =
          Point3(3.0f + 2.0f * i / static_cast<float>(side - 1), 3.0f + 2.0f * j / static_cast<float>(side - 1), 4.0f);
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i) {
      DWORD a = static_cast<DWORD>(j * side + i), b = a + 1, c = a + 1 + static_cast<DWORD>(side), d = a + static_cast<DWORD>(side);
      Face f1, f2;
      f1.v[0] = a, f1.v[1] = b, f1.v[2] = c, f1.flags = 3;
      f2.v[0] = a, f2.v[1] = c, f2.v[2] = d, f2.flags = 6;
      m.faces.push_back(f1);
      m.faces.push_back(f2);
    }
  return m;
}

// The grid moved by a smooth wave of amplitude a and phase p.
inline Mesh GltfTestWave(const Mesh& grid, float a, float p) {
  Mesh m = grid;
  for (Point3& v : m.verts) v = Point3(v.x + 0.1f * a * std::sin(3 * v.y + p), v.y, v.z + a * std::sin(2 * v.x + p) * std::cos(v.y));
  return m;
}

inline void AddMeshNode(Scene& scene, const std::string& name, const Mesh& mesh) {
  TriObject* obj = CreateNewTriObject();
  obj->GetMesh() = mesh;
  scene.CreateNode(name, obj);
}
