// Which channels of the morph modifier's blocks drive a material id: the material
// reads the count of channels in use, each channel's target count and the target
// material ids, all at time 0.
#include "app/scene/MorphMaterial.h"

#include "host/ParamBlock.h"

namespace {

// The modifier's block layout as the material reads it.
constexpr int kChannels = MorphMaterial::kNumBlocks - 1;
constexpr int kSlots = 25;
constexpr int kNumChannelsParam = 0;
constexpr int kTargetCountParam = 6;
constexpr int kFirstMaterialIdParam = 7;

int IntAt0(RefTargetHandle ref, int param, int fallback) {
  auto* block = dynamic_cast<IParamBlock*>(ref);
  int v = fallback;
  Interval valid = FOREVER;
  if (!block || !block->GetValue(param, 0, v, valid)) return fallback;
  return v;
}

int Bounded(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

}  // namespace

std::vector<int> MorphMaterial::ChannelsDriving(int materialId) {
  std::vector<int> driving;
  int inUse = Bounded(IntAt0(blocks[0], kNumChannelsParam, 0), kChannels);
  for (int c = 0; c < inUse; ++c) {
    RefTargetHandle block = blocks[static_cast<std::size_t>(c + 1)];
    int targets = Bounded(IntAt0(block, kTargetCountParam, 0), kSlots);
    for (int t = 0; t < targets; ++t)
      if (IntAt0(block, kFirstMaterialIdParam + t, -1) == materialId) {
        driving.push_back(c);
        break;
      }
  }
  return driving;
}
