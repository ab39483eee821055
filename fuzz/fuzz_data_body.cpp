// Fuzzes the apply of an animation data file: a fixed header of three channels
// followed by the input as the channel blocks, loaded through three links. The
// first input byte chooses the options and the scene's frame rate. The blocks are
// loaded again one byte shorter: a file read both ways must give the same keys.
#include <cstdio>
#include <cstdlib>

#include "FuzzFiles.h"
#include "host/AnimState.h"
#include "model/MorphChannelMod.h"

namespace {

int Apply(MorphChannelMod* mod, std::uint8_t options, const std::uint8_t* blocks, std::size_t size) {
  std::string path = WriteFuzzFile("Blendcraft Data\r\n1.2\r\n0\r\n1600\r\n160\r\n3\r\na\r\nb\r\nc\r\n", blocks, size);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  DataFileHeader header = mod->ReadAnimationFileHeader(f);
  std::fclose(f);
  if (header != kHeaderAnimationData) std::abort();
  SetTicksPerFrame((options & 4) ? 200 : 160);
  mod->dataFilePath = path.c_str();
  mod->importNames = options & 1;
  mod->importEntire = (options >> 1) & 1;
  mod->linkCount = 3;
  mod->links[0] = {0, 2};
  mod->links[1] = {1, 0};
  mod->links[2] = {2, (options >> 3) % 3};
  int result = mod->ApplyAnimationFile();
  for (int c = 0; c < 3; ++c)
    for (int j = 3; j < kNumChannelParams; ++j)
      if (mod->channelBlock[c]->GetController(j)) std::abort();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ApplyWholeAndShorter(data, size, 3, Apply);
  return 0;
}
