// The blend over blocks of vertices that stay in cache: each block is walked once
// per small group of channels, a group of V::W vertices at a time. Every float lane
// runs the plain per-vertex arithmetic of its vertex and component in channel
// order, so the result has the bits of the scalar form.
#pragma once
#include <cstdint>
#include <cstring>
#include "eval/kernel/BlendKernel.h"
#include "eval/kernel/VectorGroup.h"

namespace blend_blocks {

using vector_group::kGroupFloats;

// Vertices per block: the block's running sums, divisors and weight sums stay in
// the second-level cache while the shapes stream through.
constexpr int kBlockVertices = 2048;
static_assert(kBlockVertices % 64 == 0, "blocks start on a selection word");
// Most channels added to a group of running sums between its load and its store.
constexpr int kChannelGroup = 8;

// A weight spread over a group's lanes for the last selection bits asked for:
// selections come in runs of equal groups, so it is mostly reused as it is.
template <class V>
struct LaneWeights {
  typename V::F value;
  unsigned bits;
  typename V::F lanes[3];

  void Reset(float w) {
    value = V::Set1(w);
    bits = 0;
    for (int j = 0; j < 3; ++j) lanes[j] = V::Zero();
  }
  // w where the lane's vertex has its bit set, else 0.
  const typename V::F* For(unsigned groupBits) {
    if (groupBits != bits) {
      bits = groupBits;
      for (int j = 0; j < 3; ++j) lanes[j] = V::And(V::BitMask(groupBits, j), value);
    }
    return lanes;
  }
};

// What the block walk needs of one channel, made once per blend.
template <class V>
struct ChannelPlan {
  const float* positions;
  int count;
  const unsigned char* selection;  // the selection words as bytes, low bits first
  int selectionBits;
  LaneWeights<V> weight;   // pct / 100
  LaneWeights<V> clamped;  // the weight as it enters the absolute weight sum
  int hasOffset;
  typename V::F offset[3];  // alignment offset O - S[k], in the group's xyz order
  // For the current block: the shape holds every vertex of it, and the weights of
  // every group when all groups have the same selection bits (else null).
  bool blockInShape;
  const typename V::F* blockWeights;
  const typename V::F* blockClamped;
  // Its dividends T * w are zero or finite of at least 2^-80 in magnitude: bounded
  // positions and a weight of 0 or from 2^-19 to 2^19.
  bool boundedDividends;
};

template <class V>
static void MakePlan(const BlendInput& in, ChannelPlan<V>* plan) {
  static_assert(8 % V::W == 0, "a group's selection bits must lie within one byte");
  for (int c = 0; c < in.channelCount; ++c) {
    const BlendChannel& ch = in.channels[c];
    ChannelPlan<V>& p = plan[c];
    p.positions = ch.positions;
    p.count = ch.count;
    p.selection = reinterpret_cast<const unsigned char*>(ch.selection);
    p.selectionBits = ch.selectionBits;
    const float w = ch.pct / 100.0f;
    p.weight.Reset(w);
    p.clamped.Reset(w <= 1.0f ? w : 1.0f);
    const float size = w < 0.0f ? -w : w;
    p.boundedDividends = ch.bounded && (size == 0.0f || (size >= 0x1p-19f && size <= 0x1p19f));
    const int k = in.alignVertex;
    p.hasOffset = in.align && k >= 0 && k < ch.count;
    if (p.hasOffset) {
      const float* s = ch.positions + 3 * k;
      const float a[3] = {in.origin[0] - s[0], in.origin[1] - s[1], in.origin[2] - s[2]};
      vector_group::Pattern<V>(a, p.offset);
    }
  }
}

// Selection bits of the group starting at vertex v (a multiple of V::W, which
// divides 8, so the group lies within one byte of the little-endian words); bits at
// or past the selection's size are clear.
template <class V>
static unsigned GroupBits(const ChannelPlan<V>& p, int v) {
  const int left = p.selectionBits - v;
  if (left <= 0) return 0;
  const unsigned all = (1u << V::W) - 1;
  const unsigned bits = (static_cast<unsigned>(p.selection[v >> 3]) >> (v & 7)) & all;
  return left >= V::W ? bits : bits & ((1u << left) - 1);
}

// Target points of the group at vertex v: the shape's positions where it has the
// vertex, zero where it lacks it. Answers whether some lane lacks it, with the
// lanes that have it in mask.
template <class V>
static bool GroupTargets(const ChannelPlan<V>& p, int v, typename V::F* s, typename V::F* mask) {
  const int avail = 3 * (p.count - v);
  if (avail >= kGroupFloats<V>) {
    vector_group::LoadGroup<V>(p.positions + 3 * v, avail, s);
    return false;
  }
  vector_group::LoadGroup<V>(avail > 0 ? p.positions + 3 * v : nullptr, avail, s);
  vector_group::LanesBelow<V>(avail, mask);
  return true;
}

// Readies a channel for the block of groups * V::W vertices from v0 (a multiple of 64).
template <class V>
static void StartBlock(ChannelPlan<V>& p, int v0, int groups) {
  const int span = groups * V::W;
  p.blockInShape = p.count - v0 >= span;
  p.blockWeights = nullptr;
  p.blockClamped = nullptr;
  if (p.selectionBits - v0 < span) return;
  // Equal groups: every word of the block repeats the first group's bits.
  const unsigned bits = GroupBits<V>(p, v0);
  std::uint64_t repeated = 0;
  for (int i = 0; i < 64; i += V::W) repeated |= std::uint64_t{bits} << i;
  const int words = (span + 63) / 64;
  for (int i = 0; i < words; ++i) {
    std::uint64_t w;
    std::memcpy(&w, p.selection + (v0 / 64 + i) * 8, sizeof w);
    const int used = span - 64 * i < 64 ? span - 64 * i : 64;
    const std::uint64_t mask = used == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << used) - 1;
    if ((w & mask) != (repeated & mask)) return;
  }
  p.blockWeights = p.weight.For(bits);
  p.blockClamped = p.clamped.For(bits);
}

