// The progression over spans of floats in which every knot comes from one array:
// a window target up to its own vertex count, the input vertex past it. Each float
// lane runs one component of the host spline's Bezier evaluation in its order.
#pragma once
#include "eval/kernel/ProgressionKernel.h"
#include "eval/kernel/VectorGroup.h"

namespace progression_spans {

using vector_group::kGroupFloats;

// Floats of the mesh that window target i holds.
static inline int WindowFloats(const ProgressionInput& in, int i) {
  return 3 * (in.windowVertexCount[i] < in.vertexCount ? in.windowVertexCount[i] : in.vertexCount);
}

// Knot j's array at float e: knot 0 is the input vertex, knot j >= 1 window
// target j - 1 where it has the vertex.
static inline const float* KnotSource(const ProgressionInput& in, int j, int e) {
  if (j == 0) return in.base + e;
  return e < WindowFloats(in, j - 1) ? in.window[j - 1] + e : in.base + e;
}

// The first float past e at which some knot changes its array.
static inline int SpanEnd(const ProgressionInput& in, int e) {
  int end = 3 * in.vertexCount;
  for (int i = 0; i < in.windowCount; ++i) {
    const int counted = WindowFloats(in, i);
    if (counted > e && counted < end) end = counted;
  }
  return end;
}

// The segment from knot g to knot g + 1: its Bezier weights and smoothing.
template <class V>
struct Segment {
  typename V::F b0, b1, b2, b3, smoothing;
};

// One group of floats at offset e into the span, whose knots g - 1 .. g + 2 start at
// k[0..3]; out starts there too. OutHandle: knot g lies strictly between the first
// and the last knot, so its out handle is off the point and knot g - 1 is read;
// InHandle: the same for knot g + 1, which reads knot g + 2.
template <class V, bool OutHandle, bool InHandle>
static void SegmentStep(const Segment<V>& sg, const float* const* k, int e, int avail, float* out) {
  using F = typename V::F;
  F ka[3], kb[3], r[3];
  vector_group::LoadGroup<V>(k[1] + e, avail, ka);
  vector_group::LoadGroup<V>(k[2] + e, avail, kb);
  F handleOut[3] = {ka[0], ka[1], ka[2]};
  F handleIn[3] = {kb[0], kb[1], kb[2]};
  if constexpr (OutHandle) {
    F prev[3];
    vector_group::LoadGroup<V>(k[0] + e, avail, prev);
    for (int j = 0; j < 3; ++j) handleOut[j] = V::Add(ka[j], V::Mul(V::Sub(kb[j], prev[j]), sg.smoothing));
  }
  if constexpr (InHandle) {
    F next[3];
    vector_group::LoadGroup<V>(k[3] + e, avail, next);
    for (int j = 0; j < 3; ++j) handleIn[j] = V::Sub(kb[j], V::Mul(V::Sub(next[j], ka[j]), sg.smoothing));
  }
  for (int j = 0; j < 3; ++j) {
    r[j] = V::Add(V::Add(V::Add(V::Mul(ka[j], sg.b0), V::Mul(handleOut[j], sg.b1)), V::Mul(handleIn[j], sg.b2)),
                  V::Mul(kb[j], sg.b3));
  }
  vector_group::StoreGroup<V>(out + e, avail, r);
}

// The n floats of one span.
template <class V, bool OutHandle, bool InHandle>
static void SegmentSpan(const Segment<V>& sg, const float* const* k, int n, float* out) {
  int f = 0;
  for (; f + kGroupFloats<V> <= n; f += kGroupFloats<V>) {
    SegmentStep<V, OutHandle, InHandle>(sg, k, f, kGroupFloats<V>, out);
  }
  if (f < n) SegmentStep<V, OutHandle, InHandle>(sg, k, f, n - f, out);
}

// Every vertex's point at (segment, fraction), span by span.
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
  const bool outHandle = g >= 1;
  const bool inHandle = g + 1 <= m - 1;
  for (int e = 0; e < total;) {
    const int end = SpanEnd(in, e);
    const float* k[4] = {};
    for (int i = 0; i < 4; ++i) {
      const int j = g - 1 + i;
      if (j >= 0 && j <= m) k[i] = KnotSource(in, j, e);
    }
    if (outHandle && inHandle) {
      SegmentSpan<V, true, true>(sg, k, end - e, out + e);
    } else if (outHandle) {
      SegmentSpan<V, true, false>(sg, k, end - e, out + e);
    } else if (inHandle) {
      SegmentSpan<V, false, true>(sg, k, end - e, out + e);
    } else {
      SegmentSpan<V, false, false>(sg, k, end - e, out + e);
    }
    e = end;
  }
}

}  // namespace progression_spans
