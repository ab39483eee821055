// Building the morph command's job from its options.
#include "app/cli/MorphJob.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "app/jobs/Job.h"
#include "app/render/FrameTime.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// "NAME=VALUE" split at its first "=", both sides non-empty.
std::pair<std::string, std::string> NameAndValue(const std::string& option, const std::string& text, const char* form) {
  // Later equals signs belong to the value: smile=a=b.obj names the file a=b.obj. Since neither
  // side can be empty, callers need not check for that again.
  std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
    throw MorphError(option + " \"" + text + "\": must be " + form);
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// Rewrites a path given from the current folder as one from the job's folder. The "-" for standard
// output is no path and passes unchanged.
std::string Relative(const std::string& path, const std::string& folder) {
  if (path == "-") return path;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  fs::path base = fs::absolute(folder.empty() ? "." : folder, ec);
  // Works on the text of the paths alone, so the files need not exist yet and symbolic links are
  // not followed. From /a/jobs, /a/face.obj becomes ../face.obj. The result is empty when no
  // relative path exists, and then the path is kept as typed.
  fs::path relative = absolute.lexically_normal().lexically_relative(base.lexically_normal());
  return relative.empty() ? path : relative.string();
}

bool IsGltf(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".glb" || ext == ".gltf";
}

// The file's extension picks the step. Only the mesh import is given an up axis, and only when it
// differs from the host's z, so --up has no effect on a glTF import.
json ImportStep(const std::string& file, const std::string& node, const std::string& up) {
  if (IsGltf(file)) return JobStepOf("import-gltf", {{"file", file}, {"node", node}});
  json step = JobStepOf("import-mesh", {{"file", file}, {"node", node}});
  if (up != "z") step["up"] = up;
  return step;
}

// One parsed --key or --progression. The channel counts from 1, and value is the name of the
// key-channel field the amount goes into; it points at a string literal and is not owned.
struct Key {
  int channel;
  int frame;
  const char* value;
  double amount;
};

// "CHANNEL@FRAME=VALUE" with CHANNEL one of names (or its number from 1).
Key KeyOf(const std::string& option, const std::string& text, const char* value, const std::vector<std::string>& names) {
  auto [where, amount] = NameAndValue(option, text, "CHANNEL@FRAME=VALUE");
  // The last @ is the separator, so a channel name may contain one: a@b@10=5 keys channel a@b at
  // frame 10.
  std::size_t at = where.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == where.size())
    throw MorphError(option + " \"" + text + "\": must be CHANNEL@FRAME=VALUE");
  std::string channel = where.substr(0, at);
  Key key{0, 0, value, 0};
  auto it = std::find(names.begin(), names.end(), channel);
  // The position in names plus one is the number the channel has in the job's steps; 0 is left to
  // mean that nothing was found.
  if (it != names.end()) key.channel = static_cast<int>(it - names.begin()) + 1;
  if (key.channel == 0) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    throw MorphError(option + " \"" + text + "\": no channel \"" + channel + "\"; the channels are " + list);
  }
  int last = 0;
  std::string error;
  // ParseFrames also takes ranges, so a text like 10-20 parses but is refused here because its two
  // ends differ.
  if (!ParseFrames(where.substr(at + 1), key.frame, last, error) || last != key.frame)
    throw MorphError(option + " \"" + text + "\": " + (error.empty() ? "one frame is keyed at a time" : error));
  char* end = nullptr;
  key.amount = std::strtod(amount.c_str(), &end);
  // The amount is not empty, so an end at the terminator means that all of it was read: 50% is
  // refused for its last character. The finite test turns away inf, nan and overflowing numbers
  // such as 1e999.
  if (*end != '\0' || !std::isfinite(key.amount))
    throw MorphError(option + " \"" + text + "\": \"" + amount + "\" is not a number");
  return key;
}

}  // namespace

