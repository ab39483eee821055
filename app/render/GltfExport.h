// Exporting nodes' morphs over a frame range as one glTF 2.0 file: a node and
// mesh per scene node, with its morph as targets and a weights animation.
#pragma once
#include <string>
#include <vector>

#include "app/scene/Scene.h"

// channels: one morph target per filled target slot of the channels in use and
// their weights sampled at every frame, LINEAR; exact for relative morphs whose
// masks, target counts and targets hold over the range. baked: one target per
// frame (the rendered mesh's delta from the base) and a STEP animation turning on
// one per frame; always exact. automatic: channels where that is exact, else baked.
enum class GltfMode { kAutomatic, kChannels, kBaked };

// Channels mode's weights. unit: every weight in 0..1, as players that hold
// morph weights to that range (Blender's shape keys) need: a target whose
// weight passes 1 is written scaled by a power of two, and one whose weight goes
// below 0 gets a negated copy for that part; the morph is the same to the last
// bit. free: one target per slot and its weights as they are.
enum class GltfWeights { kUnit, kFree };

// The most frames one export takes, and the most a baked export of a node takes:
// frames, and bytes of its targets (12 a vertex a frame).
constexpr int kMaxGltfFrames = 100000;
constexpr int kMaxBakedFrames = 10000;
constexpr double kMaxBakedBytes = 4.0 * (1 << 30);

// Exports nodes over frames first..last (at the current ticks per frame) to path
// (.glb, or .gltf with its .bin). notes gets one line per node saying which mode
// it was exported in and, when baked though not asked, why. Fails, writing
// nothing, when a frame of the range is no time, a node cannot be evaluated or
// mode is kChannels for a node whose morph it cannot carry exactly (error gives
// the reason).
bool ExportGltf(const Scene& scene, const std::vector<SceneNode*>& nodes, int first, int last, GltfMode mode,
                const std::string& path, std::vector<std::string>& notes, std::string& error,
                GltfWeights weights = GltfWeights::kUnit);

// "channels", "baked" or "automatic" (empty); false for any other word.
bool ParseGltfMode(const std::string& word, GltfMode& mode);
// "unit" (empty) or "free"; false for any other word.
bool ParseGltfWeights(const std::string& word, GltfWeights& weights);
