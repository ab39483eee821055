// Knots with point, in and out handle points, and the segment evaluation with the
// host spline's rounding order: Bezier weights (1 - t)^3, 3(1 - t)^2 t, 3(1 - t) t^2,
// t^3 multiplied left to right, the four terms summed left to right.
#include "ReferenceProgression.h"
#include "ReferenceVec.h"

namespace {

using reference::Add;
using reference::Mul;
using reference::Sub;
using reference::Vec;

struct Knot {
  Vec point, in, out;
};

Vec Bezier(const Knot* knots, int count, int seg, float t) {
  if (seg < 0) return knots[0].point;
  if (seg + 1 >= count) return knots[count - 1].point;
  const Knot& a = knots[seg];
  const Knot& b = knots[seg + 1];
  const float s = 1.0f - t;
  const float b0 = s * s * s;
  const float b1 = 3.0f * s * s * t;
  const float b2 = 3.0f * s * t * t;
  const float b3 = t * t * t;
  return Add(Add(Add(Mul(a.point, b0), Mul(a.out, b1)), Mul(b.in, b2)), Mul(b.point, b3));
}

// Vertex v of window target i, or the input vertex where the target lacks it.
Vec WindowVertex(const ProgressionInput& in, int i, int v) {
  const float* p = v < in.windowVertexCount[i] ? in.window[i] : in.base;
  return {p[3 * v], p[3 * v + 1], p[3 * v + 2]};
}

}  // namespace

void ReferenceProgression(const ProgressionInput& in, float* out) {
  const int m = in.windowCount;
  for (int v = 0; v < in.vertexCount; ++v) {
    Knot knots[kProgressionMaxWindow + 1];
    const Vec b = {in.base[3 * v], in.base[3 * v + 1], in.base[3 * v + 2]};
    knots[0] = {b, b, b};
    Vec prev = b;
    for (int i = 0; i + 1 < m; ++i) {
      const Vec a = WindowVertex(in, i, v);
      const Vec tan = Mul(Sub(WindowVertex(in, i + 1, v), prev), in.smoothing);
      knots[i + 1] = {a, Sub(a, tan), Add(a, tan)};
      prev = a;
    }
    const Vec last = WindowVertex(in, m - 1, v);
    knots[m] = {last, last, last};
    const Vec r = Bezier(knots, m + 1, in.segment, in.fraction);
    out[3 * v] = r.x;
    out[3 * v + 1] = r.y;
    out[3 * v + 2] = r.z;
  }
}