// Checks the request and lays out the steps in the order they must run: imports, animation range,
// modifier, channels, keys, time, then output. The first bad option throws a MorphError, so no
// partial job is returned.
json MorphJobOf(const MorphRequest& r, const std::string& folder) {
  if (r.out.empty() && r.glb.empty()) throw MorphError("morph: needs --out DIR for mesh files or --glb FILE for a glTF file");
  if (r.targets.empty()) throw MorphError("morph: needs at least one --target NAME=FILE");
  // The base node is named after its file, face for face.obj, and every later step addresses it by
  // this name.
  const std::string base = fs::path(r.base).stem().string().empty() ? "Base" : fs::path(r.base).stem().string();
  json steps = json::array();
  std::vector<std::string> targetNames;
  for (const std::string& t : r.targets) {
    auto [name, file] = NameAndValue("--target", t, "NAME=FILE");
    // The steps refer to nodes by name, so a target that shared its name with the base or another
    // target could not be told apart from it.
    if (name == base || std::find(targetNames.begin(), targetNames.end(), name) != targetNames.end())
      throw MorphError("--target \"" + t + "\": the name " + name + " is taken; each node needs its own");
    targetNames.push_back(name);
    steps.push_back(ImportStep(Relative(file, folder), name, r.up));
  }
  // The base comes in after the targets: a glTF base brings its own morph targets
  // as nodes too, and those then take the next free names rather than the user's.
  steps.push_back(ImportStep(Relative(r.base, folder), base, r.up));
  // A channel per --channel, its targets in progression order; else one per target.
  std::vector<std::pair<std::string, std::vector<std::string>>> channels;
  for (const std::string& c : r.channels) {
    auto [name, list] = NameAndValue("--channel", c, "NAME=TARGET1,TARGET2,...");
    std::vector<std::string> targets;
    // For "a,b" the first round takes a and moves to 2, the second finds no comma, takes b up to
    // the size 3 and moves to 4, which ends the loop. A trailing comma gives one more, empty name,
    // which is refused because no target has an empty name.
    for (std::size_t from = 0; from <= list.size();) {
      std::size_t comma = std::min(list.find(',', from), list.size());
      std::string target = list.substr(from, comma - from);
      if (std::find(targetNames.begin(), targetNames.end(), target) == targetNames.end())
        throw MorphError("--channel \"" + c + "\": no --target named \"" + target + "\"");
      targets.push_back(target);
      from = comma + 1;
    }
    channels.push_back({name, targets});
  }
  if (channels.empty())
    for (const std::string& t : targetNames) channels.push_back({t, {t}});
  std::vector<std::string> channelNames;
  // Kept in the order of channels, so the number KeyOf finds is the one set-channel uses below.
  for (const auto& c : channels) channelNames.push_back(c.first);

  std::vector<Key> keys;
  for (const std::string& k : r.keys) keys.push_back(KeyOf("--key", k, "percent", channelNames));
  for (const std::string& k : r.progressions) keys.push_back(KeyOf("--progression", k, "progression", channelNames));
  // Starting both at 0 keeps frame 0 in the default range: keys at 10 and 30 give 0-30, a key at
  // -5 moves the start back to -5, and no keys give 0-0.
  int first = 0, last = 0;
  for (const Key& k : keys) last = std::max(last, k.frame), first = std::min(first, k.frame);
  std::string error;
  // An explicit --frames replaces both ends. Keys outside it are still set, and so still shape the
  // motion within it.
  if (!r.frames.empty() && !ParseFrames(r.frames, first, last, error)) throw MorphError("--frames: " + error);
  const std::string range = std::to_string(first) + "-" + std::to_string(last);

  steps.push_back(JobStepOf("set-animation-range", {{"frames", range}}));
  steps.push_back(JobStepOf("add-modifier", {{"node", base}}));
  // The modifier and its channel count come first, as the set-channel steps then number the
  // channels from 1 up to that count.
  steps.push_back(JobStepOf("set-channels-in-use", {{"node", base}, {"count", channels.size()}}));
  for (std::size_t i = 0; i < channels.size(); ++i)
    steps.push_back(JobStepOf("set-channel", {{"node", base}, {"channel", i + 1}, {"targets", channels[i].second},
                                              {"name", channels[i].first}}));
  // The limit of 1e15 keeps the conversion to long long in range. An amount of 100.0 is written as
  // 100, while 33.5 stays a decimal.
  for (const Key& k : keys) {
    // A whole amount is written as one, as a person would type it.
    json amount = std::trunc(k.amount) == k.amount && std::fabs(k.amount) < 1e15 ? json(static_cast<long long>(k.amount)) : json(k.amount);
    // The field is named by the key itself, so the same step sets either percent or progression.
    steps.push_back(JobStepOf("key-channel", {{"node", base}, {"channel", k.channel}, {"frame", k.frame}, {k.value, amount}}));
  }
  steps.push_back(JobStepOf("set-time", {{"frame", first}}));
  // Either output or both may be asked for. They come last, once all the keys are set, and cover
  // the same range of frames.
  if (!r.out.empty()) steps.push_back(JobStepOf("render", {{"node", base}, {"frames", range}, {"out", Relative(r.out, folder)}}));
  if (!r.glb.empty()) steps.push_back(JobStepOf("export-gltf", {{"node", base}, {"frames", range}, {"file", Relative(r.glb, folder)}}));
  return {{"steps", steps}};
}
