// The descriptor's answers: a public object-space modifier class named
// "Blendcraft" in the "Morph" category.
#include "plugin/MorphChannelClassDesc.h"

#include <new>

#include "model/MorphChannelMod.h"

MorphChannelClassDesc morphChannelClassDesc;

int MorphChannelClassDesc::IsPublic() { return 1; }

void* MorphChannelClassDesc::Create(BOOL) { return new (std::nothrow) MorphChannelMod(); }

const char* MorphChannelClassDesc::ClassName() { return "Blendcraft"; }

SClass_ID MorphChannelClassDesc::SuperClassID() { return OSM_CLASS_ID; }

Class_ID MorphChannelClassDesc::ClassID() { return MORPH_CHANNEL_CLASS_ID; }

const char* MorphChannelClassDesc::Category() { return "Morph"; }
