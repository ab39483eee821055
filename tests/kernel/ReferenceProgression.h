// The plain per-vertex progression: a spline of knots built for each vertex and
// evaluated in the host spline's operation order.
#pragma once
#include "eval/kernel/ProgressionKernel.h"

// Writes all 3 * N floats of out; the input must be sound.
void ReferenceProgression(const ProgressionInput& in, float* out);
