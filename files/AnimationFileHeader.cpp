// ReadAnimationFileHeader: the kind of a file from its first line and, for an
// animation data file, its ticks per frame and channel names.
#include <string>

#include "files/DataFileFormat.h"
#include "files/TextReader.h"
#include "model/MorphChannelMod.h"

namespace {

// A line the header takes: one that fits, whether or not the file ends in it; a
// file that ends in the header is refused when a block is read.
bool HeaderLine(LineRead read) { return read == LineRead::kWhole || read == LineRead::kUnended; }

}  // namespace

DataFileHeader MorphChannelMod::ReadAnimationFileHeader(std::FILE* stream) {
  TextReader in(stream);
  std::string line;
  if (!HeaderLine(in.ReadLine(line, kMaxDataLine))) return kHeaderNotRecognised;
  if (line == kChannelFileFirstLine) return kHeaderChannelFile;
  if (line != kDataFileFirstLine) return kHeaderNotRecognised;

  float version = 0.0f;
  if (!in.ReadFloat(version) || version != kDataFileVersion) return kHeaderNotRecognised;
  int start = 0, end = 0, ticksPerFrame = 0, count = 0;
  if (!in.ReadInt(start) || !in.ReadInt(end) || !in.ReadInt(ticksPerFrame) || !in.ReadInt(count))
    return kHeaderDamaged;
  // Key times are divided by the file's ticks per frame when they load.
  if (ticksPerFrame <= 0 || count < 0) return kHeaderDamaged;
  if (count > kMaxChannels) return kHeaderTooManyChannels;
  // The rest of the count's line; the names start on the next.
  in.SkipLine();
  CStr names[kMaxChannels];
  for (int i = 0; i < count; ++i) {
    if (!HeaderLine(in.ReadLine(line, kMaxDataLine))) return kHeaderDamaged;
    names[i] = line;
  }
  fileTicksPerFrame = ticksPerFrame;
  incomingCount = count;
  for (int i = 0; i < kMaxChannels; ++i) incomingNames[i] = i < count ? names[i] : CStr();
  return kHeaderAnimationData;
}
