// The progression over spans of floats in which every knot comes from one array:
// a window target up to its own vertex count, the input vertex past it. Each float
// lane runs one component of the host spline's Bezier evaluation in its order.
#pragma once
#include "eval/kernel/ProgressionKernel.h"
#include "eval/kernel/VectorGroup.h"

namespace progression_spans {

using vector_group::kGroupFloats;

// Knot j's array at float e: knot 0 is the input vertex, knot j >= 1 window
// target j - 1 where it has the vertex.
static inline const float* KnotSource(const ProgressionInput& in, int j, int e) {
  if (j == 0) return in.base + e;
  const int counted = 3 * (in.windowVertexCount[j - 1] < in.vertexCount ? in.windowVertexCount[j - 1]
                                                                        : in.vertexCount);
  return e < counted ? in.window[j - 1] + e : in.base + e;
}

// The first float past e at which some knot changes its array.
static inline int SpanEnd(const ProgressionInput& in, int e) {
  int end = 3 * in.vertexCount;
  for (int i = 0; i < in.windowCount; ++i) {
    const int counted = 3 * (in.windowVertexCount[i] < in.vertexCount ? in.windowVertexCount[i]
                                                                       : in.vertexCount);
    if (counted > e && counted < end) end = counted;
  }
  return end;
}

// The segment from knot g to knot g + 1: its Bezier weights and which of its two
// inner control points are handles off the knot.
template <class V>
struct Segment {
  typename V::F b0, b1, b2, b3, smoothing;
  bool outHandle;  // knot g lies strictly between the first and the last
  bool inHandle;   // knot g + 1 does
};

// One group of floats at offset e into the span, whose knots g - 1 .. g + 2 start at
// k[0..3] (the outer two read only when that handle exists); out starts there too.
template <class V>
static void SegmentStep(const Segment<V>& sg, const float* const* k, int e, int avail, float* out) {
  using F = typename V::F;
  F prev[3], ka[3], kb[3], next[3], r[3];
  vector_group::LoadGroup<V>(k[1] + e, avail, ka);
  vector_group::LoadGroup<V>(k[2] + e, avail, kb);
  if (sg.outHandle) vector_group::LoadGroup<V>(k[0] + e, avail, prev);
  if (sg.inHandle) vector_group::LoadGroup<V>(k[3] + e, avail, next);
  for (int j = 0; j < 3; ++j) {
    const F out_j = sg.outHandle ? V::Add(ka[j], V::Mul(V::Sub(kb[j], prev[j]), sg.smoothing)) : ka[j];
    const F in_j = sg.inHandle ? V::Sub(kb[j], V::Mul(V::Sub(next[j], ka[j]), sg.smoothing)) : kb[j];
    r[j] = V::Add(V::Add(V::Add(V::Mul(ka[j], sg.b0), V::Mul(out_j, sg.b1)), V::Mul(in_j, sg.b2)),
                  V::Mul(kb[j], sg.b3));
  }
  vector_group::StoreGroup<V>(out + e, avail, r);
}

template <class V>
static void Progression(const ProgressionInput& in, float* out) {
  const int m = in.windowCount;
  const int total = 3 * in.vertexCount;
  const int g = in.segment;
  if (g < 0 || g >= m) {
    // A segment outside the spline answers its first or last knot.
    const int j = g < 0 ? 0 : m;
    for (int e = 0; e < total;) {
      const int end = SpanEnd(in, e);
      const float* src = KnotSource(in, j, e);
      for (int i = 0; i < end - e; ++i) out[e + i] = src[i];
      e = end;
    }
    return;
  }
  const float t = in.fraction;
  const float s = 1.0f - t;
  Segment<V> sg;
  sg.b0 = V::Set1(s * s * s);
  sg.b1 = V::Set1(3.0f * s * s * t);
  sg.b2 = V::Set1(3.0f * s * t * t);
  sg.b3 = V::Set1(t * t * t);
  sg.smoothing = V::Set1(in.smoothing);
  sg.outHandle = g >= 1 && g <= m - 1;
  sg.inHandle = g + 1 <= m - 1;
  for (int e = 0; e < total;) {
    const int end = SpanEnd(in, e);
    const float* k[4] = {};
    for (int i = 0; i < 4; ++i) {
      const int j = g - 1 + i;
      if (j >= 0 && j <= m) k[i] = KnotSource(in, j, e);
    }
    const int n = end - e;
    int f = 0;
    for (; f + kGroupFloats<V> <= n; f += kGroupFloats<V>) SegmentStep<V>(sg, k, f, kGroupFloats<V>, out + e);
    if (f < n) SegmentStep<V>(sg, k, f, n - f, out + e);
    e = end;
  }
}

}  // namespace progression_spans