// Target points of a group in a block that lies wholly in the shape.
template <class V>
static bool BlockTargets(const ChannelPlan<V>& p, int v, typename V::F* s, typename V::F* mask) {
  if (p.blockInShape) {
    for (int j = 0; j < 3; ++j) s[j] = V::Load(p.positions + 3 * v + j * V::W);
    return false;
  }
  return GroupTargets<V>(p, v, s, mask);
}

template <class V>
static const typename V::F* BlockWeights(ChannelPlan<V>& p, int v) {
  return p.blockWeights ? p.blockWeights : p.weight.For(GroupBits<V>(p, v));
}

// One channel's step on a group's running sums p, relative: P = P + D * w with
// D = S - B (zero where the shape lacks the vertex) plus the alignment offset.
template <class V>
static void RelativeStep(ChannelPlan<V>& ch, int v, const typename V::F* b, typename V::F* p) {
  using F = typename V::F;
  F s[3], mask[3];
  const bool partial = BlockTargets<V>(ch, v, s, mask);
  const F* w = BlockWeights<V>(ch, v);
  for (int j = 0; j < 3; ++j) {
    F d = V::Sub(s[j], b[j]);
    if (partial) d = V::And(d, mask[j]);
    if (ch.hasOffset) d = V::Add(d, ch.offset[j]);
    p[j] = V::Add(p[j], V::Mul(d, w[j]));
  }
}

// The steps of a channel whose shape holds the whole block, whose selection
// repeats and which has no offset.
template <class V>
static void PlainRelativeStep(const ChannelPlan<V>& ch, int v, const typename V::F* b, typename V::F* p) {
  const float* s = ch.positions + 3 * v;
  for (int j = 0; j < 3; ++j) p[j] = V::Add(p[j], V::Mul(V::Sub(V::Load(s + j * V::W), b[j]), ch.blockWeights[j]));
}

template <class V>
static void PlainAbsoluteStep(const ChannelPlan<V>& ch, int v, const typename V::F* d, bool unitDivisor,
                              typename V::F* p) {
  const float* t = ch.positions + 3 * v;
  for (int j = 0; j < 3; ++j) {
    const typename V::F x = V::Mul(V::Load(t + j * V::W), ch.blockWeights[j]);
    p[j] = V::Add(p[j], unitDivisor ? x : V::Div(x, d[j]));
  }
}

// Absolute: P = P + (T * w) / d with T the target point (zero where the shape
// lacks the vertex) plus the alignment offset. unitDivisor: every lane's d is 1,
// and a product (never a signalling NaN) divided by 1 is that product, bit for bit.
template <class V>
static void AbsoluteStep(ChannelPlan<V>& ch, int v, const typename V::F* d, bool unitDivisor, typename V::F* p) {
  using F = typename V::F;
  F t[3], mask[3];
  const bool partial = BlockTargets<V>(ch, v, t, mask);
  const F* w = BlockWeights<V>(ch, v);
  for (int j = 0; j < 3; ++j) {
    F x = partial ? V::And(t[j], mask[j]) : t[j];
    if (ch.hasOffset) x = V::Add(x, ch.offset[j]);
    x = V::Mul(x, w[j]);
    p[j] = V::Add(p[j], unitDivisor ? x : V::Div(x, d[j]));
  }
}

