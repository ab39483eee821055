// Reading the Blendcraft modifier's channels as morph targets, through its stored
// layout: the main and channel parameter blocks and the target references.
#include "app/render/ChannelMorph.h"

#include <utility>

#include "app/render/Render.h"
#include "app/scene/BlendcraftLayout.h"
#include "app/scene/BlockValues.h"
#include "app/scene/Scene.h"
#include "eval/kernel/ChannelArithmetic.h"
#include "host/AnimState.h"
#include "host/Object.h"
#include "host/ParallelFor.h"
#include "host/ParamBlock.h"

namespace {

// Evaluates a node's base mesh and its modifier's target objects and reduces them to vertex deltas
// plus a weight per frame and target. ReadChannelMorph first rules out setups that one fixed set
// of deltas cannot express, then builds the targets channel by channel and fills the weights frame
// by frame. Masks and the alignment shift are worked into the deltas, so the weights carry only
// percentage and progression. ProgressionCoefficientsOf serves both passes: it spots a single
// target reached in full, and it shares a channel's percentage out among its slots.
bool AnySet(const BitArray& bits) { return bits.NumberSet() > 0; }

// The vertices a channel may move: the selection its shape carries when Morph
// Selected Vertices Only is on and something is selected, else every vertex.
BitArray MaskOf(const BitArray& shapeSelection, bool selectedOnly, int numVerts) {
  BitArray mask(numVerts);
  if (selectedOnly && AnySet(shapeSelection)) {
    for (int v = 0; v < numVerts && v < shapeSelection.GetSize(); ++v)
      if (shapeSelection[v]) mask.Set(v);
  } else {
    mask.SetAll();
  }
  return mask;
}

// Compares pointers, so the first node in scene order wins when several share obj; an empty result
// makes the caller fall back to a numbered name.
std::string NodeHolding(const Scene& scene, Object* obj) {
  for (SceneNode* n : scene.Nodes())
    if (n->GetObjectRef() == obj) return n->GetName();
  return {};
}

// Whether obj's mesh is the same at every frame; an editable mesh is.
bool SameOverRange(Object* obj, const Mesh& atFirst, int first, int last, const std::string& what, std::string& error,
                   bool& same) {
  same = true;
  if (dynamic_cast<TriObject*>(obj)) return true;
  // atFirst already stands for the first frame, so a range of one frame passes at once. A
  // difference is reported through same; a false return means that a mesh could not be evaluated.
  for (int frame = first + 1; frame <= last && same; ++frame) {
    Mesh m;
    if (!ObjectMeshAt(obj, frame * GetTicksPerFrame(), what, m, error)) return false;
    same = m.verts == atFirst.verts;
  }
  return true;
}

}  // namespace

ProgressionCoefficients ProgressionCoefficientsOf(float progression, float smoothing, int targetCount,
                                                  const std::array<bool, 25>& filled) {
  ProgressionCoefficients out;
  // With no first target the channel is inert whatever its later slots hold: the defaults leave
  // input at 1 and every slot at 0.
  if (!filled[0] || targetCount < 1) return out;
  // The window and the knots' weights as the module's target shape takes them.
  const TargetWindow window = TargetWindowOf(ClampedProgression(progression, targetCount), targetCount);
  double weights[kProgressionMaxWindow + 1] = {};
  ProgressionKnotWeights(window, smoothing, weights);
  // The exact 0.0 matters: ReadChannelMorph compares input with it to find the frames that show
  // the target alone.
  if (window.singleEnd) {
    out.input = 0.0;
    out.slot[0] = 1.0;
    return out;
  }
  // weights[0] belongs to the input vertex and weights[i + 1] to slot window.first + i. With first
  // 2 and count 3, slots 2, 3 and 4 take weights[1] to weights[3]; if slot 3 is empty, weights[2]
  // goes to input instead, which keeps the total unchanged.
  out.input = weights[0];
  for (int i = 0; i < window.count; ++i) {
    auto slot = static_cast<std::size_t>(window.first + i);
    // An empty slot inside the window stands for the input vertex.
    if (filled[slot]) {
      out.slot[slot] += weights[i + 1];
    } else {
      out.input += weights[i + 1];
    }
  }
  return out;
}

