// Undo record of a node moved in the world: puts back where it stood, or again
// where it was moved to.
#pragma once
#include <cstdint>

#include "app/scene/SceneNode.h"
#include "host/Hold.h"

class PositionRestore : public RestoreObj {
 public:
  PositionRestore(SceneNode* moved, const Point3& from, const Point3& to)
      : node(moved), serial(moved->Serial()), before(from), after(to) {
    node->Pin();
  }
  ~PositionRestore() override {
    if (IsLiveMaker(node, serial)) node->Unpin();
  }
  void Restore(int) override { Put(before); }
  void Redo() override { Put(after); }
  CStr Description() override { return CStr("position"); }

 private:
  void Put(const Point3& p) {
    if (IsLiveMaker(node, serial)) node->SetPosition(p);
  }
  SceneNode* node;
  std::uint64_t serial;
  Point3 before;
  Point3 after;
};
