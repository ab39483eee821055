// The primitives of the host program: sphere, box and plane (geometry), and a
// point helper whose icon converts to a mesh but which is not geometry.
#pragma once
#include "app/scene/Primitive.h"

class SphereObject : public Primitive {
 public:
  static constexpr const char* kClassName = "Sphere";
  static constexpr SClass_ID kSuperClassID = GEOMOBJECT_CLASS_ID;
  static inline const Class_ID kClassID{0x42435052, 0x00000001};
  enum { kRadius, kSegments };
  // Segments around the equator; half as many rings from pole to pole. Vertex
  // count: 2 + (segments / 2 - 1) * segments.
  SphereObject();
  void GetClassName(CStr& s) override { s = kClassName; }
  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }
  const char* GetObjectName() override { return kClassName; }
  void BuildMesh(Mesh& mesh) override;
};

class BoxObject : public Primitive {
 public:
  static constexpr const char* kClassName = "Box";
  static constexpr SClass_ID kSuperClassID = GEOMOBJECT_CLASS_ID;
  static inline const Class_ID kClassID{0x42435052, 0x00000002};
  // Width along x, length along y, height along z from the base at z = 0; each
  // side is cut into its number of segments. Vertex count: the lattice points on
  // the surface, (w+1)(l+1)(h+1) - (w-1)(l-1)(h-1).
  enum { kWidth, kLength, kHeight, kWidthSegs, kLengthSegs, kHeightSegs };
  BoxObject();
  void GetClassName(CStr& s) override { s = kClassName; }
  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }
  const char* GetObjectName() override { return kClassName; }
  void BuildMesh(Mesh& mesh) override;
};

class PlaneObject : public Primitive {
 public:
  static constexpr const char* kClassName = "Plane";
  static constexpr SClass_ID kSuperClassID = GEOMOBJECT_CLASS_ID;
  static inline const Class_ID kClassID{0x42435052, 0x00000003};
  // A grid in the xy plane centred on the origin, with one texture vertex per
  // vertex. Vertex count: (widthSegs + 1) * (lengthSegs + 1).
  enum { kWidth, kLength, kWidthSegs, kLengthSegs };
  PlaneObject();
  void GetClassName(CStr& s) override { s = kClassName; }
  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }
  const char* GetObjectName() override { return kClassName; }
  void BuildMesh(Mesh& mesh) override;
};

// A helper shown as a small cube; it converts to that cube's mesh, but is not
// geometry, so it cannot serve as a morph target.
class PointHelperObject : public Primitive {
 public:
  static constexpr const char* kClassName = "Point";
  static constexpr SClass_ID kSuperClassID = HELPER_CLASS_ID;
  static inline const Class_ID kClassID{0x42434850, 0x00000001};
  enum { kSize };
  PointHelperObject();
  void GetClassName(CStr& s) override { s = kClassName; }
  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }
  const char* GetObjectName() override { return kClassName; }
  void BuildMesh(Mesh& mesh) override;
};
