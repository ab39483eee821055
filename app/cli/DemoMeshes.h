// The demo's meshes, made by the program itself: a gently domed grid as the
// base and targets of the same vertices in the same order.
#pragma once
#include <string>
#include <vector>
#include "host/Mesh.h"

struct DemoMesh {
  std::string name;  // node name, also the file's stem
  Mesh mesh;
};

// Grid points per side of every demo mesh; the meshes have its square of vertices.
constexpr int kDemoGridSide = 61;

// The base ("Base"), three waves in progression ("Wave 1" to "Wave 3"), a raised
// copy for the restricted channel ("Lift"), in that order.
std::vector<DemoMesh> MakeDemoMeshes();

// The vertices of the demo grid within radius of the point (x, y).
std::vector<int> DemoDiscVertices(float x, float y, float radius);
