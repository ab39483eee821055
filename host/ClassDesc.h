// ClassDesc and the class registry: how the host finds and creates plug-in classes.
#pragma once
#include <vector>
#include "host/HostApi.h"
#include "host/MaxTypes.h"

class IObjParam;

class HOSTAPI ClassDesc {
 public:
  virtual ~ClassDesc();
  virtual int IsPublic() = 0;
  // loading is TRUE when the host creates the instance to load a scene into it.
  virtual void* Create(BOOL loading = FALSE) = 0;
  virtual int BeginCreate(IObjParam*) { return 0; }
  virtual int EndCreate(IObjParam*) { return 0; }
  virtual const char* ClassName() = 0;
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const char* Category() = 0;
  virtual BOOL OkToCreate(IObjParam*) { return TRUE; }
  virtual BOOL HasClassParams() { return FALSE; }
  virtual void EditClassParams(void*) {}
  virtual void ResetClassParams(BOOL = FALSE) {}
  virtual int NumActionTables() { return 0; }
  virtual void* GetActionTable(int) { return nullptr; }
  virtual int NumParamBlockDescs() { return 0; }
  virtual void* GetParamBlockDesc(int) { return nullptr; }
};

// The registry of classes the host knows. The host's own classes (parameter
// blocks, key controllers, triangle-mesh objects) are registered when the host
// library loads; plug-ins and the host program add theirs. When two descriptors
// name the same class, the one registered last is found.
HOSTAPI void RegisterClassDesc(ClassDesc* cd);
HOSTAPI void UnregisterClassDesc(ClassDesc* cd);
HOSTAPI ClassDesc* FindClassDesc(SClass_ID sid, const Class_ID& cid);
HOSTAPI std::vector<ClassDesc*> RegisteredClasses();
// A new instance of the class, or null when no such class is registered.
// Create answers the object as a pointer to the class's Animatable base chain
// (single inheritance), so the host may treat it as a ReferenceTarget.
HOSTAPI void* CreateInstance(SClass_ID superID, Class_ID classID);

// The descriptor of one of the host's own classes: not public, no category,
// instances made by a plain function answering the class's Animatable chain.
class HOSTAPI HostClassDesc : public ClassDesc {
 public:
  using Maker = void* (*)();
  HostClassDesc(const char* name, SClass_ID sid, Class_ID cid, Maker make)
      : name_(name), sid_(sid), cid_(cid), make_(make) {}
  int IsPublic() override { return 0; }
  void* Create(BOOL) override { return make_(); }
  const char* ClassName() override { return name_; }
  SClass_ID SuperClassID() override { return sid_; }
  Class_ID ClassID() override { return cid_; }
  const char* Category() override { return ""; }

 private:
  const char* name_;
  SClass_ID sid_;
  Class_ID cid_;
  Maker make_;
};

// Registers a host class at library load: a static BuiltinClass beside the
// class's descriptor, e.g. `static BuiltinClass registered(&triObjDesc);`.
// The descriptor must be constructed before the registrar (define it first in
// the same file).
class HOSTAPI BuiltinClass {
 public:
  explicit BuiltinClass(ClassDesc* cd) { RegisterClassDesc(cd); }
};
