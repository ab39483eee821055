// The kernels' entry points per instruction set, called once the input is checked.
#pragma once
#include "eval/kernel/BlendKernel.h"
#include "eval/kernel/ProgressionKernel.h"

// Vertices begin .. end - 1 (begin on a block's start); lane -1 writes every one
// of them, 0..3 only that lane's.
void BlendSse2(const BlendInput& in, int lane, int begin, int end, float* out);
void BlendAvx2(const BlendInput& in, int lane, int begin, int end, float* out);
void BlendAvx512(const BlendInput& in, int lane, int begin, int end, float* out);

void ProgressionSse2(const ProgressionInput& in, float* out);
void ProgressionAvx2(const ProgressionInput& in, float* out);
void ProgressionAvx512(const ProgressionInput& in, float* out);
