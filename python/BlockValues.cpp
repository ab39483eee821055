// Parameter block values of the Blendcraft modifier.
#include "python/BlockValues.h"

#include "app/scene/BlendcraftLayout.h"

namespace {

// Finds a parameter block among the modifier's references: 0 is the main block, and channel 5 is
// at kFirstChannelRef + 5. An empty reference or one of another type raises, so callers never get
// null.
IParamBlock* BlockAt(Modifier* mod, int ref) {
  auto* block = dynamic_cast<IParamBlock*>(mod->GetReference(ref));
  if (!block) Raise(ErrorKind::kRefused, "the modifier has no parameter block " + std::to_string(ref));
  return block;
}

}  // namespace

IParamBlock* MainBlock(Modifier* mod) { return BlockAt(mod, 0); }

IParamBlock* ChannelBlock(Modifier* mod, int channel) { return BlockAt(mod, BlendcraftLayout::kFirstChannelRef + channel); }

