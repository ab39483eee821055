// Fuzzes the channel file import: the input is the file; the first byte chooses
// the key type and tangent types of the two linked channels' new Percent keys.
#include <cstdlib>

#include "FuzzFiles.h"
#include "model/MorphChannelMod.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  MorphChannelMod* mod = FuzzModifier();
  std::uint8_t options = data[0];
  mod->dataFilePath = WriteFuzzFile("", data + 1, size - 1).c_str();
  mod->recKeyType = options % 4;  // 3 is no key type
  mod->recInType = (options >> 2) % 8;
  mod->recOutType = (options >> 5) % 8;
  mod->incomingCount = 1;
  mod->linkCount = 2;
  mod->links[0] = {0, 0};
  mod->links[1] = {1, 0};
  mod->ApplyChannelFile();
  for (int c = 0; c < 2; ++c)
    for (int j = 1; j < kNumChannelParams; ++j)
      if (mod->channelBlock[c]->GetController(j)) std::abort();
  return 0;
}
