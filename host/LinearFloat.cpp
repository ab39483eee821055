// The linear float controller: straight lines between keys.
#include "host/ClassDesc.h"
#include "host/KeyedFloatControl.h"

namespace {

using Keys = std::vector<ILinFloatKey>;

class LinearFloat final : public KeyedFloatControl<ILinFloatKey> {
 public:
  Class_ID ClassID() override { return LININTERP_FLOAT_CLASS_ID; }
  void GetClassName(CStr& s) override { s = "Linear Float"; }

 protected:
  float Interpolate(const Keys& keys, std::size_t seg, TimeValue t) override {
    // The base calls this only for t strictly between two keys, so seg + 1 exists. With value 10
    // at time 0 and 20 at time 100, t = 25 gives u = 0.25 and 12.5.
    double u = SegmentParameter(keys, seg, t);
    double v0 = keys[seg].val;
    return static_cast<float>(v0 + (static_cast<double>(keys[seg + 1].val) - v0) * u);
  }
  KeyedFloatControl* NewEmpty() override { return new LinearFloat; }
};

// The cast to Control* comes before the loss of type to void*, because callers of CreateInstance
// cast the pointer straight back to Control*.
HostClassDesc linearFloatDesc("Linear Float", CTRL_FLOAT_CLASS_ID, LININTERP_FLOAT_CLASS_ID,
    []() -> void* { return static_cast<Control*>(new LinearFloat); });
BuiltinClass registerLinearFloat(&linearFloatDesc);

}  // namespace
