// WriteAnimationFile: the keys of the keyed channels in the save scope, written as
// an animation data file with CR LF line ends on every platform.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "files/ChooseDataFile.h"
#include "files/DataFileFormat.h"
#include "files/FileMessages.h"
#include "files/ReplaceFile.h"
#include "host/AnimState.h"
#include "model/MorphChannelMod.h"
#include "plugin/PanelState.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Number(int v) { return std::to_string(v); }

// The C library's general format with 6 significant digits: 100 as 100, a third of
// 100 as 33.3333.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// A name as one line the reader takes back: line ends become spaces, and it is cut
// to the longest name a header line holds.
std::string NameLine(const CStr& name) {
  std::string line = name.str();
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  if (line.size() > static_cast<std::size_t>(kMaxDataLine)) line.resize(kMaxDataLine);
  return line;
}

// The controller and key interface of parameter j when it is keyed: it has a
// controller with the key-control interface and at least one key.
IKeyControl* KeyedParameter(IParamBlock* block, int j, Control*& ctrl) {
  ctrl = block ? block->GetController(j) : nullptr;
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  return keys && keys->GetNumKeys() >= 1 ? keys : nullptr;
}

int KeyedCount(IParamBlock* block) {
  int count = 0;
  for (int j = 0; j < kNumAnimatedParams; ++j) {
    Control* ctrl = nullptr;
    if (KeyedParameter(block, j, ctrl)) ++count;
  }
  return count;
}

// Each field followed by one space, so the key line ends in a space.
void Field(std::string& line, const std::string& field) {
  line += field;
  line += ' ';
}

// A key of another class: its record may be larger than a Bezier key, so it is read
// into room of the size the controller gives; the time heads every record, and the
// value is the controller's own at that time.
void OtherKey(Control* ctrl, IKeyControl* keys, int i, std::string& line) {
  std::size_t words = (std::max<std::size_t>(keys->GetKeySize(), sizeof(IBezFloatKey)) + 7) / 8;
  std::vector<unsigned long long> room(words, 0);
  IKey* key = new (room.data()) IKey;
  keys->GetKey(i, key);
  float value = 0.0f;
  Interval valid = FOREVER;
  ctrl->GetValue(key->time, &value, valid);
  Field(line, Number(key->time));
  Field(line, Number(value));
  Field(line, "0");
  Field(line, "0");
}

// The parameter line and the key line of one keyed parameter.
void WriteParameter(std::string& out, int j, Control* ctrl, IKeyControl* keys) {
  KeyKind kind = ClassKind(ctrl->ClassID());
  int count = keys->GetNumKeys();
  out += Number(j) + " " + Number(kind == kKindOther ? static_cast<int>(kKindBezier) : static_cast<int>(kind)) +
         " " + Number(count) + kLineEnd;
  std::string line;
  for (int i = 0; i < count; ++i) {
    switch (kind) {
      case kKindBezier: {
        IBezFloatKey k;
        keys->GetKey(i, &k);
        Field(line, Number(k.time));
        Field(line, Number(k.val));
        Field(line, Number(GetInTanType(k.flags)));
        Field(line, Number(GetOutTanType(k.flags)));
        break;
      }
      case kKindTCB: {
        ITCBFloatKey k;
        keys->GetKey(i, &k);
        Field(line, Number(k.time));
        Field(line, Number(k.val));
        for (float f : {k.tens, k.cont, k.bias, k.easeIn, k.easeOut}) Field(line, Number(f));
        break;
      }
      case kKindLinear: {
        ILinFloatKey k;
        keys->GetKey(i, &k);
        Field(line, Number(k.time));
        Field(line, Number(k.val));
        break;
      }
      case kKindOther: OtherKey(ctrl, keys, i, line); break;
    }
  }
  out += line + kLineEnd;
}

}  // namespace

void MorphChannelMod::WriteAnimationFile() {
  CStr path;
  if (!ChooseDataFile(path, 1)) return;

  int count = ChannelsInUse();
  auto candidate = [&](int c) {
    if (saveSelectedOnly && !saveSelected[c]) return false;
    if (saveCurrentOnly && c != currentChannel) return false;
    return true;
  };
  std::vector<int> saved;
  for (int c = 0; c < count; ++c)
    if (candidate(c) && KeyedCount(channelBlock[c]) >= 1) saved.push_back(c);
  if (saved.empty()) return;

  std::string out;
  out += std::string(kDataFileFirstLine) + kLineEnd;
  out += Number(kDataFileVersion) + kLineEnd;
  out += Number(GetAnimStart()) + kLineEnd;
  out += Number(GetAnimEnd()) + kLineEnd;
  out += Number(GetTicksPerFrame()) + kLineEnd;
  out += Number(static_cast<int>(saved.size())) + kLineEnd;
  for (int c : saved) out += NameLine(channelName[c]) + kLineEnd;
  for (int c : saved) {
    IParamBlock* block = channelBlock[c];
    out += Number(KeyedCount(block)) + kLineEnd;
    for (int j = 0; j < kNumAnimatedParams; ++j) {
      Control* ctrl = nullptr;
      if (IKeyControl* keys = KeyedParameter(block, j, ctrl)) WriteParameter(out, j, ctrl, keys);
    }
  }
  // A path that cannot be written keeps the file there as it was, and says why.
  std::string reason;
  if (!ReplaceFile(path.str(), out, reason)) ShowFileError(hostMainWnd, WritingFileError(path.str(), reason));
}