// Absolute weight sum s of a group: the selected channels' weights in channel
// order, each clamped to 1.
template <class V>
static void WeightSum(const BlendInput& in, ChannelPlan<V>* plan, int v, typename V::F* sum) {
  using F = typename V::F;
  for (int j = 0; j < 3; ++j) sum[j] = V::Zero();
  for (int c = 0; c < in.channelCount; ++c) {
    ChannelPlan<V>& ch = plan[c];
    const F* w = ch.blockClamped ? ch.blockClamped : ch.clamped.For(GroupBits<V>(ch, v));
    for (int j = 0; j < 3; ++j) sum[j] = V::Add(sum[j], w[j]);
  }
}

// Absolute start of a group from its weight sum: below 1 P = B * (1 - s) and
// d = 1, else P = 0 and d = s.
template <class V>
static void AbsoluteStart(const typename V::F* b, const typename V::F* sum, typename V::F* d, typename V::F* p) {
  using F = typename V::F;
  const F one = V::Set1(1.0f);
  for (int j = 0; j < 3; ++j) {
    const F below = V::CmpLt(sum[j], one);
    p[j] = V::Select(below, V::Mul(b[j], V::Sub(one, sum[j])), V::Zero());
    d[j] = V::Select(below, one, sum[j]);
  }
}

// Scratch of one block between the passes of its channel groups.
struct BlockScratch {
  alignas(32) float sums[3 * kBlockVertices];     // running sums P
  alignas(32) float divisors[3 * kBlockVertices]; // absolute: d
  alignas(32) float weights[3 * kBlockVertices];  // absolute: s
};

// The end of the pass that starts at channel c0: the fewest passes of at most
// kChannelGroup channels, the channels spread evenly over them (fewer shapes
// streaming side by side read faster).
static inline int PassEnd(int c0, int channelCount) {
  const int passes = (channelCount + kChannelGroup - 1) / kChannelGroup;
  const int perPass = passes > 0 ? (channelCount + passes - 1) / passes : 0;
  return c0 + perPass < channelCount ? c0 + perPass : channelCount;
}

// Channels that hold the whole block, repeat their selection and have no offset
// take the step without any of the checks.
template <class V>
static bool PlainChannels(const ChannelPlan<V>* plan, int c0, int c1) {
  for (int c = c0; c < c1; ++c) {
    if (!plan[c].blockInShape || !plan[c].blockWeights || plan[c].hasOffset) return false;
  }
  return true;
}

// Where every channel repeats its selection bits in every group of a block, one
// weight sum and divisor per lane serve the whole block, held in registers: the
// input vertices are read only where the sums start from them (some lane's sum
// below 1 but not 0) or end on them (some lane's sum exactly 0; what those lanes
// add up is replaced, so they may start anywhere).
template <class V>
struct SharedSums {
  typename V::F sum[3], divisor[3];
  typename V::F keep[3];     // the lanes whose sum is 0
  typename V::F reciprocal;  // 1 / divisor[0], where quotients may be corrected
  bool corrected = false;    // quotients may be corrected: every lane's sum is 1 or more, or 0
  bool unit = true;          // every lane's divisor is 1
  bool fromInput = false;    // some lane's sum is below 1 and not 0
  bool keepsInput = false;   // some lane's sum is 0
};

// The steps of plain channels with bounded dividends where every lane's sum is 1
// or more or exactly 0: the first vector of each group by corrected quotients,
// the other two divided, so the divider and the multipliers share the work. Where
// the sum is 1 or more the running sums start at +0 and never become -0, so the
// +0 that a corrected quotient gives for either zero adds the same bits as the
// division's zero; a lane whose sum is 0 ends on its input vertex.
template <class V>
static void CorrectedSteps(const ChannelPlan<V>* plan, int c0, int c1, int v, const typename V::F* divisor,
                           typename V::F reciprocal, typename V::F* p) {
  using F = typename V::F;
  for (int c = c0; c < c1; ++c) {
    const float* t = plan[c].positions + 3 * v;
    const F* w = plan[c].blockWeights;
    p[0] = V::Add(p[0], V::CorrectedQuotient(V::Mul(V::Load(t), w[0]), divisor[0], reciprocal));
    for (int j = 1; j < 3; ++j) p[j] = V::Add(p[j], V::Div(V::Mul(V::Load(t + j * V::W), w[j]), divisor[j]));
  }
}

