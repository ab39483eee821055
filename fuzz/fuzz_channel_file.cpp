// Fuzzes the channel file import: the input is the file; the first byte chooses
// the key type and tangent types of the two linked channels' new Percent keys. The
// file is imported again one byte shorter: read both ways it must give the same keys.
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "model/MorphChannelMod.h"

namespace {

int Apply(MorphChannelMod* mod, std::uint8_t options, const std::uint8_t* file, std::size_t size) {
  mod->dataFilePath = WriteFuzzFile("", file, size).c_str();
  mod->recKeyType = options % 4;  // 3 is no key type
  mod->recInType = (options >> 2) % 8;
  mod->recOutType = (options >> 5) % 8;
  mod->incomingCount = 1;
  mod->linkCount = 2;
  mod->links[0] = {0, 0};
  mod->links[1] = {1, 0};
  int result = mod->ApplyChannelFile();
  for (int c = 0; c < 2; ++c)
    for (int j = 1; j < kNumChannelParams; ++j)
      if (mod->channelBlock[c]->GetController(j)) std::abort();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ApplyWholeAndShorter(data, size, 2, Apply);
  return 0;
}
