// ApplyAnimationFile: the keys of each linked incoming channel of dataFilePath put on
// its current channel, as new controllers of the file's key kinds. The file is read
// once, whatever the number of links.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/ControllerKeys.h"
#include "files/DataFileFormat.h"
#include "files/DataFileReading.h"
#include "files/FileMessages.h"
#include "files/LoadDataDialog.h"
#include "files/TextReader.h"
#include "host/AnimState.h"
#include "model/MorphChannelMod.h"
#include "plugin/HostCalls.h"
#include "plugin/PanelState.h"

namespace {

// Rescales a key time from the file's ticks per frame to the scene's: product first,
// then division toward zero, without overflowing. False when the time does not fit.
bool ConvertTime(int t, int sceneTicks, int fileTicks, TimeValue& out) {
  std::int64_t scaled = static_cast<std::int64_t>(t) * sceneTicks / fileTicks;
  if (scaled < INT32_MIN || scaled > INT32_MAX) return false;
  out = static_cast<TimeValue>(scaled);
  return true;
}

// One key of kind K: its fields as numbers of the file, wherever its line ends
// fall. Times are rescaled only for a block that is kept.
bool ReadKey(TextReader& in, int kind, bool rescale, int sceneTicks, int fileTicks, FileKey& key) {
  int time = 0;
  if (!in.ReadInt(time) || !in.ReadFloat(key.value)) return false;
  if (!rescale) key.time = time;
  else if (!ConvertTime(time, sceneTicks, fileTicks, key.time)) return false;
  switch (kind) {
    case kKindBezier: return in.ReadInt(key.inType) && in.ReadInt(key.outType);
    case kKindTCB:
      return in.ReadFloat(key.tens) && in.ReadFloat(key.cont) && in.ReadFloat(key.bias) && in.ReadFloat(key.easeIn) &&
             in.ReadFloat(key.easeOut);
    default: return true;
  }
}

// A parameter record: P K M, then M keys of kind K. Only the three animatable
// values take keys. The key count only bounds the reads: keys are kept as they
// are read, so memory follows what the file holds, not what it claims.
bool ReadRecord(TextReader& in, bool keep, int sceneTicks, int fileTicks, ParameterRecord& record) {
  int count = 0;
  if (!in.ReadInt(record.param) || !in.ReadInt(record.kind) || !in.ReadInt(count)) return false;
  if (record.param < 0 || record.param >= kNumAnimatedParams) return false;
  if (record.kind < kKindBezier || record.kind > kKindLinear || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    FileKey key;
    if (!ReadKey(in, record.kind, keep, sceneTicks, fileTicks, key)) return false;
    if (keep) record.keys.push_back(key);
  }
  return true;
}

}  // namespace

// The blocks are numbers separated by any white space, line ends included, as
// the file's own header is: a key spread over two lines, or blank lines between
// records, read as the writer's layout does. Each number must end before the file
// does (the writer puts a space after every field of a key), since one the file
// ends in may have lost digits to a cut.
void ReadBlocks(TextReader& in, int incomingCount, int sceneTicks, int fileTicks, std::vector<Block>& blocks) {
  DataFileContents header;
  if (ReadDataFileHeader(in, header) != kHeaderAnimationData || header.count != incomingCount) return;
  int last = 0;
  for (int k = 0; k < static_cast<int>(blocks.size()); ++k)
    if (blocks[static_cast<std::size_t>(k)].wanted) last = k + 1;
  for (int k = 0; k < last; ++k) {
    Block& block = blocks[static_cast<std::size_t>(k)];
    int count = 0;
    if (!in.ReadInt(count) || count < 0 || count > kNumAnimatedParams) return;
    for (int r = 0; r < count; ++r) {
      ParameterRecord record;
      if (!ReadRecord(in, block.wanted, sceneTicks, fileTicks, record)) return;
      if (block.wanted) block.records.push_back(std::move(record));
    }
    block.read = block.wanted;
  }
}

int MorphChannelMod::ApplyAnimationFile() {
  int sceneTicks = GetTicksPerFrame();
  std::FILE* stream = std::fopen(dataFilePath, "rb");
  if (!stream) {
    ShowFileMessage(loadDialogWnd, kErrorOpeningFile);
    CloseLoadDataDialog();
    return 0;
  }
  TextReader in(stream, ReadLimit(dataFilePath));
  int result = fileTicksPerFrame > 0 && sceneTicks > 0 && incomingCount >= 0 && incomingCount <= kMaxChannels &&
               linkCount >= 0 && linkCount <= kMaxChannels;
  std::vector<Block> blocks(static_cast<std::size_t>(result ? incomingCount : 0));
  for (int n = 0; result && n < linkCount; ++n) {
    int k = links[n].incoming;
    if (k >= 0 && k < incomingCount) blocks[static_cast<std::size_t>(k)].wanted = true;
  }
  if (result) ReadBlocks(in, incomingCount, sceneTicks, fileTicksPerFrame, blocks);
  if (in.TooLarge()) {
    ShowFileError(loadDialogWnd, kFileTooLarge);
    result = 0;
  }
  for (int n = 0; result && n < linkCount; ++n) {
    int c = links[n].current;
    int k = links[n].incoming;
    if (c < 0 || c >= kMaxChannels || k < 0 || k >= incomingCount || !channelBlock[c] ||
        !blocks[static_cast<std::size_t>(k)].read) {
      result = 0;
      break;
    }
    if (importNames) channelName[c] = incomingNames[k];
    IParamBlock* block = channelBlock[c];
    if (importEntire)
      for (int j = 0; j < kNumAnimatedParams; ++j)
        if (IKeyControl* keys = GetKeyControlInterface(block->GetController(j))) keys->SetNumKeys(0);
    for (const ParameterRecord& record : blocks[static_cast<std::size_t>(k)].records) {
      BOOL preserve = record.kind == kKindBezier ? FALSE : TRUE;
      if (!PutFileKeys(block, record.param, record.kind, preserve, record.keys)) {
        result = 0;
        break;
      }
    }
  }
  std::fclose(stream);
  if (result) PanelRedraw(kRedrawSwitched);
  return result;
}
