// ApplyChannelFile: a channel file's per-frame records as Percent keys of every
// current channel linked to it, with the key type and tangents of the Load dialog.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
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

constexpr const char* kRecordTag = "parameter_vertex( ";
constexpr std::size_t kLeadLength = 2;
constexpr std::size_t kTagLength = 18;
constexpr std::size_t kSkippedLength = 8;

enum class Record { kNone, kRead, kDamaged };

struct FrameValue {
  int frame = 0;
  float value = 0.0f;
};

// A record line: 2 characters, the tag, the frame, 8 characters, the value, then
// anything, through its line end. A line without the tag at its third character
// (a shorter one included) is not a record, and the records end before it. One
// with the tag whose frame or value cannot be read is damaged, and so is the last
// line of a file without a line end when nothing follows its value: the file may
// have been cut inside the value's digits.
Record ReadRecord(TextReader& in, FrameValue& record) {
  std::string line;
  LineRead read = in.ReadLine(line, kWholeLine);
  if (read == LineRead::kNone) return Record::kNone;
  if (line.size() < kLeadLength + kTagLength || line.compare(kLeadLength, kTagLength, kRecordTag) != 0)
    return Record::kNone;
  std::size_t pos = kLeadLength + kTagLength;
  if (!ScanInt(line, pos, record.frame)) return Record::kDamaged;
  pos = std::min(line.size(), pos + kSkippedLength);
  if (!ScanFloat(line, pos, record.value)) return Record::kDamaged;
  if (read == LineRead::kUnended && pos == line.size()) return Record::kDamaged;
  return Record::kRead;
}

}  // namespace

// Every key the file gives, read before any channel changes: the first record, on
// line 4, at frame 0, then each record whose value differs from the one before it.
bool ReadChannelFileKeys(TextReader& in, int ticksPerFrame, int keyType, int inType, int outType,
                         std::vector<FileKey>& keys, int& records) {
  records = 0;
  for (int i = 0; i < 3; ++i) in.SkipLine();
  FrameValue record;
  if (ReadRecord(in, record) != Record::kRead || record.frame != 0) return false;
  float previous = record.value;
  bool first = true;
  while (true) {
    if (first || record.value != previous) {
      std::int64_t time = static_cast<std::int64_t>(record.frame) * ticksPerFrame;
      if (time < INT32_MIN || time > INT32_MAX) return false;
      FileKey key;
      key.time = static_cast<TimeValue>(time);
      key.value = record.value * 100.0f;
      if (keyType == 0) {
        key.inType = inType;
        key.outType = outType;
      }
      keys.push_back(key);
    }
    ++records;
    previous = record.value;
    first = false;
    Record next = ReadRecord(in, record);
    if (next == Record::kDamaged) return false;
    if (next == Record::kNone) return true;
  }
}

int MorphChannelMod::ApplyChannelFile() {
  int ticksPerFrame = GetTicksPerFrame();
  std::FILE* stream = std::fopen(dataFilePath, "rb");
  if (!stream) {
    ShowFileMessage(loadDialogWnd, kErrorOpeningFile);
    CloseLoadDataDialog();
    return 0;
  }
  if (linkCount == 0) {
    std::fclose(stream);
    return 1;
  }
  TextReader in(stream, ReadLimit(dataFilePath));
  std::vector<FileKey> keys;
  int records = 0;
  // recKeyType 0 Bezier, 1 TCB, 2 Linear: the file's key kinds one lower.
  int result = recKeyType >= 0 && recKeyType <= 2 && linkCount > 0 && linkCount <= kMaxChannels &&
               ReadChannelFileKeys(in, ticksPerFrame, recKeyType, recInType, recOutType, keys, records);
  std::fclose(stream);
  if (in.TooLarge()) {
    ShowFileError(loadDialogWnd, kFileTooLarge);
    result = 0;
  }
  for (int n = 0; result && n < linkCount; ++n) {
    int c = links[n].current;
    if (c < 0 || c >= kMaxChannels || !channelBlock[c])
      result = 0;
    else
      result = PutFileKeys(channelBlock[c], kChanPercent, recKeyType + kKindBezier, TRUE, keys);
  }
  if (result) PanelRedraw(kRedrawSwitched);
  return result;
}