template <class V, bool Unit, bool Plain, bool Corrected = false>
static void SharedSumsPass(ChannelPlan<V>* plan, int c0, int c1, bool first, bool last, int v0, const float* base,
                           int floats, int groups, const SharedSums<V>& shared, float* sums, float* dest) {
  using F = typename V::F;
  for (int g = 0; g < groups; ++g) {
    const int v = v0 + g * V::W;
    const int at = g * kGroupFloats<V>;
    F p[3];
    if (!first) {
      vector_group::LoadGroup<V>(sums + at, kGroupFloats<V>, p);
    } else if (shared.fromInput) {
      F b[3], d[3];
      vector_group::LoadGroup<V>(base + at, floats - at, b);
      AbsoluteStart<V>(b, shared.sum, d, p);
    } else {
      for (int j = 0; j < 3; ++j) p[j] = V::Zero();
    }
    if constexpr (Corrected) {
      CorrectedSteps<V>(plan, c0, c1, v, shared.divisor, shared.reciprocal, p);
    } else {
      for (int c = c0; c < c1; ++c) {
        if constexpr (Plain) {
          PlainAbsoluteStep<V>(plan[c], v, shared.divisor, Unit, p);
        } else {
          AbsoluteStep<V>(plan[c], v, shared.divisor, Unit, p);
        }
      }
    }
    if (!last) {
      vector_group::StoreGroup<V>(sums + at, kGroupFloats<V>, p);
      continue;
    }
    // A weight sum of exactly 0 keeps the input vertex.
    if (shared.keepsInput) {
      F b[3];
      vector_group::LoadGroup<V>(base + at, floats - at, b);
      for (int j = 0; j < 3; ++j) p[j] = V::Select(shared.keep[j], b[j], p[j]);
    }
    vector_group::StoreGroup<V>(dest + at, floats - at, p);
  }
}

// The absolute blend of a block whose channels all repeat their selection bits.
template <class V>
static void SharedSumsBlock(const BlendInput& in, ChannelPlan<V>* plan, int v0, int nv, float* sums, float* dest) {
  using F = typename V::F;
  const int groups = (nv + V::W - 1) / V::W;
  const float* base = in.base + 3 * v0;
  const int floats = 3 * nv;
  SharedSums<V> shared;
  WeightSum<V>(in, plan, v0, shared.sum);
  const F one = V::Set1(1.0f);
  for (int j = 0; j < 3; ++j) {
    const F below = V::CmpLt(shared.sum[j], one);
    shared.keep[j] = V::CmpEq(shared.sum[j], V::Zero());
    shared.divisor[j] = V::Select(below, one, shared.sum[j]);
    shared.unit = shared.unit && V::AllSet(V::CmpEq(shared.divisor[j], one));
    shared.fromInput = shared.fromInput || (V::Lanes(below) & ~V::Lanes(shared.keep[j])) != 0;
    shared.keepsInput = shared.keepsInput || V::Lanes(shared.keep[j]) != 0;
  }
  if constexpr (V::kCorrectedQuotients) {
    shared.corrected = !shared.unit && !shared.fromInput;
    if (shared.corrected) shared.reciprocal = V::Invert(shared.divisor[0]);
  }
  int c0 = 0;
  do {
    const int c1 = PassEnd(c0, in.channelCount);
    const bool plain = PlainChannels<V>(plan, c0, c1);
    auto pass = shared.unit ? (plain ? SharedSumsPass<V, true, true> : SharedSumsPass<V, true, false>)
                            : (plain ? SharedSumsPass<V, false, true> : SharedSumsPass<V, false, false>);
    if constexpr (V::kCorrectedQuotients) {
      bool bounded = shared.corrected && plain;
      for (int c = c0; c < c1 && bounded; ++c) bounded = plan[c].boundedDividends;
      if (bounded) pass = SharedSumsPass<V, false, true, true>;
    }
    pass(plan, c0, c1, c0 == 0, c1 == in.channelCount, v0, base, floats, groups, shared, sums, dest);
    c0 = c1;
  } while (c0 < in.channelCount);
}

