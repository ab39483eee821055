// Reading the Blendcraft modifier's parameter blocks: the stored values the
// panels show, at a time.
#pragma once
#include "host/ParamBlock.h"
#include "python/Handles.h"

IParamBlock* MainBlock(Modifier* mod);
IParamBlock* ChannelBlock(Modifier* mod, int channel);
float FloatAt(IParamBlock* block, int param, TimeValue t);
int IntAt(IParamBlock* block, int param, TimeValue t);
