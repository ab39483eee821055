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

bool ParseKey(LineFields& in, int kind, int sceneTicks, int fileTicks, FileKey& key) {
  int time = 0;
  if (!in.Int(time) || !in.Float(key.value)) return false;
  if (!ConvertTime(time, sceneTicks, fileTicks, key.time)) return false;
  switch (kind) {
    case kKindBezier: return in.Int(key.inType) && in.Int(key.outType);
    case kKindTCB:
      return in.Float(key.tens) && in.Float(key.cont) && in.Float(key.bias) && in.Float(key.easeIn) &&
             in.Float(key.easeOut);
    default: return true;
  }
}

// A parameter record from its two lines: "P K M", then exactly M keys of kind K.
// Only the three animatable values take keys; the key count only bounds the reads,
// each of which fails at the end of the key line.
bool ParseRecord(const std::string& head, const std::string& keyLine, int sceneTicks, int fileTicks,
                 ParameterRecord& record) {
  LineFields fields(head);
  int count = 0;
  if (!fields.Int(record.param) || !fields.Int(record.kind) || !fields.Int(count) || !fields.AtEnd()) return false;
  if (record.param < 0 || record.param >= kNumAnimatedParams) return false;
  if (record.kind < kKindBezier || record.kind > kKindLinear || count < 0) return false;
  LineFields keys(keyLine);
  for (int i = 0; i < count; ++i) {
    FileKey key;
    if (!ParseKey(keys, record.kind, sceneTicks, fileTicks, key)) return false;
    record.keys.push_back(key);
  }
  return keys.AtEnd();
}

bool ParseBlockCount(const std::string& line, int& count) {
  LineFields fields(line);
  return fields.Int(count) && fields.AtEnd() && count >= 0 && count <= kNumAnimatedParams;
}

// A line of a channel block: the file must hold it through its line end, so a file
// cut inside its last number is refused rather than read with half the digits.
bool BlockLine(TextReader& in, std::string& line) { return in.ReadLine(line, kWholeLine) == LineRead::kWhole; }

}  // namespace

void ReadBlocks(TextReader& in, int incomingCount, int sceneTicks, int fileTicks, std::vector<Block>& blocks) {
  for (int i = 0; i < 6 + incomingCount; ++i)
    if (!in.SkipLine()) return;
  int last = 0;
  for (int k = 0; k < static_cast<int>(blocks.size()); ++k)
    if (blocks[static_cast<std::size_t>(k)].wanted) last = k + 1;
  std::string line, head, keyLine;
  for (int k = 0; k < last; ++k) {
    Block& block = blocks[static_cast<std::size_t>(k)];
    int count = 0;
    if (!BlockLine(in, line) || !ParseBlockCount(line, count)) return;
    bool parsed = true;
    for (int r = 0; r < count; ++r) {
      if (!BlockLine(in, head) || !BlockLine(in, keyLine)) return;
      if (!block.wanted || !parsed) continue;
      ParameterRecord record;
      parsed = ParseRecord(head, keyLine, sceneTicks, fileTicks, record);
      if (parsed) block.records.push_back(std::move(record));
    }
    block.read = block.wanted && parsed;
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
  TextReader in(stream);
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
