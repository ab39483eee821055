// The progression kernel: every vertex's point on the per-vertex Bezier spline
// that runs from the input vertex through a window of up to three targets.
#pragma once
#include "eval/kernel/KernelIsa.h"

// Window targets one evaluation accepts at most.
constexpr int kProgressionMaxWindow = 3;

// The knots are the input vertex, then window targets 0 .. m - 1. The input vertex
// and the last target have their handles on the point; every knot A in between has
// the handles A -/+ s * (next knot - previous knot).
struct ProgressionInput {
  int vertexCount;                              // N >= 0
  const float* base;                            // 3 * N floats: the input vertices; may be null when N is 0
  int windowCount;                              // m, 1 .. kProgressionMaxWindow
  int windowVertexCount[kProgressionMaxWindow]; // vertices of each window target, >= 0; vertices past it
                                                // take the input vertex's place
  const float* window[kProgressionMaxWindow];   // 3 * count floats each; may be null when its count is 0
  float smoothing;                              // s
  int segment;                                  // segment index counted from knot 0; below 0 answers the
                                                // input vertex, m or more the last target
  float fraction;                               // f, the parameter within the segment
};

// Writes the 3 * N floats of the points at (segment, fraction) into out, not
// overlapping any input. Same bits as the host spline's cubic Bezier evaluation.
// Answers 1, or 0 without writing when the input breaks the contract or the path
// cannot run here.
int InterpolateProgression(const ProgressionInput& in, float* out, KernelIsa isa = KernelIsa::Best);
