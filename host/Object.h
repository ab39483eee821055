// Objects of the pipeline: BaseObject, Object, TriObject, ObjectState, Modifier.
#pragma once
#include "host/HostApi.h"
#include "host/Interval.h"
#include "host/Mesh.h"
#include "host/Reference.h"

class Object;
class INode;
class CreateMouseCallBack;

// What flows up a modifier stack: the current object at one time.
class HOSTAPI ObjectState {
 public:
  ObjectState() = default;
  explicit ObjectState(Object* ob) : obj(ob) {}
  Object* obj = nullptr;
};

class HOSTAPI BaseObject : public ReferenceTarget {
 public:
  virtual CreateMouseCallBack* GetCreateMouseCallBack() = 0;
  virtual const char* GetObjectName() { return "Object"; }
};

constexpr DWORD OBJECT_LOCKED = 0x08000000;

class HOSTAPI Object : public BaseObject {
 public:
  Object();
  // The object's state at time t; a procedural object may answer itself.
  virtual ObjectState Eval(TimeValue t) = 0;
  virtual int CanConvertToType(Class_ID obtype) { return obtype == ClassID() ? 1 : 0; }
  // An object of the asked class at t: this object itself when it already is one,
  // else a new object that the caller owns.
  virtual Object* ConvertToType(TimeValue t, Class_ID obtype);
  virtual int IsShapeObject() { return FALSE; }
  // Validity per channel (channel numbers of Mesh.h); new objects are valid forever.
  virtual void UpdateValidity(int nchan, Interval v);
  virtual Interval ChannelValidity(TimeValue t, int nchan);
  Interval ObjectValidity(TimeValue t);
  DWORD GetObjectFlags() const { return objectFlags; }
  void SetObjectFlags(DWORD f) { objectFlags = f; }
  void LockObject() { objectFlags |= OBJECT_LOCKED; }
  void UnlockObject() { objectFlags &= ~OBJECT_LOCKED; }
  int IsObjectLocked() const { return (objectFlags & OBJECT_LOCKED) ? 1 : 0; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

 private:
  DWORD objectFlags = 0;
  Interval validity[NUM_OBJ_CHANS];
};

class HOSTAPI TriObject : public Object {
 public:
  Mesh mesh;
  Mesh& GetMesh() { return mesh; }
  Class_ID ClassID() override { return triObjectClassID; }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  void GetClassName(CStr& s) override { s = "Editable Mesh"; }
  CreateMouseCallBack* GetCreateMouseCallBack() override { return nullptr; }
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  RefTargetHandle Clone(RemapDir& remap) override;
  // The mesh travels in the scene file.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
};

HOSTAPI TriObject* CreateNewTriObject();

// Where a modifier sits in a stack; the module uses none of its contents.
class HOSTAPI ModContext {
 public:
  virtual ~ModContext();
};

class HOSTAPI Modifier : public BaseObject {
 public:
  virtual Interval LocalValidity(TimeValue) { return FOREVER; }
  virtual ChannelMask ChannelsUsed() = 0;
  virtual ChannelMask ChannelsChanged() = 0;
  // Replaces os->obj by the modified object; the host owns the object it receives.
  virtual void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) = 0;
  virtual Class_ID InputType() = 0;
  virtual BOOL DependOnTopology(ModContext&) { return FALSE; }
  virtual BOOL ChangeTopology() { return TRUE; }
};
