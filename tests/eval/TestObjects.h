// Scene objects that are not plain triangle meshes: one that makes a new mesh
// object when asked to convert, one that cannot become a mesh at all.
#pragma once
#include "host/Object.h"

namespace evaltest {

// A triangle-mesh object that counts how many of its kind are alive.
class CountedTri : public TriObject {
 public:
  CountedTri() { ++live; }
  ~CountedTri() override { --live; }
  static inline int live = 0;
};

// A procedural object: it converts to a new triangle mesh holding its mesh.
class ProceduralMesh : public Object {
 public:
  explicit ProceduralMesh(const Mesh& m) : mesh(m) {}
  Class_ID ClassID() override { return Class_ID(0x4254E501, 1); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  CreateMouseCallBack* GetCreateMouseCallBack() override { return nullptr; }
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  int CanConvertToType(Class_ID id) override { return id == triObjectClassID ? 1 : 0; }
  Object* ConvertToType(TimeValue, Class_ID id) override {
    if (id != triObjectClassID) return nullptr;
    auto* tri = new CountedTri();
    tri->GetMesh() = mesh;
    ++conversions;
    return tri;
  }
  Mesh mesh;
  int conversions = 0;
};

// An object that answers no mesh: a light, say.
class NotAMesh : public Object {
 public:
  Class_ID ClassID() override { return Class_ID(0x4254E502, 1); }
  SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
  CreateMouseCallBack* GetCreateMouseCallBack() override { return nullptr; }
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
};

// An object that says it can become a mesh but answers something else.
class FalseConverter : public NotAMesh {
 public:
  int CanConvertToType(Class_ID) override { return 1; }
  Object* ConvertToType(TimeValue, Class_ID) override { return new NotAMesh(); }
};

// An object whose state at a time is another object, as a node's reference is.
class Forwarding : public NotAMesh {
 public:
  explicit Forwarding(Object* to) : state(to) {}
  ObjectState Eval(TimeValue) override { return ObjectState(state); }
  Object* state;
};

}  // namespace evaltest
