// INode: a scene node as plug-ins see it. The host program implements it.
#pragma once
#include "host/HostApi.h"
#include "host/Object.h"
#include "host/Reference.h"

class HOSTAPI INode : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return NODE_CLASS_ID; }
  virtual const char* GetName() = 0;
  // The base object the node refers to, before its modifiers.
  virtual Object* GetObjectRef() = 0;
  // The node's object at time t after its whole modifier stack.
  virtual ObjectState EvalWorldState(TimeValue t) = 0;
};
