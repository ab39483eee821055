// ApplyAnimationFile: the keys of each linked incoming channel of dataFilePath put on
// its current channel, as new controllers of the file's key kinds.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/ControllerKeys.h"
#include "files/DataFileFormat.h"
#include "files/FileMessages.h"
#include "files/LoadDataDialog.h"
#include "files/TextReader.h"
#include "host/AnimState.h"
#include "model/MorphChannelMod.h"
#include "plugin/HostCalls.h"
#include "plugin/PanelState.h"

namespace {

// One parameter record of a channel block.
struct ParameterRecord {
  int param = 0;
  int kind = 0;
  std::vector<FileKey> keys;
};

// Rescales a key time from the file's ticks per frame to the scene's: product first,
// then division toward zero, without overflowing. False when the time does not fit.
bool ConvertTime(int t, int sceneTicks, int fileTicks, TimeValue& out) {
  std::int64_t scaled = static_cast<std::int64_t>(t) * sceneTicks / fileTicks;
  if (scaled < INT32_MIN || scaled > INT32_MAX) return false;
  out = static_cast<TimeValue>(scaled);
  return true;
}

bool ReadKey(TextReader& in, int kind, int sceneTicks, int fileTicks, FileKey& key) {
  int time = 0;
  if (!in.ReadInt(time) || !in.ReadFloat(key.value)) return false;
  if (!ConvertTime(time, sceneTicks, fileTicks, key.time)) return false;
  switch (kind) {
    case kKindBezier: return in.ReadInt(key.inType) && in.ReadInt(key.outType);
    case kKindTCB:
      return in.ReadFloat(key.tens) && in.ReadFloat(key.cont) && in.ReadFloat(key.bias) &&
             in.ReadFloat(key.easeIn) && in.ReadFloat(key.easeOut);
    default: return true;
  }
}

// Reads a whole record before anything is changed, so a damaged one changes nothing.
// Only the three animatable values take keys; the key count only bounds the reads,
// each of which fails at the end of the file.
bool ReadRecord(TextReader& in, int sceneTicks, int fileTicks, ParameterRecord& record) {
  int count = 0;
  if (!in.ReadInt(record.param) || !in.ReadInt(record.kind)) return false;
  if (record.param < 0 || record.param >= kNumAnimatedParams) return false;
  if (record.kind < kKindBezier || record.kind > kKindLinear) return false;
  if (!in.ReadInt(count) || count < 0) return false;
  for (int i = 0; i < count; ++i) {
    FileKey key;
    if (!ReadKey(in, record.kind, sceneTicks, fileTicks, key)) return false;
    record.keys.push_back(key);
  }
  return true;
}

bool ReadBlockCount(TextReader& in, int& count) {
  return in.ReadInt(count) && count >= 0 && count <= kNumAnimatedParams;
}

// Moves to block k: past the header lines and the earlier blocks, each its count line
// and two lines per record.
bool SeekBlock(TextReader& in, int incomingCount, int k) {
  if (!in.Rewind()) return false;
  for (int i = 0; i < 6 + incomingCount; ++i)
    if (!in.SkipLine()) return false;
  for (int b = 0; b < k; ++b) {
    int count = 0;
    if (!ReadBlockCount(in, count) || !in.SkipLine()) return false;
    for (int i = 0; i < 2 * count; ++i)
      if (!in.SkipLine()) return false;
  }
  return true;
}

bool ReadBlock(TextReader& in, int sceneTicks, int fileTicks, std::vector<ParameterRecord>& records) {
  int count = 0;
  if (!ReadBlockCount(in, count)) return false;
  for (int r = 0; r < count; ++r) {
    ParameterRecord record;
    if (!ReadRecord(in, sceneTicks, fileTicks, record)) return false;
    records.push_back(std::move(record));
  }
  return true;
}

}  // namespace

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
  for (int n = 0; result && n < linkCount; ++n) {
    int c = links[n].current;
    int k = links[n].incoming;
    std::vector<ParameterRecord> records;
    if (c < 0 || c >= kMaxChannels || k < 0 || k >= incomingCount || !channelBlock[c] ||
        !SeekBlock(in, incomingCount, k) || !ReadBlock(in, sceneTicks, fileTicksPerFrame, records)) {
      result = 0;
      break;
    }
    if (importNames) channelName[c] = incomingNames[k];
    IParamBlock* block = channelBlock[c];
    if (importEntire)
      for (int j = 0; j < kNumAnimatedParams; ++j)
        if (IKeyControl* keys = GetKeyControlInterface(block->GetController(j))) keys->SetNumKeys(0);
    for (const ParameterRecord& record : records) {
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
