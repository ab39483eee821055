// FactsText: the info command's facts in words, a line each, with at most eight
// keys shown per value.
#include <sstream>

#include "app/cli/InfoFacts.h"
#include "app/io/JsonText.h"
#include "app/scene/BlendcraftLayout.h"

namespace {

using nlohmann::json;

// Default stream formatting keeps six significant digits: 33.3333 prints as it is, 1234567 as
// 1.23457e+06. The JSON value must be a number, whole or not; get throws on other types.
std::string Number(const json& v) {
  std::ostringstream s;
  s << v.get<double>();
  return s.str();
}

std::string Count(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// FrameOf gives an integer for a time on a frame and a double between frames. At 160 ticks per
// frame, 480 ticks is 3 and 400 ticks is 2.5. Whole frames bypass Number so that its six digits
// can't shorten a large one.
std::string FrameText(const json& frame) { return frame.is_number_integer() ? JsonText(frame) : Number(frame); }

// A value: its value at time 0 when it has one, its controller and keys when keyed.
std::string ValueText(const std::string& label, const json& v) {
  std::string s = label;
  if (v.contains("value")) s += " " + Number(v["value"]);
  // A controller without keys isn't mentioned; the line then ends after the value.
  if (!v.contains("keys") || v["keys"].empty()) return s;
  const json& keys = v["keys"];
  s += " (";
  if (v.contains("controller")) s += v["controller"].get<std::string>() + ", ";
  s += Count(keys.size(), "key") + ":";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The ninth key ends the list, while the count before the colon still tells the full number:
    // 12 keys give "12 keys:", eight of them and " ...".
    if (i == 8) {
      s += " ...";
      break;
    }
    // The comma belongs to the key that follows it, so the first has none: "2 keys: frame 0 = 0,
    // frame 10 = 50".
    s += std::string(i ? "," : "") + " frame " + FrameText(keys[i]["frame"]) + " = " + Number(keys[i]["value"]);
  }
  return s + ")";
}

// The JSON keys must match those ChannelFacts writes, since a key that doesn't match is silently
// skipped. The index picks the label, and the table's order is the order of the lines.
const std::pair<const char*, int> kValues[] = {
    {"percent", BlendcraftLayout::kPercent}, {"progression", BlendcraftLayout::kProgression}, {"smoothing", BlendcraftLayout::kSmoothing}};

// Shared by scene and data files, which differ only in the indent. Values the channel lacks get no
// line.
void ValuesText(const json& channel, std::ostringstream& s, const char* indent) {
  for (const auto& [key, index] : kValues)
    if (channel.contains(key)) s << indent << ValueText(BlendcraftLayout::ChannelParamLabel(index), channel[key]) << "\n";
}

void BlendcraftText(const json& mod, std::ostringstream& s) {
  // A modifier whose facts lack the count reads as 0 channels, where operator[] on the const
  // object would need the key to exist.
  int inUse = mod.value("channelsInUse", 0);
  s << "    Blendcraft, " << Count(static_cast<std::size_t>(inUse), "channel") << " in use";
  const std::pair<const char*, int> switches[] = {
      {"relative", BlendcraftLayout::kRelative}, {"useOrigin", BlendcraftLayout::kUseOrigin}, {"overrideLimits", BlendcraftLayout::kOverrideLimits}};
  for (const auto& [key, index] : switches)
    if (mod.value(key, false)) s << ", " << BlendcraftLayout::MainParamLabel(index);
  s << "\n";
  for (const auto& c : mod["channels"]) {
    s << "      channel " << c["channel"].get<int>() << " \"" << c["name"].get<std::string>() << "\"";
    const json& targets = c["targets"];
    if (targets.empty()) {
      s << ": no targets\n";
    } else {
      s << ": " << Count(targets.size(), "target") << " (";
      // ChannelFacts gives a target either "node" or "compound", so a missing "node" means a
      // compound target.
      for (std::size_t i = 0; i < targets.size(); ++i)
        s << (i ? ", " : "") << (targets[i].contains("node") ? targets[i]["node"].get<std::string>() : "compound target");
      s << ")\n";
    }
    ValuesText(c, s, "        ");
    if (c.contains("limits")) s << "        limits " << Number(c["limits"]["min"]) << " to " << Number(c["limits"]["max"]) << "\n";
    if (c.value("selectedOnly", false)) s << "        morphs selected vertices only\n";
  }
}

void SceneText(const json& f, std::ostringstream& s) {
  int tpf = f["ticksPerFrame"];
  s << f["file"].get<std::string>() << ": scene file, " << Count(f["nodes"].size(), "node") << ", "
    << f["framesPerSecond"].get<int>() << " frames per second, animation frames "
    << FrameText(FrameOf(f["animationRange"]["start"].get<long long>(), tpf)) << " to "
    << FrameText(FrameOf(f["animationRange"]["end"].get<long long>(), tpf)) << ", time slider at frame "
    << FrameText(FrameOf(f["time"].get<long long>(), tpf)) << "\n";
  for (const auto& n : f["nodes"]) {
    s << "  node \"" << n["name"].get<std::string>() << "\"";
    if (n.contains("object")) s << ": " << n["object"].get<std::string>();
    // SceneFacts writes vertices and faces together, so testing for one covers both.
    if (n.contains("vertices")) s << ", " << n["vertices"].get<int>() << " vertices, " << n["faces"].get<int>() << " faces";
    s << "\n";
    for (const auto& m : n["modifiers"]) {
      // Only BlendcraftFacts writes "channels", even when the list is empty, so the key tells its
      // modifiers from the rest.
      if (m.contains("channels")) BlendcraftText(m, s);
      else s << "    modifier " << m["class"].get<std::string>() << "\n";
    }
  }
}

void DataFileText(const json& f, std::ostringstream& s) {
  const json& channels = f["channels"];
  s << f["file"].get<std::string>() << ": ";
  if (f["kind"] == "channel file") {
    s << "channel file, one channel, " << Count(f["records"].get<std::size_t>(), "record") << " at "
      << f["ticksPerFrame"].get<int>() << " ticks per frame\n";
  } else {
    int tpf = f["ticksPerFrame"];
    s << "animation data file, " << Count(channels.size(), "channel") << ", animation frames "
      << FrameText(FrameOf(f["animationRange"]["start"].get<long long>(), tpf)) << " to "
      << FrameText(FrameOf(f["animationRange"]["end"].get<long long>(), tpf)) << " at " << tpf << " ticks per frame\n";
  }
  for (const auto& c : channels) {
    s << "  channel " << c["channel"].get<int>() << " \"" << c["name"].get<std::string>() << "\"\n";
    ValuesText(c, s, "    ");
  }
}

}  // namespace

std::string FactsText(const json& facts) {
  std::ostringstream s;
  // Any kind other than "scene" is taken as a data file, and DataFileText then tells a channel
  // file from an animation data file.
  if (facts["kind"] == "scene") SceneText(facts, s);
  else DataFileText(facts, s);
  return s.str();
}
