// DataFileFacts: an animation data file or a channel file, read by the module
// through the file reading its modifier offers, so that info takes a file exactly
// as the Load command does.
#include <memory>

#include "app/cli/InfoFacts.h"
#include "app/io/JsonText.h"
#include "app/scene/BlendcraftLayout.h"
#include "host/ClassDesc.h"
#include "plugin/DataFileReader.h"

namespace {

using nlohmann::json;

// Turns an animation data file or a channel file into JSON by creating the modifier, asking it for
// its reader interface and letting that fill a DataFileContents. DataFileFacts then either puts
// the refusal into words through Refusal or builds the channels through ChannelFacts and KeyFacts.
// A record's kind number runs through both: it picks the controller's name and decides which
// fields a key shows.
const char* KindName(int kind) {
  switch (kind) {
    case 1: return "Bezier Float";
    case 2: return "TCB Float";
    case 3: return "Linear Float";
    default: return "";
  }
}

// The kind decides the extra fields: 1 adds the tangent types, 2 the five TCB values, and any
// other kind leaves just time, frame and value.
json KeyFacts(const FileKey& k, int kind, int ticksPerFrame) {
  json key = {{"time", k.time}, {"frame", FrameOf(k.time, ticksPerFrame)}, {"value", FloatOf(k.value)}};
  if (kind == 1) {
    key["inTangent"] = k.inType;
    key["outTangent"] = k.outType;
  } else if (kind == 2) {
    key.update({{"tension", FloatOf(k.tens)},
                {"continuity", FloatOf(k.cont)},
                {"bias", FloatOf(k.bias)},
                {"easeIn", FloatOf(k.easeIn)},
                {"easeOut", FloatOf(k.easeOut)}});
  }
  return key;
}

// A channel's keyed values; a channel file's keys have no controller of their own,
// since the Load dialog chooses their kind.
json ChannelFacts(const DataFileContents& file, int k, bool withController) {
  // k counts from 0 and the channel shown from 1, so k = 0 is channel 1. The file must hold a name
  // and a record list at index k.
  json channel = {{"channel", k + 1}, {"name", file.names[static_cast<std::size_t>(k)]}};
  for (const ParameterRecord& record : file.channels[static_cast<std::size_t>(k)]) {
    json keys = json::array();
    for (const FileKey& key : record.keys) keys.push_back(KeyFacts(key, record.kind, file.ticksPerFrame));
    json value = {{"keys", std::move(keys)}};
    if (withController) value["controller"] = KindName(record.kind);
    // Indexed by record.param without a check, so it must be 0, 1 or 2, in this order. A second
    // record with the same param would replace the first in the JSON.
    static const char* const names[] = {"percent", "progression", "smoothing"};
    channel[names[record.param]] = std::move(value);
  }
  return channel;
}

// Goes through FloatOf as the facts do, so a version reads the same in a refusal as in the JSON.
std::string Number(float v) { return JsonText(FloatOf(v)); }

// Why the module refuses the file, in words.
std::string Refusal(const DataFileContents& file) {
  // Relies on the fields the reader filled before it gave up, so each case uses just those that
  // its result leaves meaningful.
  switch (file.result) {
    case kReadOtherVersion:
      return "animation data file of " + (file.version != 0 ? "version " + Number(file.version) : "no version that reads") +
             "; the module reads version 1.2";
    case kReadTooManyChannels:
      return "damaged animation data file: " + std::to_string(file.count) + " channels, more than " +
             std::to_string(BlendcraftLayout::kChannels);
    case kReadDamagedHeader:
      // Ticks above 0 with fewer names than channels means the names broke off, not the numbers.
      // With a count of 5 and 3 names read, the text says they end after 3 of 5, or name 4 is too
      // long.
      if (file.ticksPerFrame > 0 && static_cast<int>(file.names.size()) < file.count)
        return "damaged animation data file: the channel names end after " + std::to_string(file.names.size()) + " of " +
               std::to_string(file.count) + ", or name " + std::to_string(file.names.size() + 1) + " is over 256 characters";
      return "damaged animation data file: its start, end, ticks per frame or channel count does not read as a whole "
             "number, or its ticks per frame is not above 0";
    case kReadDamagedBlock:
      // failedChannel counts from 0 and must index a name already read.
      return "damaged animation data file: the keys of channel " + std::to_string(file.failedChannel + 1) + " \"" +
             file.names[static_cast<std::size_t>(file.failedChannel)] + "\" do not read; the Load refuses that channel";
    case kReadDamagedRecords:
      if (file.records == 0) return "damaged channel file: line 4 holds no record at frame 0 that reads";
      return "damaged channel file: line " + std::to_string(4 + file.records) + " is a record that does not read";
    case kReadTooLarge: return "it is not a regular file and goes on past 16 MB, more than the module reads from a device or a pipe";
    default: return "cannot be read";
  }
}

}  // namespace

// On false, an empty error means no reader was available or the file could not be opened or
// recognised; a filled one means it was recognised but refused. facts is changed only on success.
bool DataFileFacts(const std::string& path, json& facts, std::string& error) {
  error.clear();
  auto* made = static_cast<Animatable*>(CreateInstance(OSM_CLASS_ID, BlendcraftLayout::kClassID));
  if (!made) return false;
  // The instance is released through DeleteThis on every return path. The reader is an interface
  // of this object, so it must not be used after mod goes.
  std::unique_ptr<Animatable, void (*)(Animatable*)> mod(made, [](Animatable* a) { a->DeleteThis(); });
  auto* reader = static_cast<IDataFileReader*>(mod->GetInterface(I_DATAFILEREADER));
  if (!reader) return false;
  DataFileContents file;
  DataFileRead read = reader->ReadDataFile(path.c_str(), file);
  if (read == kReadCannotOpen || read == kReadNotRecognised) return false;
  if (read != kReadAnimationData && read != kReadChannelFile) {
    error = path + ": " + Refusal(file);
    return false;
  }
  json channels = json::array();
  // Only animation data files carry controllers, so a channel file's values go without one.
  for (int k = 0; k < file.count; ++k) channels.push_back(ChannelFacts(file, k, read == kReadAnimationData));
  if (read == kReadAnimationData) {
    facts = {{"file", path},
             {"kind", "animation data"},
             {"version", FloatOf(file.version)},
             {"animationRange", {{"start", file.start}, {"end", file.end}}},
             {"ticksPerFrame", file.ticksPerFrame}};
  } else {
    facts = {{"file", path}, {"kind", "channel file"}, {"records", file.records}, {"ticksPerFrame", file.ticksPerFrame}};
  }
  // Must follow the assignments above, which replace facts whole and would drop the channels.
  facts["channels"] = std::move(channels);
  return true;
}
