// TargetShape: a channel's evaluated shape, one position per vertex and a vertex
// selection, always copied from one triangle mesh.
#pragma once
#include <memory>
#include "host/BitArray.h"
#include "host/Mesh.h"
#include "host/Point3.h"

class TargetShape {
 public:
  // count, positions and selection copied from the mesh.
  explicit TargetShape(const Mesh& mesh);
  TargetShape(const TargetShape&) = delete;
  TargetShape& operator=(const TargetShape&) = delete;

  int count;
  std::unique_ptr<Point3[]> verts;  // count positions
  BitArray sel;

  // Whether the positions are bounded for the blend kernel, found once on the first
  // call: the shape is complete when it is handed to the evaluation.
  int Bounded() const;

 private:
  mutable int bounded_ = -1;
};
