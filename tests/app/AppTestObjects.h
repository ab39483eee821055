// Objects for the host program's tests: triangle-mesh objects that count how
// many of them live, and modifiers whose effect and calls are easy to see.
#pragma once
#include <string>
#include <vector>
#include "app/scene/Primitives.h"
#include "host/Object.h"
#include "plugin/HostInterface.h"

// A TriObject that counts its live instances, so tests see what the host frees.
class CountedTriObject : public TriObject {
 public:
  static inline int live = 0;
  CountedTriObject() { ++live; }
  ~CountedTriObject() override { --live; }
};

// A plane whose conversions to a triangle mesh are counted objects.
class CountedPlane : public PlaneObject {
 public:
  static inline int live = 0;
  CountedPlane() { ++live; }
  ~CountedPlane() override { --live; }
  Object* ConvertToType(TimeValue t, Class_ID obtype) override {
    if (obtype != triObjectClassID) return PlaneObject::ConvertToType(t, obtype);
    auto* tri = new CountedTriObject();
    BuildMesh(tri->GetMesh());
    return tri;
  }
};

// A modifier that hands back a new counted object whose vertices are the input's
// times scale plus offset in z, and records the host's calls.
class AffineModifier : public Modifier {
 public:
  static inline int live = 0;
  // EndEditParams calls of every instance, seen also after one is deleted.
  static inline int endsTotal = 0;
  AffineModifier(float s, float o) : scale(s), offset(o) { ++live; }
  ~AffineModifier() override { --live; }
  SClass_ID SuperClassID() override { return OSM_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(0x7e570001, 1); }
  CreateMouseCallBack* GetCreateMouseCallBack() override { return nullptr; }
  ChannelMask ChannelsUsed() override { return TOPO_CHANNEL | GEOM_CHANNEL; }
  ChannelMask ChannelsChanged() override { return GEOM_CHANNEL; }
  Class_ID InputType() override { return inputType; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
  void ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode* node) override {
    ++calls;
    lastNode = node;
    lastTime = t;
    lastInputClass = os->obj->ClassID();
    auto* in = static_cast<TriObject*>(os->obj);
    auto* out = new CountedTriObject();
    out->GetMesh() = in->GetMesh();
    for (Point3& p : out->GetMesh().verts) p.z = p.z * scale + offset;
    os->obj = out;
  }
  void BeginEditParams(IObjParam* ip, ULONG, Animatable* prev) override {
    events.push_back("begin");
    beginIp = ip;
    beginPrev = prev;
    if (ip) nodeAtBegin = ip->HostSelectedNode(0);
  }
  void EndEditParams(IObjParam*, ULONG, Animatable* next) override {
    ++endsTotal;
    events.push_back("end");
    endNext = next;
  }
  // Tells the dependents that the modifier changed, as a parameter change does.
  void Changed() { NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE); }

  float scale;
  float offset;
  Class_ID inputType = triObjectClassID;
  int calls = 0;
  INode* lastNode = nullptr;
  TimeValue lastTime = 0;
  Class_ID lastInputClass;
  std::vector<std::string> events;
  IObjParam* beginIp = nullptr;
  Animatable* beginPrev = nullptr;
  Animatable* endNext = nullptr;
  INode* nodeAtBegin = nullptr;
};
