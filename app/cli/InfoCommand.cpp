// The info command: a scene file, an animation data file or a channel file
// described in words. Scene files are opened into the host and described from
// the same reading of the modifiers as the state dump.
#include <cmath>
#include <sstream>

#include "app/scene/BlendcraftLayout.h"
#include "app/cli/Commands.h"
#include "app/io/WholeFile.h"
#include "app/jobs/StateDump.h"
#include "host/AnimState.h"

namespace {

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string Frames(int ticks, int ticksPerFrame) {
  return ticks % ticksPerFrame == 0 ? std::to_string(ticks / ticksPerFrame)
                                    : Number(static_cast<double>(ticks) / ticksPerFrame);
}

// One animatable value: its value at time 0 and its keys, if any.
std::string ValueText(const nlohmann::json& p, int ticksPerFrame) {
  std::string s = p["label"].get<std::string>() + " " + Number(p["value"].get<double>());
  if (!p.contains("keys") || p["keys"].empty()) return s;
  const auto& keys = p["keys"];
  s += " (" + p["controller"].get<std::string>() + ", " + std::to_string(keys.size()) + " key" +
       (keys.size() == 1 ? "" : "s") + ":";
  std::size_t shown = 0;
  for (const auto& k : keys) {
    if (++shown > 8) {
      s += " ...";
      break;
    }
    s += " frame " + Frames(k["time"].get<int>(), ticksPerFrame) + " = " + Number(k["value"].get<double>());
    if (shown < keys.size() && shown < 8) s += ",";
  }
  return s + ")";
}

const nlohmann::json* Param(const nlohmann::json& block, int index) {
  for (const auto& p : block["params"])
    if (p["index"] == index) return &p;
  return nullptr;
}

void DescribeBlendcraft(const nlohmann::json& mod, int ticksPerFrame, std::ostringstream& s) {
  const auto& blocks = mod["blocks"];
  int channels = 0;
  for (const auto& b : blocks)
    if (b.contains("channel")) ++channels;
  s << "    Blendcraft, " << channels << " channel" << (channels == 1 ? "" : "s") << " in use";
  if (!blocks.empty() && !blocks[0].contains("channel")) {
    for (const auto& p : blocks[0]["params"])
      if (p["index"] != BlendcraftLayout::kNumChannels && p["value"] != 0) s << ", " << p["label"].get<std::string>();
  }
  s << "\n";
  for (const auto& b : blocks) {
    if (!b.contains("channel")) continue;
    int c = b["channel"];
    const nlohmann::json* percent = Param(b, BlendcraftLayout::kPercent);
    std::string name = percent && percent->contains("name") ? (*percent)["name"].get<std::string>() : "";
    s << "      channel " << c + 1 << " \"" << name << "\"";
    std::vector<std::string> targets;
    for (const auto& t : mod["targets"])
      if (t.contains("channel") && t["channel"] == c)
        targets.push_back(t["node"].is_null() ? "compound target" : t["node"].get<std::string>());
    if (targets.empty()) {
      s << ": no targets\n";
    } else {
      s << ": " << targets.size() << " target" << (targets.size() == 1 ? "" : "s") << " (";
      for (std::size_t i = 0; i < targets.size(); ++i) s << (i ? ", " : "") << targets[i];
      s << ")\n";
    }
    std::vector<std::string> values;
    for (int i : {BlendcraftLayout::kPercent, BlendcraftLayout::kProgression, BlendcraftLayout::kSmoothing})
      if (const nlohmann::json* p = Param(b, i)) s << "        " << ValueText(*p, ticksPerFrame) << "\n";
    if (const nlohmann::json* p = Param(b, BlendcraftLayout::kSelectedOnly); p && (*p)["value"] != 0)
      s << "        morphs selected vertices only\n";
  }
}

bool DescribeScene(HostApp& app, const std::string& path, std::string& text, std::string& error) {
  if (!app.OpenScene(path, error)) return false;
  Scene& scene = app.GetScene();
  int tpf = GetTicksPerFrame();
  std::ostringstream s;
  s << path << ": scene file, " << scene.NumNodes() << " node" << (scene.NumNodes() == 1 ? "" : "s") << ", "
    << TIME_TICKSPERSEC / tpf << " frames per second, animation frames " << Frames(GetAnimStart(), tpf) << " to "
    << Frames(GetAnimEnd(), tpf) << ", time slider at frame " << Frames(scene.GetTime(), tpf) << "\n";
  for (SceneNode* node : scene.Nodes()) {
    s << "  node \"" << node->GetName() << "\"";
    if (Object* base = node->GetObjectRef()) {
      CStr cls;
      base->GetClassName(cls);
      s << ": " << cls.data();
      if (auto* tri = dynamic_cast<TriObject*>(base))
        s << ", " << tri->GetMesh().getNumVerts() << " vertices, " << tri->GetMesh().getNumFaces() << " faces";
    }
    s << "\n";
    for (int i = 0; i < node->NumModifiers(); ++i) {
      Modifier* mod = node->GetModifier(i);
      if (!mod) continue;
      nlohmann::json m = ModifierJson(mod, &scene, 0);
      if (mod->ClassID() == BlendcraftLayout::kClassID) DescribeBlendcraft(m, tpf, s);
      else s << "    modifier " << m["class"].get<std::string>() << "\n";
    }
  }
  text = s.str();
  return true;
}

// An animation data file, read the way its reader takes it: numbers separated by
// any white space, names a line each.
bool DescribeAnimationData(const std::string& content, const std::string& path, std::string& text, std::string& error) {
  std::istringstream in(content);
  std::string line;
  std::getline(in, line);
  auto fail = [&](const std::string& why) {
    error = path + ": damaged animation data file: " + why;
    return false;
  };
  std::string version;
  long start = 0, end = 0, tpf = 0, count = 0;
  if (!(in >> version >> start >> end >> tpf >> count)) return fail("the header is incomplete");
  if (version != "1.2") return fail("format version " + version + ", not 1.2");
  if (tpf <= 0 || tpf > TIME_TICKSPERSEC) return fail("ticks per frame " + std::to_string(tpf));
  if (count < 1 || count > BlendcraftLayout::kChannels) return fail(std::to_string(count) + " channels");
  std::getline(in, line);
  std::vector<std::string> names;
  for (long i = 0; i < count; ++i) {
    if (!std::getline(in, line)) return fail("it ends among the channel names");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(line);
  }
  std::ostringstream s;
  s << path << ": animation data file, " << count << " channel" << (count == 1 ? "" : "s") << ", animation frames "
    << Frames(static_cast<int>(start), static_cast<int>(tpf)) << " to " << Frames(static_cast<int>(end), static_cast<int>(tpf))
    << " at " << tpf << " ticks per frame\n";
  static const char* const kinds[] = {"", "Bezier Float", "TCB Float", "Linear Float"};
  static const int fields[] = {0, 4, 7, 2};
  for (long c = 0; c < count; ++c) {
    int keyed = 0;
    if (!(in >> keyed) || keyed < 1 || keyed > 3) return fail("channel " + std::to_string(c + 1) + " has no count of keyed values");
    s << "  channel " << c + 1 << " \"" << names[static_cast<std::size_t>(c)] << "\"\n";
    for (int k = 0; k < keyed; ++k) {
      int param = 0, kind = 0, keys = 0;
      if (!(in >> param >> kind >> keys) || param < 0 || param > 2 || kind < 1 || kind > 3 || keys < 1 || keys > 1000000)
        return fail("channel " + std::to_string(c + 1) + " has a damaged value line");
      s << "    " << BlendcraftLayout::ChannelParamLabel(param) << ": " << keys << " " << kinds[kind] << " key"
        << (keys == 1 ? "" : "s") << ":";
      for (int i = 0; i < keys; ++i) {
        double time = 0, value = 0, skip = 0;
        if (!(in >> time >> value)) return fail("channel " + std::to_string(c + 1) + " ends among its keys");
        for (int f = 2; f < fields[kind]; ++f)
          if (!(in >> skip)) return fail("channel " + std::to_string(c + 1) + " ends among its keys");
        if (i < 8) s << " frame " << Number(time / static_cast<double>(tpf)) << " = " << Number(value) << (i + 1 < keys && i < 7 ? "," : "");
        else if (i == 8) s << " ...";
      }
      s << "\n";
    }
  }
  text = s.str();
  return true;
}

// A channel file: records "..parameter_vertex( FRAME ........ VALUE" from line 4 on,
// up to the first line that is not a record. A record whose numbers do not parse,
// or a first record not at frame 0, makes the file one the module refuses.
bool DescribeChannelFile(const std::string& content, const std::string& path, std::string& text, std::string& error) {
  std::istringstream in(content);
  std::string line;
  for (int i = 0; i < 3; ++i) std::getline(in, line);
  int records = 0, firstFrame = 0, lastFrame = 0;
  double low = 0, high = 0;
  auto fail = [&](const std::string& why) {
    error = path + ": damaged channel file: " + why;
    return false;
  };
  for (int number = 4; std::getline(in, line); ++number) {
    if (line.size() < 20 || line.compare(2, 18, "parameter_vertex( ") != 0) break;
    std::istringstream rec(line.substr(20));
    int frame = 0;
    double value = 0;
    std::string rest;
    bool parsed = static_cast<bool>(rec >> frame) && std::getline(rec, rest) && rest.size() >= 8;
    if (parsed) {
      std::istringstream v(rest.substr(8));
      parsed = static_cast<bool>(v >> value) && std::isfinite(value);
    }
    if (!parsed) return fail("line " + std::to_string(number) + " is a record whose frame or value does not parse");
    if (records == 0 && frame != 0) return fail("its first record is at frame " + std::to_string(frame) + ", not 0");
    if (records == 0) {
      firstFrame = lastFrame = frame;
      low = high = value;
    }
    firstFrame = std::min(firstFrame, frame);
    lastFrame = std::max(lastFrame, frame);
    low = std::min(low, value);
    high = std::max(high, value);
    ++records;
  }
  if (records == 0) return fail("no records from line 4 on");
  std::ostringstream s;
  s << path << ": channel file, one channel \"Corvanta/Alias Channel\", " << records << " record"
    << (records == 1 ? "" : "s") << " for frames " << firstFrame << " to " << lastFrame << ", Percent "
    << Number(low * 100) << " to " << Number(high * 100) << "\n";
  text = s.str();
  return true;
}

}  // namespace

bool DescribeFile(HostApp& app, const std::string& path, std::string& text, std::string& error) {
  std::string content;
  if (!ReadFileWhole(path, content, error)) return false;
  std::string first = content.substr(0, content.find('\n'));
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first == "Blendcraft Data") return DescribeAnimationData(content, path, text, error);
  if (first == "DEFINITION") return DescribeChannelFile(content, path, text, error);
  return DescribeScene(app, path, text, error);
}
