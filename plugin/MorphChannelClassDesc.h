// The class descriptor through which the host learns of the modifier and creates it.
#pragma once
#include "host/ClassDesc.h"

class MorphChannelClassDesc : public ClassDesc {
 public:
  int IsPublic() override;
  // A new modifier with every default; the loading flag changes nothing, since the
  // host loads its stored data into a fully built modifier. Null without memory.
  void* Create(BOOL loading = FALSE) override;
  const char* ClassName() override;
  SClass_ID SuperClassID() override;
  Class_ID ClassID() override;
  const char* Category() override;
};

// The module's one descriptor, built when the module is mapped.
extern MorphChannelClassDesc morphChannelClassDesc;
