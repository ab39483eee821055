// ListAnimations (GltfAnimations.h): names, channel and sampler counts, and the
// span of the morph weights each animation keys.
#include "app/meshio/GltfAnimations.h"

#include <algorithm>
#include <map>

#include "app/meshio/GltfAccessors.h"

namespace {

// The times one accessor holds: their count, least and greatest, or why they
// cannot be read.
struct TimeSpan {
  std::size_t keys = 0;
  float least = 0;
  float greatest = 0;
  std::string unreadable;
};

// Each accessor is read once however many channels name it, so that a small
// file naming one long accessor from many channels costs no more than its bytes.
const TimeSpan& SpanOf(const tinygltf::Model& model, int accessor, std::map<int, TimeSpan>& read) {
  auto [at, added] = read.try_emplace(accessor);
  if (!added) return at->second;
  TimeSpan& span = at->second;
  std::vector<float> times;
  GltfAccessors accessors(model, span.unreadable);
  if (!accessors.Floats(accessor, 1, times, "accessor " + std::to_string(accessor))) return span;
  // The times an import reads must rise; those of nodes it does not read need
  // not, so the span is their least and greatest.
  auto [least, greatest] = std::minmax_element(times.begin(), times.end());
  span.keys = times.size();
  span.least = *least;
  span.greatest = *greatest;
  return span;
}

}  // namespace

std::vector<GltfAnimation> ListAnimations(const tinygltf::Model& model) {
  std::map<int, TimeSpan> read;
  std::vector<GltfAnimation> list;
  for (std::size_t a = 0; a < model.animations.size(); ++a) {
    const tinygltf::Animation& anim = model.animations[a];
    GltfAnimation g;
    g.name = anim.name.empty() ? "animation " + std::to_string(a) : anim.name;
    g.channels = anim.channels.size();
    g.samplers = anim.samplers.size();
    for (std::size_t c = 0; c < anim.channels.size(); ++c) {
      const tinygltf::AnimationChannel& ch = anim.channels[c];
      if (ch.target_path != "weights" || ch.target_node < 0) continue;
      ++g.weightChannels;
      if (!g.unreadable.empty()) continue;
      const TimeSpan& span = SpanOf(model, anim.samplers[static_cast<std::size_t>(ch.sampler)].input, read);
      if (!span.unreadable.empty()) {
        g.unreadable = "channel " + std::to_string(c) + "'s times, " + span.unreadable;
        continue;
      }
      g.start = g.keys ? std::min(g.start, span.least) : span.least;
      g.end = g.keys ? std::max(g.end, span.greatest) : span.greatest;
      g.keys = std::max(g.keys, span.keys);
    }
    list.push_back(std::move(g));
  }
  return list;
}
