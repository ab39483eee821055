// TargetShape: the copy of one triangle mesh's vertices and vertex selection.
#include "eval/TargetShape.h"

#include <algorithm>

TargetShape::TargetShape(const Mesh& mesh)
    : count(mesh.getNumVerts()), verts(new Point3[static_cast<std::size_t>(mesh.getNumVerts())]), sel(mesh.VertSel()) {
  std::copy(mesh.verts.begin(), mesh.verts.end(), verts.get());
}
