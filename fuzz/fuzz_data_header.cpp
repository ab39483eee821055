// Fuzzes the animation data header reader: any bytes give one of its results, and a
// header that reads gives counts and names within their limits.
#include <cstdio>
#include <cstdlib>

#include "FuzzFiles.h"
#include "model/MorphChannelMod.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MorphChannelMod* mod = FuzzModifier();
  std::FILE* f = size ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
  if (!f) return 0;
  DataFileHeader header = mod->ReadAnimationFileHeader(f);
  std::fclose(f);
  if (header == kHeaderAnimationData) {
    if (mod->incomingCount < 0 || mod->incomingCount > kMaxChannels || mod->fileTicksPerFrame <= 0) std::abort();
    for (int i = 0; i < mod->incomingCount; ++i)
      if (mod->incomingNames[i].Length() > 256) std::abort();
  }
  return 0;
}
