// ReadDataFile: a whole animation data file or channel file read with the Load
// command's own readers, for a host that describes the file. As the Load does, it
// opens the file once for its header and again for its body.
#include <cstdio>

#include "files/DataFileFormat.h"
#include "files/DataFileReading.h"
#include "host/AnimState.h"
#include "model/MorphChannelMod.h"

namespace {

// The channel file's keys as a Load of Linear keys makes them.
constexpr int kLinearKeyType = 2;

DataFileRead ReadHeader(const char* path, DataFileContents& contents) {
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) return kReadCannotOpen;
  TextReader in(stream, ReadLimit(path));
  DataFileHeader header = ReadDataFileHeader(in, contents);
  std::fclose(stream);
  switch (header) {
    case kHeaderAnimationData: return kReadAnimationData;
    case kHeaderChannelFile: return kReadChannelFile;
    case kHeaderTooManyChannels: return kReadTooManyChannels;
    case kHeaderDamaged: return kReadDamagedHeader;
    default: return contents.firstLine == kDataFileFirstLine ? kReadOtherVersion : kReadNotRecognised;
  }
}

DataFileRead ReadBody(TextReader& in, DataFileContents& contents) {
  std::vector<Block> blocks(static_cast<std::size_t>(contents.count));
  for (Block& block : blocks) block.wanted = true;
  // The file's own ticks on both sides keep every time as the file holds it.
  ReadBlocks(in, contents.count, contents.ticksPerFrame, contents.ticksPerFrame, blocks);
  if (in.TooLarge()) return kReadTooLarge;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    if (!blocks[k].read) {
      contents.failedChannel = static_cast<int>(k);
      return kReadDamagedBlock;
    }
    contents.channels.push_back(std::move(blocks[k].records));
  }
  return kReadAnimationData;
}

DataFileRead ReadRecords(TextReader& in, DataFileContents& contents) {
  ParameterRecord percent;
  percent.param = kChanPercent;
  percent.kind = kLinearKeyType + kKindBezier;
  contents.ticksPerFrame = GetTicksPerFrame();
  bool read = ReadChannelFileKeys(in, contents.ticksPerFrame, kLinearKeyType, 0, 0, percent.keys, contents.records);
  if (in.TooLarge()) return kReadTooLarge;
  if (!read) return kReadDamagedRecords;
  contents.names = {kChannelFileChannelName};
  contents.count = 1;
  contents.channels = {{percent}};
  return kReadChannelFile;
}

}  // namespace

DataFileRead MorphChannelMod::ReadDataFile(const char* path, DataFileContents& contents) {
  contents = DataFileContents();
  contents.result = ReadHeader(path, contents);
  if (contents.result != kReadAnimationData && contents.result != kReadChannelFile) return contents.result;
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) return contents.result = kReadCannotOpen;
  TextReader in(stream, ReadLimit(path));
  contents.result = contents.result == kReadAnimationData ? ReadBody(in, contents) : ReadRecords(in, contents);
  std::fclose(stream);
  return contents.result;
}
