// Materials: the base of material plug-ins, with a name.
#pragma once
#include "host/CStr.h"
#include "host/HostApi.h"
#include "host/Reference.h"

class HOSTAPI MtlBase : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }
  virtual void SetName(const char* s) { name = s; }
  virtual const char* GetName() { return name.data(); }

 private:
  CStr name;
};

class HOSTAPI Mtl : public MtlBase {};
