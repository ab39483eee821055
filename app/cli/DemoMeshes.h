// The demo's meshes, made by the program itself: a gently domed grid as the
// base, Z up, and targets of the same vertices in the same order.
#pragma once
#include <string>
#include <vector>
#include "host/Mesh.h"

struct DemoMesh {
  std::string name;  // the file's stem
  Mesh mesh;
};

// Grid points per side of every demo mesh; the meshes have its square of vertices.
constexpr int kDemoGridSide = 61;
// The fold targets turn the part of the grid beyond y = kDemoFoldHinge about the
// line there, kDemoFoldStep degrees more in each.
constexpr float kDemoFoldHinge = 20.0f;
constexpr float kDemoFoldStep = 30.0f;
constexpr int kDemoFolds = 3;

// The base ("Base"); a bulge on either side of the centre line x = 0 that
// vanishes smoothly along it ("Bulge"); the fold at 30, 60 and 90 degrees
// ("Fold 1" to "Fold 3"). In that order.
std::vector<DemoMesh> MakeDemoMeshes();

// The vertices of the demo grid left of the centre line (x < 0), or the others.
std::vector<int> DemoSideVertices(bool left);
