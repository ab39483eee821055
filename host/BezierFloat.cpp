// The Bezier float controller: cubic segments whose end slopes follow each key's
// in and out tangent types.
//
// Slopes are in value per tick. Smooth takes the slope of the line through the
// two neighbour keys (at the first and last key, the slope that leaves the
// curve's second derivative zero there; with two keys, the line between them).
// Linear points at the neighbour key on its side, fast is twice that slope and
// slow is flat. Custom uses the key's intan and outtan, both in value per tick
// along increasing time. A step on either side of a segment holds the first
// key's value until the next key.
#include "host/ClassDesc.h"
#include "host/CurveMath.h"
#include "host/KeyedFloatControl.h"

namespace {

using Keys = std::vector<IBezFloatKey>;

double Chord(const Keys& keys, std::size_t a, std::size_t b) {
  double span = static_cast<double>(keys[b].time) - keys[a].time;
  return span > 0 ? (static_cast<double>(keys[b].val) - keys[a].val) / span : 0.0;
}

// Slope through the neighbours of an inner key.
double ThroughNeighbours(const Keys& keys, std::size_t k) {
  double span = static_cast<double>(keys[k + 1].time) - keys[k - 1].time;
  return span > 0 ? (static_cast<double>(keys[k + 1].val) - keys[k - 1].val) / span : 0.0;
}

double SmoothSlope(const Keys& keys, std::size_t k) {
  std::size_t last = keys.size() - 1;
  if (k > 0 && k < last) return ThroughNeighbours(keys, k);
  if (last == 1) return Chord(keys, 0, 1);
  if (k == 0) return (3 * Chord(keys, 0, 1) - ThroughNeighbours(keys, 1)) / 2;
  return (3 * Chord(keys, last - 1, last) - ThroughNeighbours(keys, last - 1)) / 2;
}

// The slope of key k arriving (in) or leaving (out), in value per tick.
double Slope(const Keys& keys, std::size_t k, bool in) {
  const IBezFloatKey& key = keys[k];
  std::size_t last = keys.size() - 1;
  bool towardPrevious = in ? k > 0 : k == last;
  double side = towardPrevious ? Chord(keys, k - 1, k) : Chord(keys, k, k + 1);
  switch (in ? GetInTanType(key.flags) : GetOutTanType(key.flags)) {
    case BEZKEY_LINEAR: return side;
    case BEZKEY_FAST: return 2 * side;
    case BEZKEY_SLOW: return 0.0;
    case BEZKEY_USER: return in ? key.intan : key.outtan;
    default: return SmoothSlope(keys, k);
  }
}

class BezierFloat final : public KeyedFloatControl<IBezFloatKey> {
 public:
  Class_ID ClassID() override { return BEZIER_FLOAT_CLASS_ID; }
  void GetClassName(CStr& s) override { s = "Bezier Float"; }

 protected:
  bool HoldsSegment(const Keys& keys, std::size_t seg) override {
    return GetOutTanType(keys[seg].flags) == BEZKEY_STEP || GetInTanType(keys[seg + 1].flags) == BEZKEY_STEP;
  }
  float Interpolate(const Keys& keys, std::size_t seg, TimeValue t) override {
    double span = static_cast<double>(keys[seg + 1].time) - keys[seg].time;
    double m0 = Slope(keys, seg, false) * span;
    double m1 = Slope(keys, seg + 1, true) * span;
    return static_cast<float>(HermiteValue(keys[seg].val, m0, keys[seg + 1].val, m1, SegmentParameter(keys, seg, t)));
  }
  KeyedFloatControl* NewEmpty() override { return new BezierFloat; }
};

HostClassDesc bezierFloatDesc("Bezier Float", CTRL_FLOAT_CLASS_ID, BEZIER_FLOAT_CLASS_ID,
    []() -> void* { return static_cast<Control*>(new BezierFloat); });
BuiltinClass registerBezierFloat(&bezierFloatDesc);

}  // namespace
