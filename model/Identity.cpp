// The modifier's identity: its names, class id and super class id.
#include "model/MorphChannelMod.h"

void MorphChannelMod::GetClassName(CStr& s) { s = "Blendcraft Mod"; }

Class_ID MorphChannelMod::ClassID() { return MORPH_CHANNEL_CLASS_ID; }

SClass_ID MorphChannelMod::SuperClassID() { return OSM_CLASS_ID; }

const char* MorphChannelMod::GetObjectName() { return "Blendcraft"; }

CreateMouseCallBack* MorphChannelMod::GetCreateMouseCallBack() { return nullptr; }

void MorphChannelMod::DeleteThis() { delete this; }
