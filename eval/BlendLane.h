// The modifier's evaluation fields as the blend kernel's input.
#pragma once
#include "eval/kernel/BlendKernel.h"

class MorphChannelMod;

// Fills channels (kMaxChannels entries) from the modifier's shapes, vertex masks
// and weights and answers the kernel input over them and the vertices of
// inputObject; it blends none when inputObject or outputObject is no mesh. The
// input refers to the modifier's data and to channels; both must stay unchanged
// while it is used.
BlendInput GatherBlendInput(MorphChannelMod& mod, BlendChannel* channels);
