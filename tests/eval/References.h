// Plain references the evaluation is checked against: the per-vertex blend
// written the obvious way, and the progression path built knot by knot on the
// host's own Spline3D.
#pragma once
#include <vector>

#include "host/BitArray.h"
#include "host/Point3.h"
#include "host/Spline3D.h"

namespace evaltest {

struct RefChannel {
  std::vector<Point3> shape;
  BitArray sel;  // bits past its size count as clear
  float pct;
};

// Every output vertex, one at a time, channels in order. A shape that lacks the
// alignment vertex gets no offset.
inline std::vector<Point3> ReferenceBlend(const std::vector<Point3>& base, const std::vector<RefChannel>& chans,
                                          bool relative, bool align, int k, Point3 origin) {
  std::vector<Point3> out(base.size());
  for (int v = 0; v < static_cast<int>(base.size()); ++v) {
    const Point3 b = base[static_cast<std::size_t>(v)];
    std::vector<float> w;
    std::vector<Point3> x;
    for (const RefChannel& ch : chans) {
      int count = static_cast<int>(ch.shape.size());
      w.push_back(ch.sel[v] ? ch.pct / 100.0f : 0.0f);
      bool has = v < count;
      Point3 s = has ? ch.shape[static_cast<std::size_t>(v)] : Point3(0, 0, 0);
      Point3 p = relative ? (has ? s - b : Point3(0, 0, 0)) : s;
      if (align && k < count) p = p + (origin - ch.shape[static_cast<std::size_t>(k)]);
      x.push_back(p);
    }
    if (relative) {
      Point3 p = b;
      for (std::size_t c = 0; c < chans.size(); ++c) p = p + x[c] * w[c];
      out[static_cast<std::size_t>(v)] = p;
      continue;
    }
    float sum = 0.0f;
    for (std::size_t c = 0; c < chans.size(); ++c)
      if (chans[c].sel[v]) sum = sum + (w[c] <= 1.0f ? w[c] : 1.0f);
    if (sum == 0.0f) {
      out[static_cast<std::size_t>(v)] = b;
      continue;
    }
    Point3 p = sum < 1.0f ? b * (1.0f - sum) : Point3(0, 0, 0);
    float d = sum < 1.0f ? 1.0f : sum;
    for (std::size_t c = 0; c < chans.size(); ++c) p = p + (x[c] * w[c]) / d;
    out[static_cast<std::size_t>(v)] = p;
  }
  return out;
}

// The point at (segment, f) of the spline through b and the window points w:
// inner knots get handles at -/+ s * (next knot - previous knot).
inline Point3 ReferenceProgression(Point3 b, const std::vector<Point3>& w, float s, int segment, float f) {
  Spline3D spline(1, 2, 0);
  SplineKnot first(0, 0, b, b, b, -1, -1);
  spline.AddKnot(first, -1);
  Point3 prev = b;
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    Point3 a = w[i];
    Point3 tan = (w[i + 1] - prev) * s;
    SplineKnot k(0, 0, a, a - tan, a + tan, -1, -1);
    spline.AddKnot(k, -1);
    prev = a;
  }
  SplineKnot last(0, 0, w.back(), w.back(), w.back(), -1, -1);
  spline.AddKnot(last, -1);
  return spline.InterpBezier3D(segment, f, 0);
}

}  // namespace evaltest
