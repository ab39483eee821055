// ListAnimations (GltfAnimations.h): names, channel and sampler counts, and the
// span of the morph weights each animation keys.
#include "app/meshio/GltfAnimations.h"

#include <algorithm>

#include "app/meshio/GltfAccessors.h"

std::vector<GltfAnimation> ListAnimations(const tinygltf::Model& model) {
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
      std::vector<float> times;
      const tinygltf::AnimationSampler& s = anim.samplers[static_cast<std::size_t>(ch.sampler)];
      GltfAccessors accessors(model, g.unreadable);
      if (!g.unreadable.empty() || !accessors.Floats(s.input, 1, times, "channel " + std::to_string(c) + "'s times")) continue;
      // The times an import reads must rise; those of nodes it does not read
      // need not, so the span is their least and greatest.
      auto [first, last] = std::minmax_element(times.begin(), times.end());
      g.start = g.keys ? std::min(g.start, *first) : *first;
      g.end = g.keys ? std::max(g.end, *last) : *last;
      g.keys = std::max(g.keys, times.size());
    }
    list.push_back(std::move(g));
  }
  return list;
}
