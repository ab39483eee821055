// The morph material's references and its name in scene files.
#include "app/scene/MorphMaterial.h"

#include "app/scene/AppChunks.h"

namespace {
constexpr USHORT kMaterialNameChunk = 0x0400;
}

// References must be dropped here, while virtual calls still reach this class's GetReference and
// SetReference; in a base destructor they no longer would.
MorphMaterial::~MorphMaterial() { DeleteAllRefsFromMe(); }

RefTargetHandle MorphMaterial::GetReference(int i) {
  return i >= 0 && i < kNumBlocks ? blocks[static_cast<std::size_t>(i)] : nullptr;
}

void MorphMaterial::SetReference(int i, RefTargetHandle rtarg) {
  if (i >= 0 && i < kNumBlocks) blocks[static_cast<std::size_t>(i)] = rtarg;
}

IOResult MorphMaterial::Save(ISave* isave) { return WriteStringChunk(isave, kMaterialNameChunk, GetName()); }

IOResult MorphMaterial::Load(ILoad* iload) {
  return ReadChunks(iload, [&](USHORT id) {
    // Answering IO_OK for an unknown id leaves the chunk unread, and ReadChunks closes it and
    // moves on, so extra chunks do not fail the load.
    if (id != kMaterialNameChunk) return IO_OK;
    std::string text;
    if (ReadStringChunk(iload, text) != IO_OK) return IO_ERROR;
    SetName(text.c_str());
    return IO_OK;
  });
}
