// The smallest target tests put in channel slots: one triangle, moved by dx.
#pragma once
#include "host/Object.h"

inline TriObject* TriangleTarget(float dx) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->GetMesh();
  m.setNumVerts(3);
  for (int v = 0; v < 3; ++v) m.setVert(v, Point3(static_cast<float>(v) + dx, 1.0f, 0.0f));
  m.setNumFaces(1);
  m.faces[0].setVerts(0, 1, 2);
  return tri;
}
