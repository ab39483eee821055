// SceneFacts: a scene opened into the host, described from the same reading of
// the modifiers as the state dump.
#include "app/cli/InfoFacts.h"
#include "app/jobs/StateDump.h"
#include "app/meshio/MeshPolygons.h"
#include "app/scene/BlendcraftLayout.h"
#include "host/AnimState.h"

namespace {

using nlohmann::json;

// Opens a scene and describes it as JSON: its nodes, their base objects and modifier stacks, and
// the time settings. SceneFacts turns each modifier into JSON with ModifierJson; one with the
// Blendcraft class ID goes on to BlendcraftFacts, any other keeps only its class. BlendcraftFacts
// hands the channel blocks to ChannelFacts, which uses ValueFacts for what can be animated. Param
// serves them all by scanning a block for an index; it answers a pointer into that block, or null,
// so the block must outlive the pointer.
const json* Param(const json& block, int index) {
  for (const auto& p : block["params"])
    if (p["index"] == index) return &p;
  return nullptr;
}

// An animatable value: at time 0, and its controller and keys when it has one.
json ValueFacts(const json& p, int ticksPerFrame) {
  // Without a controller the answer holds "value" alone, so a reader must not count on "keys"
  // being there.
  json v = {{"value", p["type"] == "float" ? FloatOf(p["value"]) : p["value"]}};
  if (!p.contains("controller")) return v;
  v["controller"] = p["controller"];
  json keys = json::array();
  // Each key is taken by copy, since its fields are rewritten and the modifier's JSON is const.
  for (json k : p["keys"]) {
    for (auto& field : k)
      if (field.is_number_float()) field = FloatOf(field);
    // The frame is added beside the key's own time, not in place of it.
    k["frame"] = FrameOf(k["time"].get<long long>(), ticksPerFrame);
    keys.push_back(std::move(k));
  }
  v["keys"] = std::move(keys);
  return v;
}

// Channels and slots count from 0 in the modifier's JSON and from 1 in the facts: channel 0 is
// told as 1. Comparisons must therefore use c, not the number written out.
json ChannelFacts(const json& mod, const json& block, int ticksPerFrame) {
  int c = block["channel"];
  const json* percent = Param(block, BlendcraftLayout::kPercent);
  json channel = {{"channel", c + 1}, {"name", percent && percent->contains("name") ? (*percent)["name"] : json("")}};
  json targets = json::array();
  for (const auto& t : mod["targets"]) {
    // Targets are listed on the modifier, not in the channel's block, so they are picked out by
    // channel number; one without a channel is left out.
    if (!t.contains("channel") || t["channel"] != c) continue;
    json target = {{"slot", t["slot"].get<int>() + 1}};
    if (t["node"].is_null()) target["compound"] = true;
    else target["node"] = t["node"];
    targets.push_back(std::move(target));
  }
  // The module names a channel without targets "None"; that is no name a person gave.
  if (targets.empty() && channel["name"] == "None") channel["name"] = "";
  channel["targets"] = std::move(targets);
  const json* min = Param(block, BlendcraftLayout::kMin);
  const json* max = Param(block, BlendcraftLayout::kMax);
  // The limits are told as a pair or not at all: with either parameter absent, "limits" is absent
  // too.
  if (min && max) channel["limits"] = {{"min", FloatOf((*min)["value"])}, {"max", FloatOf((*max)["value"])}};
  if (const json* p = Param(block, BlendcraftLayout::kSelectedOnly)) channel["selectedOnly"] = (*p)["value"] != 0;
  const std::pair<int, const char*> values[] = {
      {BlendcraftLayout::kPercent, "percent"}, {BlendcraftLayout::kProgression, "progression"}, {BlendcraftLayout::kSmoothing, "smoothing"}};
  for (const auto& [index, key] : values)
    if (const json* p = Param(block, index)) channel[key] = ValueFacts(*p, ticksPerFrame);
  return channel;
}

// A block with a "channel" field describes one channel; any other is searched for the main
// parameters, and those it lacks leave no entry.
json BlendcraftFacts(const json& mod, int ticksPerFrame) {
  json facts = {{"class", mod["class"]}};
  json channels = json::array();
  for (const auto& b : mod["blocks"]) {
    if (b.contains("channel")) {
      channels.push_back(ChannelFacts(mod, b, ticksPerFrame));
      continue;
    }
    const std::pair<int, const char*> main[] = {{BlendcraftLayout::kNumChannels, "channelsInUse"},
                                               {BlendcraftLayout::kRelative, "relative"},
                                               {BlendcraftLayout::kUseOrigin, "useOrigin"},
                                               {BlendcraftLayout::kOverrideLimits, "overrideLimits"}};
    // The number of channels stays a number, while the other three become true or false by
    // comparing with 0.
    for (const auto& [index, key] : main)
      if (const json* p = Param(b, index))
        facts[key] = index == BlendcraftLayout::kNumChannels ? (*p)["value"] : json((*p)["value"] != 0);
  }
  facts["channels"] = std::move(channels);
  return facts;
}

}  // namespace

// The facts are assigned only at the end, so a scene that fails to open leaves the caller's JSON
// as it was.
bool SceneFacts(HostApp& app, const std::string& path, json& facts, std::string& error) {
  if (!app.OpenScene(path, error)) return false;
  Scene& scene = app.GetScene();
  int tpf = GetTicksPerFrame();
  json nodes = json::array();
  for (SceneNode* node : scene.Nodes()) {
    json n = {{"name", node->GetName()}};
    const Point3& at = node->Position();
    // A node at the default position gets no "position" field; a missing one means just that.
    if (!(at == Point3())) n["position"] = {at.x, at.y, at.z};
    if (Object* base = node->GetObjectRef()) {
      CStr cls;
      base->GetClassName(cls);
      n["object"] = cls.str();
      // The counts exist only for a base object that is a TriObject; other objects give their
      // class name alone.
      if (auto* tri = dynamic_cast<TriObject*>(base)) {
        n["vertices"] = tri->GetMesh().getNumVerts();
        n["polygons"] = MeshPolygons(tri->GetMesh()).size();
        n["triangles"] = tri->GetMesh().getNumFaces();
      }
    }
    json stack = json::array();
    for (int i = 0; i < node->NumModifiers(); ++i) {
      Modifier* mod = node->GetModifier(i);
      // Empty entries are skipped, so a place in "modifiers" can be lower than the index in the
      // node's stack.
      if (!mod) continue;
      json m = ModifierJson(mod, &scene, 0);
      stack.push_back(mod->ClassID() == BlendcraftLayout::kClassID ? BlendcraftFacts(m, tpf) : json{{"class", m["class"]}});
    }
    n["modifiers"] = std::move(stack);
    nodes.push_back(std::move(n));
  }
  facts = {{"file", path},
           {"kind", "scene"},
           {"framesPerSecond", TIME_TICKSPERSEC / tpf},
           {"ticksPerFrame", tpf},
           {"animationRange", {{"start", GetAnimStart()}, {"end", GetAnimEnd()}}},
           {"time", scene.GetTime()},
           {"nodes", std::move(nodes)}};
  return true;
}
