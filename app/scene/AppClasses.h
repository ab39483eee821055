// Class descriptors of the host program's own classes (nodes, the scene,
// primitives, the morph material), registered so scene files can recreate them.
#pragma once
#include "host/ClassDesc.h"

// The descriptor of an app class T, which names itself through kClassName,
// kSuperClassID and kClassID.
template <typename T>
class AppClassDesc : public ClassDesc {
 public:
  int IsPublic() override { return 1; }
  void* Create(BOOL) override { return new T(); }
  const char* ClassName() override { return T::kClassName; }
  SClass_ID SuperClassID() override { return T::kSuperClassID; }
  Class_ID ClassID() override { return T::kClassID; }
  const char* Category() override { return "Blendcraft Host"; }
};

// Registers every class of the host program once; later calls do nothing.
void RegisterAppClasses();
