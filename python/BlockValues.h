// Reading the Blendcraft modifier's parameter blocks: the stored values the
// panels show, at a time.
#pragma once
#include "app/scene/BlockValues.h"
#include "host/ParamBlock.h"
#include "python/Handles.h"

IParamBlock* MainBlock(Modifier* mod);
IParamBlock* ChannelBlock(Modifier* mod, int channel);
