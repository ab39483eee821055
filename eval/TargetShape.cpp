// TargetShape: the copy of one triangle mesh's vertices and vertex selection.
#include "eval/TargetShape.h"

#include <algorithm>

#include "eval/kernel/BlendKernel.h"

TargetShape::TargetShape(const Mesh& mesh)
    : count(mesh.getNumVerts()), verts(new Point3[static_cast<std::size_t>(mesh.getNumVerts())]), sel(mesh.VertSel()) {
  std::copy(mesh.verts.begin(), mesh.verts.end(), verts.get());
}

int TargetShape::Bounded() const {
  if (bounded_ < 0) bounded_ = count > 0 ? BlendPositionsBounded(&verts[0].x, count) : 1;
  return bounded_;
}
