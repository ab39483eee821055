// The plain scalar lane form of the blend: one vertex at a time, each channel's
// working entry computed first, then accumulated in channel order.
#pragma once
#include "eval/kernel/BlendKernel.h"

// Writes the vertices v = lane, lane + 4, ... of out; the input must be sound.
void ReferenceBlendLane(const BlendInput& in, int lane, float* out);

// The four lanes one after another.
void ReferenceBlend(const BlendInput& in, float* out);
