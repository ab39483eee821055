// Parameter dimensions: how a parameter's value is shown to the user.
#pragma once
#include "host/HostApi.h"

class HOSTAPI ParamDimension {
 public:
  virtual ~ParamDimension();
  virtual float Convert(float value) { return value; }
  virtual float UnConvert(float value) { return value; }
  virtual const char* DimensionName() { return ""; }
};

// The plain dimension and the percent dimension (0..1 shown as 0..100).
extern HOSTAPI ParamDimension* defaultDim;
extern HOSTAPI ParamDimension* stdPercentDim;

// Request records passed by pointer in the part id of REFMSG_GET_PARAM_NAME and
// REFMSG_GET_PARAM_DIM; the owner of the block fills in the answer.
class CStr;
class GetParamName {
 public:
  CStr& name;
  int index;
  GetParamName(CStr& n, int i) : name(n), index(i) {}
};
class GetParamDim {
 public:
  ParamDimension* dim;
  int index;
  explicit GetParamDim(int i) : dim(nullptr), index(i) {}
};
