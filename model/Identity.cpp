// The modifier's identity: its names, class id, super class id and the
// interfaces it offers the host program.
#include "model/MorphChannelMod.h"

void MorphChannelMod::GetClassName(CStr& s) { s = "Blendcraft Mod"; }

Class_ID MorphChannelMod::ClassID() { return MORPH_CHANNEL_CLASS_ID; }

SClass_ID MorphChannelMod::SuperClassID() { return OSM_CLASS_ID; }

const char* MorphChannelMod::GetObjectName() { return "Blendcraft"; }

CreateMouseCallBack* MorphChannelMod::GetCreateMouseCallBack() { return nullptr; }

void MorphChannelMod::DeleteThis() { delete this; }

void* MorphChannelMod::GetInterface(ULONG id) {
  if (id == I_DATAFILEREADER) return static_cast<IDataFileReader*>(this);
  if (id == I_CHANNELVALUES) return static_cast<IChannelValueReader*>(this);
  return Modifier::GetInterface(id);
}
