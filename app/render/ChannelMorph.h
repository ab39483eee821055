// A node's Blendcraft morph read as morph targets with weights: one target per
// filled slot of every channel in use, its delta from the base with the
// channel's vertex mask and alignment offset in it, and per frame the weight of
// each target, so that in relative mode the base plus the weighted deltas is the
// channel's result. Where that cannot be exact the reading says why.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/io/LargeArray.h"
#include "app/scene/SceneNode.h"

class Scene;

// A channel's target point as an affine combination: input times the input
// vertex plus slot[i] times target slot i, for the Progression and Smoothing of
// one time. It follows the channel's progression curve (a Bezier spline from the
// input vertex through the window of targets around Progression), whose
// coefficients depend on Progression, Smoothing and the target count alone. An
// empty slot inside the window stands for the input vertex.
struct ProgressionCoefficients {
  double input = 1.0;
  std::array<double, 25> slot{};
};
ProgressionCoefficients ProgressionCoefficientsOf(float progression, float smoothing, int targetCount,
                                                  const std::array<bool, 25>& filled);

struct ChannelMorphTarget {
  std::string name;  // "CHANNEL NAME/TARGET NAME"
  int channel = 0;
  int slot = 0;
  LargeArray<Point3> deltas;  // one per base vertex
};

struct ChannelMorph {
  Mesh base;  // the mesh the modifier is given
  std::vector<ChannelMorphTarget> targets;
  std::vector<std::vector<float>> weights;  // per frame of the range, per target
};

// Reads the morph of node over frames first..last (at the current ticks per
// frame); targets are named after the scene's nodes that hold them. False with why set when the node's morph is not this sum of weighted
// deltas (absolute mode, masks or target counts that change, other modifiers,
// animated targets, ...); false with error set when the node cannot be read.
bool ReadChannelMorph(const Scene& scene, SceneNode* node, int first, int last, ChannelMorph& morph, std::string& why,
                      std::string& error);
