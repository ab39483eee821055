// ReadAnimationFileHeader: the kind of a file from its first line and, for an
// animation data file, its ticks per frame and channel names.
#include <string>

#include "files/DataFileFormat.h"
#include "files/DataFileReading.h"
#include "model/MorphChannelMod.h"

namespace {

// A line the header takes: one that fits, whether or not the file ends in it; a
// file that ends in the header is refused when a block is read.
bool HeaderLine(LineRead read) { return read == LineRead::kWhole || read == LineRead::kUnended; }

}  // namespace

DataFileHeader ReadDataFileHeader(TextReader& in, DataFileContents& header) {
  std::string& line = header.firstLine;
  if (!HeaderLine(in.ReadLine(line, kMaxDataLine))) return kHeaderNotRecognised;
  if (line == kChannelFileFirstLine) return kHeaderChannelFile;
  if (line != kDataFileFirstLine) return kHeaderNotRecognised;

  if (!in.ReadFloat(header.version) || header.version != kDataFileVersion) return kHeaderNotRecognised;
  if (!in.ReadInt(header.start) || !in.ReadInt(header.end) || !in.ReadInt(header.ticksPerFrame) ||
      !in.ReadInt(header.count))
    return kHeaderDamaged;
  // Key times are divided by the file's ticks per frame when they load.
  if (header.ticksPerFrame <= 0 || header.count < 0) return kHeaderDamaged;
  if (header.count > kMaxChannels) return kHeaderTooManyChannels;
  // The rest of the count's line; the names start on the next.
  in.SkipLine();
  std::string name;
  for (int i = 0; i < header.count; ++i) {
    if (!HeaderLine(in.ReadLine(name, kMaxDataLine))) return kHeaderDamaged;
    header.names.push_back(name);
  }
  return kHeaderAnimationData;
}

DataFileHeader MorphChannelMod::ReadAnimationFileHeader(std::FILE* stream) {
  TextReader in(stream);
  DataFileContents header;
  DataFileHeader result = ReadDataFileHeader(in, header);
  if (result != kHeaderAnimationData) return result;
  fileTicksPerFrame = header.ticksPerFrame;
  incomingCount = header.count;
  for (int i = 0; i < kMaxChannels; ++i) incomingNames[i] = i < header.count ? CStr(header.names[i]) : CStr();
  return kHeaderAnimationData;
}
