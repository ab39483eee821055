// FactsText: the info command's facts in words, a line each, with at most eight
// keys shown per value.
#include <cstdio>
#include <sstream>

#include "app/cli/InfoFacts.h"
#include "app/io/JsonText.h"
#include "app/scene/BlendcraftLayout.h"

namespace {

using nlohmann::json;

// A name from a file as it is shown: control characters written as escapes, so
// that a name can neither break the text's lines nor drive the terminal.
std::string Shown(const std::string& name) {
  std::string out;
  for (char c : name) {
    // Without the cast, where char is signed, bytes of 0x80 and above would compare as negative
    // and be escaped; as it is, UTF-8 letters pass through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      // Five chars hold a backslash, an x, two hex digits and the terminator: the escape byte 27
      // becomes \x1B.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

// Throws nlohmann's type error when the value is not a string, so callers pass only facts written
// as strings.
std::string Shown(const json& name) { return Shown(name.get<std::string>()); }

// The stream's default format keeps six significant digits and drops trailing zeros: 100.0 gives
// 100, and 1234567 gives 1.23457e+06.
std::string Number(const json& v) {
  std::ostringstream s;
  s << v.get<double>();
  return s.str();
}

// Only 1 takes the singular, so zero reads "0 keys". The third argument is for plurals that do not
// just add an s, as in "2 vertices".
std::string Count(std::size_t n, const std::string& word, const std::string& words = "") {
  return std::to_string(n) + " " + (n == 1 ? word : words.empty() ? word + "s" : words);
}

// ' "Smile"', or nothing for a channel without a name.
std::string NameText(const json& channel) {
  std::string name = channel.value("name", "");
  return name.empty() ? "" : " \"" + Shown(name) + "\"";
}

// FrameOf gives an integer for a time that falls on a frame, and that is printed exactly, where
// Number would round a long one to six digits. At 160 ticks per frame, 800 ticks reads 5 and 840
// ticks reads 5.25.
std::string FrameText(const json& frame) { return frame.is_number_integer() ? JsonText(frame) : Number(frame); }

// A value: its value at time 0 when it has one, its controller and keys when keyed.
std::string ValueText(const std::string& label, const json& v) {
  std::string s = label;
  if (v.contains("value")) s += " " + Number(v["value"]);
  // Without keys the text ends after the plain value, and the controller is not mentioned even if
  // the facts name one.
  if (!v.contains("keys") || v["keys"].empty()) return s;
  const json& keys = v["keys"];
  s += " (";
  if (v.contains("controller")) s += v["controller"].get<std::string>() + ", ";
  // The count is that of all the keys, so the reader still learns the total when the list below is
  // cut short.
  s += Count(keys.size(), "key") + ":";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Reached only when there is a ninth key, so a value with exactly eight keys lists them all
    // without the dots.
    if (i == 8) {
      s += " ...";
      break;
    }
    s += std::string(i ? "," : "") + " frame " + FrameText(keys[i]["frame"]) + " = " + Number(keys[i]["value"]);
  }
  return s + ")";
}

// Pairs each value's field in the JSON facts with the parameter index its label is looked up by.
// The order here is the order of the lines in the text.
const std::pair<const char*, int> kValues[] = {
    {"percent", BlendcraftLayout::kPercent}, {"progression", BlendcraftLayout::kProgression}, {"smoothing", BlendcraftLayout::kSmoothing}};

// Writes a line for each value the channel has and passes over the others. The check comes first
// because reading an absent field of a const json is undefined behaviour in nlohmann.
void ValuesText(const json& channel, std::ostringstream& s, const char* indent) {
  for (const auto& [key, index] : kValues)
    if (channel.contains(key)) s << indent << ValueText(BlendcraftLayout::ChannelParamLabel(index), channel[key]) << "\n";
}

// Expects the modifier's "channels" to be there, which SceneText checks before it calls. The
// switches that are on join the heading line, then each channel gets a line with its indented
// details below.
void BlendcraftText(const json& mod, std::ostringstream& s) {
  int inUse = mod.value("channelsInUse", 0);
  s << "    Blendcraft, " << Count(static_cast<std::size_t>(inUse), "channel") << " in use";
  const std::pair<const char*, int> switches[] = {
      {"relative", BlendcraftLayout::kRelative}, {"useOrigin", BlendcraftLayout::kUseOrigin}, {"overrideLimits", BlendcraftLayout::kOverrideLimits}};
  // A switch that is off, or absent from the facts, is not mentioned.
  for (const auto& [key, index] : switches)
    if (mod.value(key, false)) s << ", " << BlendcraftLayout::MainParamLabel(index);
  s << "\n";
  for (const auto& c : mod["channels"]) {
    s << "      channel " << c["channel"].get<int>() << NameText(c);
    const json& targets = c["targets"];
    if (targets.empty()) {
      s << ": no targets\n";
    } else {
      s << ": " << Count(targets.size(), "target") << " (";
      // A target without a "node" field has no scene node to name, so it is listed as a compound
      // target and still counts in the total.
      for (std::size_t i = 0; i < targets.size(); ++i)
        s << (i ? ", " : "") << (targets[i].contains("node") ? Shown(targets[i]["node"]) : "compound target");
      s << ")\n";
    }
    ValuesText(c, s, "        ");
    if (c.contains("limits")) s << "        limits " << Number(c["limits"]["min"]) << " to " << Number(c["limits"]["max"]) << "\n";
    if (c.value("selectedOnly", false)) s << "        morphs selected vertices only\n";
  }
}

// The range and the slider time are stored as ticks, so each goes through FrameOf and then
// FrameText to be shown as frames.
void SceneText(const json& f, std::ostringstream& s) {
  // Must not be zero, since FrameOf divides by it.
  int tpf = f["ticksPerFrame"];
  s << Shown(f["file"]) << ": scene file, " << Count(f["nodes"].size(), "node") << ", "
    << f["framesPerSecond"].get<int>() << " frames per second, animation frames "
    << FrameText(FrameOf(f["animationRange"]["start"].get<long long>(), tpf)) << " to "
    << FrameText(FrameOf(f["animationRange"]["end"].get<long long>(), tpf)) << ", time slider at frame "
    << FrameText(FrameOf(f["time"].get<long long>(), tpf)) << "\n";
  for (const auto& n : f["nodes"]) {
    s << "  node \"" << Shown(n["name"]) << "\"";
    if (n.contains("object")) s << ": " << n["object"].get<std::string>();
    // The vertex count stands for all three: facts that have "vertices" must have "polygons" and
    // "triangles" as well, because those are read unchecked.
    if (n.contains("vertices"))
      s << ", " << Count(n["vertices"].get<std::size_t>(), "vertex", "vertices") << ", "
        << Count(n["polygons"].get<std::size_t>(), "polygon") << " (" << Count(n["triangles"].get<std::size_t>(), "triangle") << ")";
    if (n.contains("position"))
      s << ", standing at (" << Number(n["position"][0]) << ", " << Number(n["position"][1]) << ", "
        << Number(n["position"][2]) << ")";
    s << "\n";
    for (const auto& m : n["modifiers"]) {
      // Having "channels" is what marks a modifier as Blendcraft's here; any other is given by its
      // class alone.
      if (m.contains("channels")) BlendcraftText(m, s);
      else s << "    modifier " << m["class"].get<std::string>() << "\n";
    }
  }
}

// Handles both kinds of file that DataFileFacts reads. They differ in the heading only, and share
// the channel lines below it.
void DataFileText(const json& f, std::ostringstream& s) {
  const json& channels = f["channels"];
  s << Shown(f["file"]) << ": ";
  // For a channel file the heading gives its records and no animation range, so that field is read
  // only in the other branch.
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
    s << "  channel " << c["channel"].get<int>() << NameText(c) << "\n";
    ValuesText(c, s, "    ");
  }
}

// Serves OBJ and glTF alike. What only a glTF file brings, its animations, weight keys and notes,
// is looked for before it is read, while the counts and "targets" must be there for every mesh.
void MeshFileText(const json& f, std::ostringstream& s) {
  s << Shown(f["file"]) << ": " << f["kind"].get<std::string>() << ", " << Count(f["meshes"].size(), "mesh", "meshes");
  // A glTF file with no animations still has the list, and so reads "0 animations"; an OBJ file
  // says nothing of them.
  if (f.contains("animations")) s << ", " << Count(f["animations"].size(), "animation");
  s << "\n";
  for (const auto& m : f["meshes"]) {
    s << "  mesh \"" << Shown(m["name"]) << "\": " << Count(m["vertices"].get<std::size_t>(), "vertex", "vertices")
      << ", " << Count(m["polygons"].get<std::size_t>(), "polygon") << " ("
      << Count(m["triangles"].get<std::size_t>(), "triangle") << "), " << Count(m["uvs"].get<std::size_t>(), "texture vertex", "texture vertices")
      << ", " << Count(m["targets"].size(), "morph target");
    if (!m["targets"].empty()) {
      s << " (";
      for (std::size_t i = 0; i < m["targets"].size(); ++i) s << (i ? ", " : "") << Shown(m["targets"][i]);
      s << ")";
    }
    s << "\n";
    if (m.contains("animation")) {
      const json& a = m["animation"];
      // The length comes from FloatOf, so an animation of one second compares equal to 1.0 and
      // takes the singular.
      s << "    weights animated over " << Number(a["seconds"]) << (a["seconds"] == 1.0 ? " second (" : " seconds (") << Number(a["start"]) << " to "
        << Number(a["end"]) << "), " << Count(a["keys"].get<std::size_t>(), "key") << ", "
        << a["interpolation"].get<std::string>() << "\n";
    }
    if (m.contains("notes"))
      for (const auto& note : m["notes"]) s << "    " << Shown(note) << "\n";
  }
  if (!f.contains("animations")) return;
  for (const auto& a : f["animations"]) {
    s << "  animation \"" << Shown(a["name"]) << "\": " << Count(a["channels"].get<std::size_t>(), "channel") << ", "
      << Count(a["samplers"].get<std::size_t>(), "sampler");
    if (a.contains("weights")) {
      const json& w = a["weights"];
      s << ", morph weights in " << Count(w["channels"].get<std::size_t>(), "channel");
      // An unreadable entry holds the reason in place of the start, end and key count, so those
      // must not be read in this case.
      if (w.contains("unreadable"))
        s << " whose times cannot be read (" << Shown(w["unreadable"]) << ")";
      else
        s << " from " << Number(w["start"]) << " to " << Number(w["end"]) << " seconds, " << Count(w["keys"].get<std::size_t>(), "key");
    }
    s << "\n";
  }
}

}  // namespace

// Meshes are tested first because both mesh kinds carry that list, whatever their "kind" says. Of
// the rest, whatever is not a scene is written as a data file, so a new kind of facts needs a
// branch of its own here.
std::string FactsText(const json& facts) {
  std::ostringstream s;
  if (facts.contains("meshes")) MeshFileText(facts, s);
  else if (facts["kind"] == "scene") SceneText(facts, s);
  else DataFileText(facts, s);
  return s.str();
}
