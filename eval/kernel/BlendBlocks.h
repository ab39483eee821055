// The blend over blocks of vertices that stay in cache: each block is walked once
// per small group of channels, a group of V::W vertices at a time. Every float lane
// runs the plain per-vertex arithmetic of its vertex and component in channel
// order, so the result has the bits of the scalar form.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include "eval/kernel/BlendKernel.h"
#include "eval/kernel/KernelCache.h"
#include "eval/kernel/VectorGroup.h"

namespace blend_blocks {

using vector_group::kGroupFloats;

// Vertices per block: the block's running sums, divisors and weight sums stay in
// the second-level cache while the shapes stream through.
constexpr int kBlockVertices = kBlendBlockVertices;
static_assert(kBlockVertices % kBlendRangeVertices == 0 && kBlendRangeVertices % 64 == 0,
              "blocks start on a selection word");
// Most channels added to a group of running sums between its load and its store,
// when the shapes come from memory: more streams side by side than the memory
// system follows would read slower.
constexpr int kChannelGroup = 8;
// The same when every shape, the input and the output fit in half the last-level
// cache: there more channels a pass keep the sums in registers longer.
constexpr int kCachedChannelGroup = 12;
// How far ahead of its reads a plain pass asks for its shapes' positions, 1 KB:
// the processor's own prefetchers stop at each 4 KB page, so with several shapes
// side by side each page's first lines would wait on memory.
constexpr int kPrefetchFloats = 256;
constexpr int kLineFloats = 16;  // floats in a 64-byte cache line
constexpr int kMaxPassChannels = kCachedChannelGroup > kChannelGroup ? kCachedChannelGroup : kChannelGroup;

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
  static_assert(8 % V::W == 0 || V::W == 16, "a group's selection bits must lie within one byte or two whole ones");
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
// divides 8 or is 16, so the group lies within one byte, or two whole bytes, of the
// little-endian words); bits at or past the selection's size are clear.
template <class V>
static unsigned GroupBits(const ChannelPlan<V>& p, int v) {
  const int left = p.selectionBits - v;
  if (left <= 0) return 0;
  const unsigned all = (1u << V::W) - 1;
  unsigned bits = static_cast<unsigned>(p.selection[v >> 3]) >> (v & 7);
  if constexpr (V::W == 16) bits |= static_cast<unsigned>(p.selection[(v >> 3) + 1]) << 8;
  bits &= all;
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
// group channels, the channels spread evenly over them (fewer shapes streaming
// side by side read faster).
static inline int PassEnd(int c0, int channelCount, int group) {
  const int passes = (channelCount + group - 1) / group;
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

// The groups g0 .. groups - 1 of a pass over a block with shared sums.
template <class V, bool Unit, bool Plain, bool Corrected = false>
static void SharedSumsPass(ChannelPlan<V>* plan, int c0, int c1, bool first, bool last, int v0, const float* base,
                           int floats, int g0, int groups, const SharedSums<V>& shared, float* sums, float* dest) {
  using F = typename V::F;
  for (int g = g0; g < groups; ++g) {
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

// How the quotients of a pass with shared sums are taken: every divisor is 1, so
// the product is the quotient; divided; or as in CorrectedSteps.
enum class Quotients { Unit, Divided, Corrected };

// Side groups from float at of an absolute pass of N plain channels with shared
// sums, as SharedSumsPass takes them.
template <class V, bool First, bool Last, Quotients Q, int N, int Side>
__attribute__((always_inline)) inline void PlainAbsoluteGroups(const float* const* positions,
                                                               const typename V::F (*weights)[3], int at,
                                                               const float* base, const SharedSums<V>& shared,
                                                               float* sums, float* dest) {
  using F = typename V::F;
  constexpr int kVectors = 3 * Side;
  F p[kVectors];
  if constexpr (!First) {
    for (int j = 0; j < kVectors; ++j) p[j] = V::Load(sums + at + j * V::W);
  } else {
    for (int j = 0; j < kVectors; ++j) p[j] = V::Zero();
    if (shared.fromInput) {
      for (int i = 0; i < Side; ++i) {
        F b[3], d[3];
        for (int j = 0; j < 3; ++j) b[j] = V::Load(base + at + (3 * i + j) * V::W);
        AbsoluteStart<V>(b, shared.sum, d, p + 3 * i);
      }
    }
  }
  for (int k = 0; k < N; ++k) {
    const float* t = positions[k] + at;
    for (int e = 0; e < kVectors * V::W; e += kLineFloats) __builtin_prefetch(t + kPrefetchFloats + e);
    for (int j = 0; j < kVectors; ++j) {
      const F x = V::Mul(V::Load(t + j * V::W), weights[k][j % 3]);
      if constexpr (Q == Quotients::Unit) {
        p[j] = V::Add(p[j], x);
      } else if constexpr (Q == Quotients::Corrected) {
        p[j] = V::Add(p[j], j % 3 == 0 ? V::CorrectedQuotient(x, shared.divisor[0], shared.reciprocal)
                                       : V::Div(x, shared.divisor[j % 3]));
      } else {
        p[j] = V::Add(p[j], V::Div(x, shared.divisor[j % 3]));
      }
    }
  }
  if constexpr (Last) {
    // A weight sum of exactly 0 keeps the input vertex.
    if (shared.keepsInput) {
      for (int j = 0; j < kVectors; ++j) p[j] = V::Select(shared.keep[j % 3], V::Load(base + at + j * V::W), p[j]);
    }
  }
  float* to = (Last ? dest : sums) + at;
  for (int j = 0; j < kVectors; ++j) V::Store(to + j * V::W, p[j]);
}

// An absolute pass of N plain channels over a block's full groups with shared
// sums, on its own for the reasons of PlainRelativePass.
template <class V, bool First, bool Last, Quotients Q, int N>
__attribute__((noinline)) static void PlainAbsolutePass(const ChannelPlan<V>* plan, int v0, const float* base,
                                                        int fullGroups, const SharedSums<V>& shared, float* sums,
                                                        float* dest) {
  using F = typename V::F;
  const float* positions[N];
  F weights[N][3];
  for (int k = 0; k < N; ++k) {
    positions[k] = plan[k].positions + 3 * v0;
    for (int j = 0; j < 3; ++j) weights[k][j] = plan[k].blockWeights[j];
  }
  const SharedSums<V> local = shared;
  int g = 0;
  for (; g + 2 <= fullGroups; g += 2)
    PlainAbsoluteGroups<V, First, Last, Q, N, 2>(positions, weights, g * kGroupFloats<V>, base, local, sums, dest);
  if (g < fullGroups)
    PlainAbsoluteGroups<V, First, Last, Q, N, 1>(positions, weights, g * kGroupFloats<V>, base, local, sums, dest);
}

template <class V, Quotients Q, int N>
static void RunPlainAbsolutePass(const ChannelPlan<V>* plan, bool first, bool last, int v0, const float* base,
                                 int fullGroups, const SharedSums<V>& shared, float* sums, float* dest) {
  auto pass = first ? (last ? PlainAbsolutePass<V, true, true, Q, N> : PlainAbsolutePass<V, true, false, Q, N>)
                    : (last ? PlainAbsolutePass<V, false, true, Q, N> : PlainAbsolutePass<V, false, false, Q, N>);
  pass(plan, v0, base, fullGroups, shared, sums, dest);
}

// The pass for n channels from plan, 1 <= n <= kMaxPassChannels.
template <class V, Quotients Q, int... N>
static void RunPlainAbsolutePassOf(int n, const ChannelPlan<V>* plan, bool first, bool last, int v0,
                                   const float* base, int fullGroups, const SharedSums<V>& shared, float* sums,
                                   float* dest, std::integer_sequence<int, N...>) {
  using Runner = void (*)(const ChannelPlan<V>*, bool, bool, int, const float*, int, const SharedSums<V>&, float*,
                          float*);
  static constexpr Runner kRunners[] = {RunPlainAbsolutePass<V, Q, N + 1>...};
  kRunners[n - 1](plan, first, last, v0, base, fullGroups, shared, sums, dest);
}

// The absolute blend of a block whose channels all repeat their selection bits.
template <class V>
static void SharedSumsBlock(const BlendInput& in, ChannelPlan<V>* plan, int v0, int nv, int group, float* sums,
                            float* dest) {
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
  const int fullGroups = nv / V::W;
  int c0 = 0;
  do {
    const int c1 = PassEnd(c0, in.channelCount, group);
    const bool first = c0 == 0;
    const bool last = c1 == in.channelCount;
    const bool plain = PlainChannels<V>(plan, c0, c1);
    auto pass = shared.unit ? (plain ? SharedSumsPass<V, true, true> : SharedSumsPass<V, true, false>)
                            : (plain ? SharedSumsPass<V, false, true> : SharedSumsPass<V, false, false>);
    Quotients quotients = shared.unit ? Quotients::Unit : Quotients::Divided;
    if constexpr (V::kCorrectedQuotients) {
      bool bounded = shared.corrected && plain;
      for (int c = c0; c < c1 && bounded; ++c) bounded = plan[c].boundedDividends;
      if (bounded) {
        pass = SharedSumsPass<V, false, true, true>;
        quotients = Quotients::Corrected;
      }
    }
    int g0 = 0;
    if (plain && c1 > c0) {
      const auto counts = std::make_integer_sequence<int, kMaxPassChannels>();
      const int n = c1 - c0;
      if (quotients == Quotients::Unit) {
        RunPlainAbsolutePassOf<V, Quotients::Unit>(n, plan + c0, first, last, v0, base, fullGroups, shared, sums,
                                                   dest, counts);
      } else if (quotients == Quotients::Divided) {
        RunPlainAbsolutePassOf<V, Quotients::Divided>(n, plan + c0, first, last, v0, base, fullGroups, shared,
                                                      sums, dest, counts);
      } else if constexpr (V::kCorrectedQuotients) {
        RunPlainAbsolutePassOf<V, Quotients::Corrected>(n, plan + c0, first, last, v0, base, fullGroups, shared,
                                                        sums, dest, counts);
      }
      g0 = fullGroups;
    }
    pass(plan, c0, c1, first, last, v0, base, floats, g0, groups, shared, sums, dest);
    c0 = c1;
  } while (c0 < in.channelCount);
}

// One pass of a channel group over a block, as each of its groups sees it.
template <class V>
struct BlockPass {
  const BlendInput* in;
  ChannelPlan<V>* plan;
  int c0, c1;
  bool first, last, plainGroup;
  int v0;
  const float* base;  // the block's input vertices
  int floats;         // 3 * the block's vertex count
  BlockScratch* scratch;
  float* dest;
};

// Loads or stores a group of a block; Full: the group lies wholly in the block,
// so the vectors stay in registers with no short-group handling.
template <class V, bool Full>
static void LoadBlockGroup(const float* p, int avail, typename V::F* x) {
  if constexpr (Full) {
    for (int j = 0; j < 3; ++j) x[j] = V::Load(p + j * V::W);
  } else {
    vector_group::LoadGroup<V>(p, avail, x);
  }
}

template <class V, bool Full>
static void StoreBlockGroup(float* p, int avail, const typename V::F* x) {
  if constexpr (Full) {
    for (int j = 0; j < 3; ++j) V::Store(p + j * V::W, x[j]);
  } else {
    vector_group::StoreGroup<V>(p, avail, x);
  }
}

// Group g of a pass: the first pass starts the sums from the input vertices, the
// last finishes them into dest, the others carry them in the block's scratch.
template <class V, bool Relative, bool Full>
static void BlockGroup(const BlockPass<V>& pass, int g) {
  using F = typename V::F;
  const int v = pass.v0 + g * V::W;
  const int at = g * kGroupFloats<V>;
  const int avail = pass.floats - at;
  BlockScratch& scratch = *pass.scratch;
  // Zeroed lane by lane in registers: an aggregate zeroing here would go
  // through memory once per group.
  F b[3], p[3], d[3], s[3];
  for (int j = 0; j < 3; ++j) d[j] = s[j] = V::Zero();
  LoadBlockGroup<V, Full>(pass.base + at, avail, b);
  if (pass.first) {
    if constexpr (Relative) {
      for (int j = 0; j < 3; ++j) p[j] = b[j];
    } else {
      WeightSum<V>(*pass.in, pass.plan, v, s);
      AbsoluteStart<V>(b, s, d, p);
    }
  } else {
    LoadBlockGroup<V, true>(scratch.sums + at, kGroupFloats<V>, p);
    if constexpr (!Relative) {
      LoadBlockGroup<V, true>(scratch.divisors + at, kGroupFloats<V>, d);
      if (pass.last) LoadBlockGroup<V, true>(scratch.weights + at, kGroupFloats<V>, s);
    }
  }
  if constexpr (Relative) {
    if (pass.plainGroup) {
      for (int c = pass.c0; c < pass.c1; ++c) PlainRelativeStep<V>(pass.plan[c], v, b, p);
    } else {
      for (int c = pass.c0; c < pass.c1; ++c) RelativeStep<V>(pass.plan[c], v, b, p);
    }
  } else {
    const F one = V::Set1(1.0f);
    const bool unitDivisor =
        V::AllSet(V::And(V::CmpEq(d[0], one), V::And(V::CmpEq(d[1], one), V::CmpEq(d[2], one))));
    if (pass.plainGroup) {
      for (int c = pass.c0; c < pass.c1; ++c) PlainAbsoluteStep<V>(pass.plan[c], v, d, unitDivisor, p);
    } else {
      for (int c = pass.c0; c < pass.c1; ++c) AbsoluteStep<V>(pass.plan[c], v, d, unitDivisor, p);
    }
  }
  if (pass.last) {
    // A weight sum of exactly 0 keeps the input vertex.
    if constexpr (!Relative) {
      for (int j = 0; j < 3; ++j) p[j] = V::Select(V::CmpEq(s[j], V::Zero()), b[j], p[j]);
    }
    StoreBlockGroup<V, Full>(pass.dest + at, avail, p);
  } else {
    StoreBlockGroup<V, true>(scratch.sums + at, kGroupFloats<V>, p);
    if (!Relative && pass.first) {
      StoreBlockGroup<V, true>(scratch.divisors + at, kGroupFloats<V>, d);
      StoreBlockGroup<V, true>(scratch.weights + at, kGroupFloats<V>, s);
    }
  }
}

// A relative pass of N plain channels over a block's full groups, on its own so
// that the group's sums, input vertices and the channels' weights stay in
// registers: the channels' positions and weights are copied out of the plans once,
// and the channel loop, of a known length, unrolls whole.
// Uniform: every channel's weight is the same in every lane (its selection holds
// every vertex of the block, or none), so one vector serves all three of a group's.
template <class V, bool First, bool Last, bool Uniform, int N>
__attribute__((noinline)) static void PlainRelativePass(const ChannelPlan<V>* plan, int v0, const float* base,
                                                        int fullGroups, float* sums, float* dest) {
  using F = typename V::F;
  constexpr int kWeights = Uniform ? 1 : 3;
  const float* positions[N];
  F weights[N][kWeights];
  for (int k = 0; k < N; ++k) {
    positions[k] = plan[k].positions + 3 * v0;
    for (int j = 0; j < kWeights; ++j) weights[k][j] = plan[k].blockWeights[j];
  }
  // Two groups side by side: each vector's sum is a chain of one addition per
  // channel, so six independent chains keep the adders busy where three would
  // wait on each other.
  constexpr int kSide = 2;
  constexpr int kVectors = 3 * kSide;
  int g = 0;
  for (; g + kSide <= fullGroups; g += kSide) {
    const int at = g * kGroupFloats<V>;
    F b[kVectors], p[kVectors];
    for (int j = 0; j < kVectors; ++j) b[j] = V::Load(base + at + j * V::W);
    for (int j = 0; j < kVectors; ++j) p[j] = First ? b[j] : V::Load(sums + at + j * V::W);
    for (int k = 0; k < N; ++k) {
      const float* t = positions[k] + at;
      for (int e = 0; e < kVectors * V::W; e += kLineFloats) __builtin_prefetch(t + kPrefetchFloats + e);
      for (int j = 0; j < kVectors; ++j)
        p[j] = V::Add(p[j], V::Mul(V::Sub(V::Load(t + j * V::W), b[j]), weights[k][Uniform ? 0 : j % 3]));
    }
    float* to = (Last ? dest : sums) + at;
    for (int j = 0; j < kVectors; ++j) V::Store(to + j * V::W, p[j]);
  }
  for (; g < fullGroups; ++g) {
    const int at = g * kGroupFloats<V>;
    F b[3], p[3];
    for (int j = 0; j < 3; ++j) b[j] = V::Load(base + at + j * V::W);
    for (int j = 0; j < 3; ++j) p[j] = First ? b[j] : V::Load(sums + at + j * V::W);
    for (int k = 0; k < N; ++k) {
      const float* t = positions[k] + at;
      for (int j = 0; j < 3; ++j)
        p[j] = V::Add(p[j], V::Mul(V::Sub(V::Load(t + j * V::W), b[j]), weights[k][Uniform ? 0 : j]));
    }
    float* to = (Last ? dest : sums) + at;
    for (int j = 0; j < 3; ++j) V::Store(to + j * V::W, p[j]);
  }
}

// Whether plain channels c0 .. c1 - 1 weigh every lane of a group alike.
template <class V>
static bool UniformWeights(const ChannelPlan<V>* plan, int c0, int c1) {
  for (int c = c0; c < c1; ++c) {
    const typename V::F* w = plan[c].blockWeights;
    if (!V::AllSet(V::And(V::CmpEq(w[0], w[1]), V::CmpEq(w[1], w[2])))) return false;
  }
  return true;
}

template <class V, bool Uniform, int N>
static void RunPlainRelativePass(const ChannelPlan<V>* plan, bool first, bool last, int v0, const float* base,
                                 int fullGroups, float* sums, float* dest) {
  auto pass = first ? (last ? PlainRelativePass<V, true, true, Uniform, N>
                            : PlainRelativePass<V, true, false, Uniform, N>)
                    : (last ? PlainRelativePass<V, false, true, Uniform, N>
                            : PlainRelativePass<V, false, false, Uniform, N>);
  pass(plan, v0, base, fullGroups, sums, dest);
}

// The pass for n channels from plan, 1 <= n <= kMaxPassChannels.
template <class V, bool Uniform, int... N>
static void RunPlainRelativePassOf(int n, const ChannelPlan<V>* plan, bool first, bool last, int v0,
                                   const float* base, int fullGroups, float* sums, float* dest,
                                   std::integer_sequence<int, N...>) {
  using Runner = void (*)(const ChannelPlan<V>*, bool, bool, int, const float*, int, float*, float*);
  static constexpr Runner kRunners[] = {RunPlainRelativePass<V, Uniform, N + 1>...};
  kRunners[n - 1](plan, first, last, v0, base, fullGroups, sums, dest);
}

// One block of nv vertices from v0: each channel group is one pass over the
// block's groups of V::W vertices, the first starting the sums from the input
// vertices, the last finishing them into dest (3 * nv floats). Absolute blocks
// whose channels all repeat their selection share one weight sum per lane; the
// others keep a weight sum and divisor per group between passes.
template <class V, bool Relative>
static void BlendBlock(const BlendInput& in, ChannelPlan<V>* plan, int v0, int nv, int group,
                       BlockScratch& scratch, float* dest) {
  const int groups = (nv + V::W - 1) / V::W;
  const int fullGroups = nv / V::W;
  bool sameSelection = true;
  for (int c = 0; c < in.channelCount; ++c) {
    StartBlock<V>(plan[c], v0, groups);
    sameSelection = sameSelection && plan[c].blockClamped;
  }
  if (!Relative && sameSelection) {
    SharedSumsBlock<V>(in, plan, v0, nv, group, scratch.sums, dest);
    return;
  }
  BlockPass<V> pass{&in, plan, 0, 0, false, false, false, v0, in.base + 3 * v0, 3 * nv, &scratch, dest};
  do {
    pass.c1 = PassEnd(pass.c0, in.channelCount, group);
    pass.first = pass.c0 == 0;
    pass.last = pass.c1 == in.channelCount;
    pass.plainGroup = PlainChannels<V>(plan, pass.c0, pass.c1);
    if (Relative && pass.plainGroup && pass.c1 > pass.c0) {
      const auto counts = std::make_integer_sequence<int, kMaxPassChannels>();
      const int n = pass.c1 - pass.c0;
      if (UniformWeights<V>(plan, pass.c0, pass.c1)) {
        RunPlainRelativePassOf<V, true>(n, plan + pass.c0, pass.first, pass.last, v0, pass.base, fullGroups,
                                        scratch.sums, dest, counts);
      } else {
        RunPlainRelativePassOf<V, false>(n, plan + pass.c0, pass.first, pass.last, v0, pass.base, fullGroups,
                                         scratch.sums, dest, counts);
      }
    } else {
      for (int g = 0; g < fullGroups; ++g) BlockGroup<V, Relative, true>(pass, g);
    }
    if (fullGroups < groups) BlockGroup<V, Relative, false>(pass, fullGroups);
    pass.c0 = pass.c1;
  } while (pass.c0 < in.channelCount);
}

// Copies lane's vertices of a block's results to out.
static inline void WriteLane(const float* block, int v0, int nv, int lane, float* out) {
  const int first = (lane - v0 % 4 + 4) % 4;
  for (int i = first; i < nv; i += 4) std::memcpy(out + 3 * (v0 + i), block + 3 * i, 3 * sizeof(float));
}

// Stack use: the plan of 100 channels and one block's scratch, about 230 KB with AVX-512.
// Vertices begin .. end - 1, begin on a selection word: each block from there is
// blended vertex by vertex as the whole blend blends it, so any split into ranges
// gives the same bits.
template <class V>
static void Blend(const BlendInput& in, int lane, int begin, int end, float* out) {
  ChannelPlan<V> plan[kBlendMaxChannels];
  MakePlan<V>(in, plan);
  BlockScratch scratch;
  // The whole blend's bytes, not the range's: ranges run side by side on cores
  // that share the last-level cache.
  const double bytes = 12.0 * in.vertexCount * (in.channelCount + 2);
  const int group = bytes <= 0.5 * static_cast<double>(KernelCacheBytes()) ? kCachedChannelGroup : kChannelGroup;
  for (int v0 = begin; v0 < end; v0 += kBlockVertices) {
    const int nv = end - v0 < kBlockVertices ? end - v0 : kBlockVertices;
    // The last pass reads each group's sums before it stores that group's result,
    // so for a lane the sums can take the block's results in place.
    float* dest = lane < 0 ? out + 3 * v0 : scratch.sums;
    if (in.relative) {
      BlendBlock<V, true>(in, plan, v0, nv, group, scratch, dest);
    } else {
      BlendBlock<V, false>(in, plan, v0, nv, group, scratch, dest);
    }
    if (lane >= 0) WriteLane(scratch.sums, v0, nv, lane, out);
  }
}

}  // namespace blend_blocks
