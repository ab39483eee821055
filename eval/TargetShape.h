// TargetShape: a channel's evaluated shape, one position per vertex and a vertex
// selection, always copied from one triangle mesh. The copy of the positions
// shares the mesh's store until one of them is written, so a shape that is one
// target's mesh as it stands costs no second copy of it.
#pragma once
#include "host/BitArray.h"
#include "host/Mesh.h"
#include "host/Point3.h"
#include "host/SharedArray.h"

class TargetShape {
 public:
  // count, positions and selection copied from the mesh.
  explicit TargetShape(const Mesh& mesh);
  TargetShape(const TargetShape&) = delete;
  TargetShape& operator=(const TargetShape&) = delete;

  int count;
  SharedArray<Point3> verts;  // count positions; read them through a const shape to keep sharing
  BitArray sel;

  // Whether the positions are bounded for the blend kernel, found once on the first
  // call: the shape is complete when it is handed to the evaluation.
  int Bounded() const;

 private:
  mutable int bounded_ = -1;
};
