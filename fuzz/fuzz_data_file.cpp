// Fuzzes the module's whole-file reading that info uses: any bytes give one of its
// results, and a file that reads holds as many names as channels, each channel's
// values are Percent, Progression or Smoothing of a known key kind, and a channel
// file makes no more keys than it has records.
#include <cstdlib>

#include "FuzzFiles.h"
#include "model/MorphChannelMod.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MorphChannelMod* mod = FuzzModifier();
  std::string path = WriteFuzzFile("", data, size);
  DataFileContents file;
  DataFileRead read = mod->ReadDataFile(path.c_str(), file);
  if (read != file.result) std::abort();
  if (read != kReadAnimationData && read != kReadChannelFile) return 0;
  if (file.count < 0 || file.count > kMaxChannels) std::abort();
  if (file.names.size() != static_cast<std::size_t>(file.count) || file.channels.size() != file.names.size()) std::abort();
  for (const auto& channel : file.channels)
    for (const ParameterRecord& record : channel)
      if (record.param < 0 || record.param > 2 || record.kind < 1 || record.kind > 3) std::abort();
  if (read == kReadChannelFile && (file.channels[0].size() != 1 || file.channels[0][0].keys.size() > static_cast<std::size_t>(file.records)))
    std::abort();
  return 0;
}
