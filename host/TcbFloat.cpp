// The TCB float controller: Kochanek-Bartels segments shaped by each key's
// tension, continuity and bias (each -1..1, 0 neutral), with the segment's
// parameter eased by the ease out of its first key and the ease in of its second
// (each 0..1, the fraction of the segment spent accelerating or slowing).
//
// Tangents are scaled for unevenly spaced keys. At the first and last key the
// tangent leaves the curve's second derivative zero there (with two keys, the
// line between them), scaled by the key's tension.
#include <algorithm>

#include "host/ClassDesc.h"
#include "host/CurveMath.h"
#include "host/KeyedFloatControl.h"

namespace {

using Keys = std::vector<ITCBFloatKey>;

double Param(float v) { return std::clamp(static_cast<double>(v), -1.0, 1.0); }

// Tangents of an inner key k, in value per segment of the segment they belong
// to: arriving (from segment k-1) and leaving (into segment k).
struct Tangents {
  double arrive;
  double leave;
};
Tangents InnerTangents(const Keys& keys, std::size_t k) {
  const ITCBFloatKey& key = keys[k];
  double t = Param(key.tens), c = Param(key.cont), b = Param(key.bias);
  double before = static_cast<double>(key.val) - keys[k - 1].val;
  double after = static_cast<double>(keys[k + 1].val) - key.val;
  double arrive = (1 - t) * (1 - c) * (1 + b) / 2 * before + (1 - t) * (1 + c) * (1 - b) / 2 * after;
  double leave = (1 - t) * (1 + c) * (1 + b) / 2 * before + (1 - t) * (1 - c) * (1 - b) / 2 * after;
  double spanBefore = static_cast<double>(key.time) - keys[k - 1].time;
  double spanAfter = static_cast<double>(keys[k + 1].time) - key.time;
  double spans = spanBefore + spanAfter;
  if (spans <= 0) return {0.0, 0.0};
  return {arrive * 2 * spanBefore / spans, leave * 2 * spanAfter / spans};
}

// The ends of segment seg: the tangent leaving key seg and the one arriving at
// key seg + 1, in value per segment.
struct SegmentEnds {
  double leave;
  double arrive;
};
SegmentEnds SegmentTangents(const Keys& keys, std::size_t seg) {
  std::size_t last = keys.size() - 1;
  double chord = static_cast<double>(keys[seg + 1].val) - keys[seg].val;
  double tensionOut = 1 - Param(keys[seg].tens);
  double tensionIn = 1 - Param(keys[seg + 1].tens);
  if (last == 1) return {tensionOut * chord, tensionIn * chord};
  double leave = seg > 0 ? InnerTangents(keys, seg).leave : 0.0;
  double arrive = seg + 1 < last ? InnerTangents(keys, seg + 1).arrive : 0.0;
  if (seg == 0) leave = tensionOut * (3 * chord - arrive) / 2;
  if (seg + 1 == last) arrive = tensionIn * (3 * chord - leave) / 2;
  return {leave, arrive};
}

class TcbFloat final : public KeyedFloatControl<ITCBFloatKey> {
 public:
  Class_ID ClassID() override { return TCBINTERP_FLOAT_CLASS_ID; }
  void GetClassName(CStr& s) override { s = "TCB Float"; }

 protected:
  float Interpolate(const Keys& keys, std::size_t seg, TimeValue t) override {
    SegmentEnds ends = SegmentTangents(keys, seg);
    double u = EaseParameter(SegmentParameter(keys, seg, t), keys[seg].easeOut, keys[seg + 1].easeIn);
    return static_cast<float>(HermiteValue(keys[seg].val, ends.leave, keys[seg + 1].val, ends.arrive, u));
  }
  KeyedFloatControl* NewEmpty() override { return new TcbFloat; }
};

HostClassDesc tcbFloatDesc("TCB Float", CTRL_FLOAT_CLASS_ID, TCBINTERP_FLOAT_CLASS_ID,
    []() -> void* { return static_cast<Control*>(new TcbFloat); });
BuiltinClass registerTcbFloat(&tcbFloatDesc);

}  // namespace
