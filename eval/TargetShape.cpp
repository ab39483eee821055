// TargetShape: the copy of one triangle mesh's vertices and vertex selection.
#include "eval/TargetShape.h"

#include "eval/kernel/BlendKernel.h"

TargetShape::TargetShape(const Mesh& mesh) : count(mesh.getNumVerts()), verts(mesh.verts), sel(mesh.VertSel()) {}

int TargetShape::Bounded() const {
  if (bounded_ < 0) bounded_ = count > 0 ? BlendPositionsBounded(&verts[0].x, count) : 1;
  return bounded_;
}