// One block of nv vertices from v0: each channel group is one pass over the
// block's groups of V::W vertices, the first starting the sums from the input
// vertices, the last finishing them into dest (3 * nv floats). Absolute blocks
// whose channels all repeat their selection share one weight sum per lane; the
// others keep a weight sum and divisor per group between passes.
template <class V, bool Relative>
static void BlendBlock(const BlendInput& in, ChannelPlan<V>* plan, int v0, int nv, BlockScratch& scratch,
                       float* dest) {
  using F = typename V::F;
  const int groups = (nv + V::W - 1) / V::W;
  const float* base = in.base + 3 * v0;
  const int floats = 3 * nv;
  bool sameSelection = true;
  for (int c = 0; c < in.channelCount; ++c) {
    StartBlock<V>(plan[c], v0, groups);
    sameSelection = sameSelection && plan[c].blockClamped;
  }
  if (!Relative && sameSelection) {
    SharedSumsBlock<V>(in, plan, v0, nv, scratch.sums, dest);
    return;
  }
  int c0 = 0;
  do {
    const int c1 = PassEnd(c0, in.channelCount);
    const bool first = c0 == 0;
    const bool last = c1 == in.channelCount;
    const bool plainGroup = PlainChannels<V>(plan, c0, c1);
    for (int g = 0; g < groups; ++g) {
      const int v = v0 + g * V::W;
      const int at = g * kGroupFloats<V>;
      // Zeroed lane by lane in registers: an aggregate zeroing here would go
      // through memory once per group.
      F b[3], p[3], d[3], s[3];
      for (int j = 0; j < 3; ++j) d[j] = s[j] = V::Zero();
      vector_group::LoadGroup<V>(base + at, floats - at, b);
      if (first) {
        if constexpr (Relative) {
          for (int j = 0; j < 3; ++j) p[j] = b[j];
        } else {
          WeightSum<V>(in, plan, v, s);
          AbsoluteStart<V>(b, s, d, p);
        }
      } else {
        vector_group::LoadGroup<V>(scratch.sums + at, kGroupFloats<V>, p);
        if constexpr (!Relative) {
          vector_group::LoadGroup<V>(scratch.divisors + at, kGroupFloats<V>, d);
          if (last) vector_group::LoadGroup<V>(scratch.weights + at, kGroupFloats<V>, s);
        }
      }
      if constexpr (Relative) {
        if (plainGroup) {
          for (int c = c0; c < c1; ++c) PlainRelativeStep<V>(plan[c], v, b, p);
        } else {
          for (int c = c0; c < c1; ++c) RelativeStep<V>(plan[c], v, b, p);
        }
      } else {
        const F one = V::Set1(1.0f);
        const bool unitDivisor =
            V::AllSet(V::And(V::CmpEq(d[0], one), V::And(V::CmpEq(d[1], one), V::CmpEq(d[2], one))));
        if (plainGroup) {
          for (int c = c0; c < c1; ++c) PlainAbsoluteStep<V>(plan[c], v, d, unitDivisor, p);
        } else {
          for (int c = c0; c < c1; ++c) AbsoluteStep<V>(plan[c], v, d, unitDivisor, p);
        }
      }
      if (last) {
        // A weight sum of exactly 0 keeps the input vertex.
        if constexpr (!Relative) {
          for (int j = 0; j < 3; ++j) p[j] = V::Select(V::CmpEq(s[j], V::Zero()), b[j], p[j]);
        }
        vector_group::StoreGroup<V>(dest + at, floats - at, p);
      } else {
        vector_group::StoreGroup<V>(scratch.sums + at, kGroupFloats<V>, p);
        if (!Relative && first) {
          vector_group::StoreGroup<V>(scratch.divisors + at, kGroupFloats<V>, d);
          vector_group::StoreGroup<V>(scratch.weights + at, kGroupFloats<V>, s);
        }
      }
    }
    c0 = c1;
  } while (c0 < in.channelCount);
}

// Copies lane's vertices of a block's results to out.
static inline void WriteLane(const float* block, int v0, int nv, int lane, float* out) {
  const int first = (lane - v0 % 4 + 4) % 4;
  for (int i = first; i < nv; i += 4) std::memcpy(out + 3 * (v0 + i), block + 3 * i, 3 * sizeof(float));
}

// Stack use: the plan of 100 channels and one block's scratch, about 125 KB with AVX2.
template <class V>
static void Blend(const BlendInput& in, int lane, float* out) {
  ChannelPlan<V> plan[kBlendMaxChannels];
  MakePlan<V>(in, plan);
  BlockScratch scratch;
  for (int v0 = 0; v0 < in.vertexCount; v0 += kBlockVertices) {
    const int nv = in.vertexCount - v0 < kBlockVertices ? in.vertexCount - v0 : kBlockVertices;
    // The last pass reads each group's sums before it stores that group's result,
    // so for a lane the sums can take the block's results in place.
    float* dest = lane < 0 ? out + 3 * v0 : scratch.sums;
    if (in.relative) {
      BlendBlock<V, true>(in, plan, v0, nv, scratch, dest);
    } else {
      BlendBlock<V, false>(in, plan, v0, nv, scratch, dest);
    }
    if (lane >= 0) WriteLane(scratch.sums, v0, nv, lane, out);
  }
}

}  // namespace blend_blocks
