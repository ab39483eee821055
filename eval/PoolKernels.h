// The kernels over the host's pool of threads: a blend's blocks and a progression's
// vertices split into ranges that run side by side, each computed exactly as the
// whole call computes it, so any number of threads gives the same bits.
#pragma once
#include "eval/kernel/BlendKernel.h"
#include "eval/kernel/ProgressionKernel.h"

// Bytes a range streams at least before the work is split: below it waking other
// threads costs more than they save, so small meshes stay on the calling thread.
constexpr long kPoolRangeBytes = 1L << 20;

// BlendVertices over the pool, leaving out the channels that add nothing
// (BlendChannelSilent); answers as it does, with its bits.
int BlendOverPool(const BlendInput& in, float* out);

// InterpolateProgression over the pool; answers as it does.
int ProgressionOverPool(const ProgressionInput& in, float* out);