bool ReadChannelMorph(const Scene& scene, SceneNode* node, int first, int last, ChannelMorph& morph, std::string& why,
                      std::string& error) {
  namespace L = BlendcraftLayout;
  const int tpf = GetTicksPerFrame();
  const TimeValue t0 = first * tpf;
  const std::string nodeName = node->GetName();
  Object* baseObject = node->GetObjectRef();
  if (!baseObject) {
    error = "node " + nodeName + " has no object";
    return false;
  }
  // Filled locally and moved out only on success, so morph keeps its old contents on a false
  // return.
  ChannelMorph read;
  if (!ObjectMeshAt(baseObject, t0, "node " + nodeName, read.base, error)) return false;
  const int numVerts = read.base.getNumVerts();
  const std::size_t frames = static_cast<std::size_t>(last - first + 1);
  read.weights.assign(frames, {});
  bool same = true;
  if (!SameOverRange(baseObject, read.base, first, last, "node " + nodeName, error, same)) return false;
  if (!same) {
    why = "the base object of " + nodeName + " changes over the frames";
    return false;
  }
  if (node->NumModifiers() == 0) {
    morph = std::move(read);
    return true;
  }
  Modifier* mod = node->GetModifier(0);
  if (node->NumModifiers() > 1 || !mod || !(mod->ClassID() == L::kClassID)) {
    why = "the stack of " + nodeName + " holds more than the Blendcraft modifier";
    return false;
  }
  auto* mainBlock = dynamic_cast<IParamBlock*>(mod->GetReference(0));
  if (!mainBlock) {
    error = "the modifier of " + nodeName + " has no parameters";
    return false;
  }
  if (!IntAt(mainBlock, L::kRelative, 0)) {
    why = "the morph of " + nodeName + " is absolute";
    return false;
  }
  const int numChannels = IntAt(mainBlock, L::kNumChannels, t0);
  for (int frame = first; frame <= last; ++frame)
    if (IntAt(mainBlock, L::kNumChannels, frame * tpf) != numChannels) {
      why = "the number of channels in use changes over the frames";
      return false;
    }
  const BitArray& baseSel = read.base.vertSel;
  // Counting down and stopping at the first hit picks the highest selected vertex: of 3, 7 and 12
  // it is 12. It stays -1 with the option off or nothing selected, and then no shift is applied.
  int origin = -1;
  if (IntAt(mainBlock, L::kUseOrigin, 0))
    for (int v = numVerts - 1; v >= 0 && origin < 0; --v)
      if (baseSel[v]) origin = v;

  // Carries a channel from the target pass to the weight pass; block is borrowed from the
  // modifier.
  struct Channel {
    IParamBlock* block = nullptr;
    std::array<bool, 25> filled{};
    int count = 0;
    std::array<int, 25> target{};  // index into read.targets, or -1
  };
  std::vector<Channel> channels;
  for (int c = 0; c < numChannels && c < L::kChannels; ++c) {
    Channel ch;
    ch.block = dynamic_cast<IParamBlock*>(mod->GetReference(L::kFirstChannelRef + c));
    if (!ch.block) continue;
    // 0 is a valid target index, so unused slots need -1 to be passed over when the weights are
    // set.
    ch.target.fill(-1);
    std::string channelName = ch.block->GetParamNameOf(L::kPercent).str();
    if (channelName.empty()) channelName = "Channel " + std::to_string(c + 1);
    ch.count = IntAt(ch.block, L::kTargetCount, t0);
    for (int frame = first; frame <= last; ++frame)
      if (IntAt(ch.block, L::kTargetCount, frame * tpf) != ch.count) {
        why = "the target count of channel " + std::to_string(c + 1) + " changes over the frames";
        return false;
      }
    for (int i = 0; i < L::kTargetsPerChannel; ++i)
      ch.filled[static_cast<std::size_t>(i)] =
          dynamic_cast<Object*>(mod->GetReference(L::kFirstTargetRef + c * L::kTargetsPerChannel + i)) != nullptr;
    if (ch.filled[0] && ch.count < 1) {
      why = "channel " + std::to_string(c + 1) + " holds a target but a target count of 0";
      return false;
    }
    const bool selectedOnly = IntAt(ch.block, L::kSelectedOnly, 0) != 0;
    const BitArray baseMask = MaskOf(baseSel, selectedOnly, numVerts);
    // A single target at Progression 100 is the target's own mesh, and its own
    // selection makes the mask; below 100 the base's does.
    int atEnd = 0;
    // Counts the frames where the lone target fully replaces the input vertex. An empty first slot
    // yields input 1 and so counts none.
    if (ch.count == 1)
      for (int frame = first; frame <= last; ++frame)
        if (ProgressionCoefficientsOf(FloatAt(ch.block, L::kProgression, frame * tpf), 0.0f, 1, ch.filled).input == 0.0) ++atEnd;
    // Filled slots at or past the count are ignored, and an empty first slot gives no targets, in
    // step with ProgressionCoefficientsOf.
    for (int i = 0; ch.filled[0] && i < ch.count && i < L::kTargetsPerChannel; ++i) {
      auto* obj = dynamic_cast<Object*>(mod->GetReference(L::kFirstTargetRef + c * L::kTargetsPerChannel + i));
      if (!obj) continue;
      std::string targetName = NodeHolding(scene, obj);
      if (targetName.empty()) targetName = "Target " + std::to_string(i + 1);
      const std::string what = "target " + targetName + " of channel " + std::to_string(c + 1);
      Mesh target;
      if (!ObjectMeshAt(obj, t0, what, target, error)) return false;
      // Deltas pair vertices by index, so the two counts have to agree.
      if (target.getNumVerts() != numVerts) {
        why = what + " has " + std::to_string(target.getNumVerts()) + " vertices, the base " + std::to_string(numVerts);
        return false;
      }
      if (!SameOverRange(obj, target, first, last, what, error, same)) return false;
      if (!same) {
        why = what + " changes over the frames";
        return false;
      }
      BitArray mask = baseMask;
      // Over 11 frames, atEnd 0 keeps the base's mask and 11 takes the target's own. Anything
      // between needs both masks equal, because one set of deltas cannot change its mask midway.
      if (atEnd > 0) {
        BitArray own = MaskOf(target.vertSel, selectedOnly, numVerts);
        if (atEnd < last - first + 1 && !(own == baseMask)) {
          why = "channel " + std::to_string(c + 1) +
                " reaches its single target at Progression 100, whose own selection then applies, only at some frames";
          return false;
        }
        mask = own;
      }
      ChannelMorphTarget out;
      out.name = channelName + "/" + targetName;
      out.channel = c;
      out.slot = i;
      out.deltas.resize(static_cast<std::size_t>(numVerts));
      // Read through const views: a write access would copy the shared vertices.
      const Point3* to = std::as_const(target.verts).data();
      const Point3* from = std::as_const(read.base.verts).data();
      Point3 shift(0, 0, 0);
      // Takes out the target's offset at the origin vertex: with x going from 2 to 5 there,
      // shift.x is 3, and a vertex going from 1 to 6 gets 2 instead of 5.
      if (origin >= 0) shift = to[origin] - from[origin];
      Point3* deltas = out.deltas.data();
      // Each range writes only its own elements of deltas, so the threads need no lock.
      ParallelFor(numVerts, 16384, [&](int begin, int end) {
        for (int v = begin; v < end; ++v) deltas[v] = mask[v] ? (to[v] - from[v]) - shift : Point3(0, 0, 0);
      });
      // Must come before the push_back, while the size still equals the index the new target will
      // get.
      ch.target[static_cast<std::size_t>(i)] = static_cast<int>(read.targets.size());
      read.targets.push_back(std::move(out));
    }
    channels.push_back(ch);
  }
  // Runs after the channel pass because each row is sized by the final number of targets.
  for (std::size_t f = 0; f < frames; ++f) {
    TimeValue t = (first + static_cast<int>(f)) * tpf;
    std::vector<float>& w = read.weights[f];
    w.assign(read.targets.size(), 0.0f);
    const int override = IntAt(mainBlock, L::kOverrideLimits, t) != 0;
    for (const Channel& ch : channels) {
      const float percent = LimitedPercent(FloatAt(ch.block, L::kPercent, t), FloatAt(ch.block, L::kMin, 0),
                                           FloatAt(ch.block, L::kMax, 0), override);
      ProgressionCoefficients k = ProgressionCoefficientsOf(FloatAt(ch.block, L::kProgression, t),
                                                            FloatAt(ch.block, L::kSmoothing, t), ch.count, ch.filled);
      // At 50 percent and a slot coefficient of 0.5 the weight is 0.25. The input coefficient
      // needs no weight, since the input vertex has a delta of zero.
      for (std::size_t i = 0; i < ch.target.size(); ++i)
        if (ch.target[i] >= 0)
          w[static_cast<std::size_t>(ch.target[i])] = static_cast<float>(static_cast<double>(percent) / 100.0 * k.slot[i]);
    }
  }
  morph = std::move(read);
  return true;
}
