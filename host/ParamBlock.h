// Parameter blocks: typed parameters by index, each readable and writable at a
// time; an animatable parameter may be driven by a controller held as a reference.
#pragma once
#include "host/Control.h"
#include "host/HostApi.h"
#include "host/Reference.h"

class ParamDimension;

enum ParamType { TYPE_FLOAT = 0, TYPE_INT = 1, TYPE_RGBA = 2, TYPE_POINT3 = 3, TYPE_BOOL = 4 };

class UserType;

// Descriptor entry without an id; the parameter's id is its index.
struct ParamBlockDesc {
  ParamType type;
  UserType* user;
  BOOL animatable;
};
// Descriptor entry with an id.
struct ParamBlockDescID {
  ParamType type;
  UserType* user;
  BOOL animatable;
  DWORD id;
};

class HOSTAPI IParamBlock : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() override { return PARAMETER_BLOCK_CLASS_ID; }
  Class_ID ClassID() override { return PARAMBLOCK_CLASS_ID; }
  // Writing at time t: through the controller when one is assigned; while
  // animating at a time other than 0 a parameter without one gets a new Bezier
  // controller keyed at 0 (the old value) and at t. Ints and bools are stored as
  // given; answers FALSE for an index out of range or a wrong type.
  virtual BOOL SetValue(int i, TimeValue t, float v) = 0;
  virtual BOOL SetValue(int i, TimeValue t, int v) = 0;
  // Reading at time t narrows ivalid to the times over which the value holds.
  virtual BOOL GetValue(int i, TimeValue t, float& v, Interval& ivalid) = 0;
  virtual BOOL GetValue(int i, TimeValue t, int& v, Interval& ivalid) = 0;
  virtual int NumParams() = 0;
  virtual ParamType GetParameterType(int i) = 0;
  virtual BOOL IsAnimatable(int i) = 0;
  virtual DWORD GetVersion() = 0;
  virtual Control* GetController(int i) = 0;
  // Assigns (or with null removes) parameter i's controller. With
  // preserveFrame0Value a controller that has no keys takes the parameter's
  // current value at time 0.
  virtual void SetController(int i, Control* c, BOOL preserveFrame0Value = TRUE) = 0;
  // The display name and dimension of parameter i, asked of the block's owners
  // with REFMSG_GET_PARAM_NAME and REFMSG_GET_PARAM_DIM.
  virtual CStr GetParamNameOf(int i) = 0;
  virtual ParamDimension* GetParamDimensionOf(int i) = 0;
};

HOSTAPI IParamBlock* CreateParameterBlock(ParamBlockDesc* pdesc, int count);
HOSTAPI IParamBlock* CreateParameterBlock(ParamBlockDescID* pdesc, int count, DWORD version);
