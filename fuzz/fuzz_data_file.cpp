// Fuzzes the module's whole-file reading that info uses: any bytes give one of its
// results, and a file that reads holds as many names as channels, each channel's
// values are Percent, Progression or Smoothing of a known key kind, and a channel
// file makes no more keys than it has records. The input is read again one byte
// shorter: when both read, they must hold the same.
#include <cstdlib>

#include "FuzzFiles.h"
#include "model/MorphChannelMod.h"

namespace {

bool SameKey(const FileKey& a, const FileKey& b) {
  return a.time == b.time && a.value == b.value && a.inType == b.inType && a.outType == b.outType && a.tens == b.tens &&
         a.cont == b.cont && a.bias == b.bias && a.easeIn == b.easeIn && a.easeOut == b.easeOut;
}

bool SameContents(const DataFileContents& a, const DataFileContents& b) {
  if (a.result != b.result || a.version != b.version || a.start != b.start || a.end != b.end ||
      a.ticksPerFrame != b.ticksPerFrame || a.count != b.count || a.names != b.names || a.records != b.records ||
      a.channels.size() != b.channels.size())
    return false;
  for (std::size_t c = 0; c < a.channels.size(); ++c) {
    if (a.channels[c].size() != b.channels[c].size()) return false;
    for (std::size_t r = 0; r < a.channels[c].size(); ++r) {
      const ParameterRecord& x = a.channels[c][r];
      const ParameterRecord& y = b.channels[c][r];
      if (x.param != y.param || x.kind != y.kind || x.keys.size() != y.keys.size()) return false;
      for (std::size_t k = 0; k < x.keys.size(); ++k)
        if (!SameKey(x.keys[k], y.keys[k])) return false;
    }
  }
  return true;
}

bool Read(const std::uint8_t* data, std::size_t size, DataFileContents& file) {
  std::string path = WriteFuzzFile("", data, size);
  DataFileRead read = FuzzModifier()->ReadDataFile(path.c_str(), file);
  if (read != file.result) std::abort();
  if (read != kReadAnimationData && read != kReadChannelFile) return false;
  if (file.count < 0 || file.count > kMaxChannels) std::abort();
  if (file.names.size() != static_cast<std::size_t>(file.count) || file.channels.size() != file.names.size()) std::abort();
  for (const auto& channel : file.channels)
    for (const ParameterRecord& record : channel)
      if (record.param < 0 || record.param > 2 || record.kind < 1 || record.kind > 3) std::abort();
  if (read == kReadChannelFile &&
      (file.channels[0].size() != 1 || file.channels[0][0].keys.size() > static_cast<std::size_t>(file.records)))
    std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataFileContents whole, shorter;
  if (!Read(data, size, whole) || size == 0) return 0;
  if (Read(data, size - 1, shorter) && !SameContents(whole, shorter)) std::abort();
  return 0;
}
