// The modifier's own scene chunks: one string chunk per channel name (ids 1000 +
// c), then one per target name (ids 2000 + 25c + t). Blocks and targets travel as
// references with the host's own saving.
#include "host/SceneIO.h"
#include "model/MorphChannelMod.h"

namespace {

constexpr USHORT kChannelNameChunk = 1000;
constexpr USHORT kTargetNameChunk = 2000;

}  // namespace

IOResult MorphChannelMod::Save(ISave* isave) {
  for (int c = 0; c < kMaxChannels; ++c) {
    isave->BeginChunk(static_cast<USHORT>(kChannelNameChunk + c));
    isave->WriteCString(channelName[c]);
    isave->EndChunk();
  }
  for (int c = 0; c < kMaxChannels; ++c) {
    for (int t = 0; t < kMaxTargets; ++t) {
      isave->BeginChunk(static_cast<USHORT>(kTargetNameChunk + kMaxTargets * c + t));
      isave->WriteCString(targetName[c][t]);
      isave->EndChunk();
    }
  }
  return IO_OK;
}

// Names go to their table by chunk id and to their place by arrival order. Names
// beyond the tables' ends are read and dropped.
IOResult MorphChannelMod::Load(ILoad* iload) {
  int nextChannel = 0;
  int nextTarget = 0;  // 25 * channel + slot
  while (iload->OpenChunk() == IO_OK) {
    char* text = nullptr;
    IOResult res = iload->ReadCStringChunk(&text);
    if (res == IO_OK) {
      if (iload->CurChunkID() < kTargetNameChunk) {
        if (nextChannel < kMaxChannels) channelName[nextChannel] = text;
        ++nextChannel;
      } else {
        if (nextTarget < kMaxChannels * kMaxTargets)
          targetName[nextTarget / kMaxTargets][nextTarget % kMaxTargets] = text;
        ++nextTarget;
      }
    }
    iload->CloseChunk();
    if (res != IO_OK) return res;
  }
  return IO_OK;
}
