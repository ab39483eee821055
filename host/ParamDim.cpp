// The host's two parameter dimensions: plain values and percentages.
#include "host/ParamDim.h"

ParamDimension::~ParamDimension() = default;

namespace {

// Values of 0..1 are shown to the user as 0..100.
class PercentDimension : public ParamDimension {
 public:
  float Convert(float value) override { return value * 100.0f; }
  float UnConvert(float value) override { return value / 100.0f; }
  const char* DimensionName() override { return "Percent"; }
};

ParamDimension plainDim;
PercentDimension percentDim;

}  // namespace

ParamDimension* defaultDim = &plainDim;
ParamDimension* stdPercentDim = &percentDim;
