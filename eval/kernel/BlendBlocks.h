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

// Vertices per block: the block's running sums, divisors and weight sums fit
// in the first-level cache beside the channel data streaming through.
constexpr int kBlockVertices = 512;
// Channels added to a group of running sums between its load and its store.
constexpr int kChannelGroup = 4;

// What the block walk needs of one channel, made once per blend.
template <class V>
struct ChannelPlan {
  const float* positions;
  int count;
  const std::uint64_t* selection;
  int selectionBits;
  typename V::F weight;     // pct / 100
  typename V::F clamped;    // the weight as it enters the absolute weight sum
  int hasOffset;
  typename V::F offset[3];  // alignment offset O - S[k], in the group's xyz order
};

template <class V>
static void MakePlan(const BlendInput& in, ChannelPlan<V>* plan) {
  for (int c = 0; c < in.channelCount; ++c) {
    const BlendChannel& ch = in.channels[c];
    ChannelPlan<V>& p = plan[c];
    p.positions = ch.positions;
    p.count = ch.count;
    p.selection = ch.selection;
    p.selectionBits = ch.selectionBits;
    const float w = ch.pct / 100.0f;
    p.weight = V::Set1(w);
    p.clamped = V::Set1(w <= 1.0f ? w : 1.0f);
    const int k = in.alignVertex;
    p.hasOffset = in.align && k >= 0 && k < ch.count;
    if (p.hasOffset) {
      const float* s = ch.positions + 3 * k;
      const float a[3] = {in.origin[0] - s[0], in.origin[1] - s[1], in.origin[2] - s[2]};
      vector_group::Pattern<V>(a, p.offset);
    }
  }
}

// Selection bits of the group starting at vertex v (a multiple of V::W, so the
// group never straddles a word); bits at or past the selection's size are clear.
template <class V>
static unsigned GroupBits(const ChannelPlan<V>& p, int v) {
  if (v >= p.selectionBits) return 0;
  unsigned bits = static_cast<unsigned>(p.selection[v >> 6] >> (v & 63)) & ((1u << V::W) - 1);
  const int left = p.selectionBits - v;
  if (left < V::W) bits &= (1u << left) - 1;
  return bits;
}

// Weights of the group's lanes: w where the vertex's bit is set, else 0.
template <class V>
static void GroupWeights(unsigned bits, typename V::F w, typename V::F* x) {
  for (int j = 0; j < 3; ++j) x[j] = V::And(V::BitMask(bits, j), w);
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

// Relative: P = B, then P = P + D[c] * w[c] with D[c] = S[c] - B (zero where the
// shape lacks the vertex) plus the alignment offset.
template <class V>
static void RelativeBlock(const BlendInput& in, const ChannelPlan<V>* plan, int v0, int nv,
                          float* acc) {
  using F = typename V::F;
  const int groups = (nv + V::W - 1) / V::W;
  const float* base = in.base + 3 * v0;
  const int baseFloats = 3 * nv;
  for (int g = 0; g < groups; ++g) {
    F b[3];
    vector_group::LoadGroup<V>(base + g * kGroupFloats<V>, baseFloats - g * kGroupFloats<V>, b);
    for (int j = 0; j < 3; ++j) V::Store(acc + g * kGroupFloats<V> + j * V::W, b[j]);
  }
  for (int c0 = 0; c0 < in.channelCount; c0 += kChannelGroup) {
    const int c1 = c0 + kChannelGroup < in.channelCount ? c0 + kChannelGroup : in.channelCount;
    for (int g = 0; g < groups; ++g) {
      const int v = v0 + g * V::W;
      float* pa = acc + g * kGroupFloats<V>;
      F b[3], p[3];
      vector_group::LoadGroup<V>(base + g * kGroupFloats<V>, baseFloats - g * kGroupFloats<V>, b);
      for (int j = 0; j < 3; ++j) p[j] = V::Load(pa + j * V::W);
      for (int c = c0; c < c1; ++c) {
        const ChannelPlan<V>& ch = plan[c];
        F s[3], mask[3], w[3];
        const bool partial = GroupTargets<V>(ch, v, s, mask);
        GroupWeights<V>(GroupBits<V>(ch, v), ch.weight, w);
        for (int j = 0; j < 3; ++j) {
          F d = V::Sub(s[j], b[j]);
          if (partial) d = V::And(d, mask[j]);
          if (ch.hasOffset) d = V::Add(d, ch.offset[j]);
          p[j] = V::Add(p[j], V::Mul(d, w[j]));
        }
      }
      for (int j = 0; j < 3; ++j) V::Store(pa + j * V::W, p[j]);
    }
  }
}

// Absolute: weight sum s of the selected channels, each weight clamped to 1;
// s = 0 keeps B; below 1 P = B * (1 - s) and d = 1, else P = 0 and d = s; then
// P = P + (T[c] * w[c]) / d with T[c] the target point plus the alignment offset.
template <class V>
static void AbsoluteBlock(const BlendInput& in, const ChannelPlan<V>* plan, int v0, int nv,
                          float* acc, float* div, float* sum) {
  using F = typename V::F;
  const int groups = (nv + V::W - 1) / V::W;
  const float* base = in.base + 3 * v0;
  const int baseFloats = 3 * nv;
  const F one = V::Set1(1.0f);
  for (int g = 0; g < groups; ++g) {
    const int v = v0 + g * V::W;
    F s[3] = {V::Zero(), V::Zero(), V::Zero()};
    for (int c = 0; c < in.channelCount; ++c) {
      F w[3];
      GroupWeights<V>(GroupBits<V>(plan[c], v), plan[c].clamped, w);
      for (int j = 0; j < 3; ++j) s[j] = V::Add(s[j], w[j]);
    }
    F b[3];
    vector_group::LoadGroup<V>(base + g * kGroupFloats<V>, baseFloats - g * kGroupFloats<V>, b);
    for (int j = 0; j < 3; ++j) {
      const F below = V::CmpLt(s[j], one);
      const int at = g * kGroupFloats<V> + j * V::W;
      V::Store(acc + at, V::Select(below, V::Mul(b[j], V::Sub(one, s[j])), V::Zero()));
      V::Store(div + at, V::Select(below, one, s[j]));
      V::Store(sum + at, s[j]);
    }
  }
  for (int c0 = 0; c0 < in.channelCount; c0 += kChannelGroup) {
    const int c1 = c0 + kChannelGroup < in.channelCount ? c0 + kChannelGroup : in.channelCount;
    for (int g = 0; g < groups; ++g) {
      const int v = v0 + g * V::W;
      float* pa = acc + g * kGroupFloats<V>;
      F d[3], p[3];
      for (int j = 0; j < 3; ++j) {
        p[j] = V::Load(pa + j * V::W);
        d[j] = V::Load(div + g * kGroupFloats<V> + j * V::W);
      }
      for (int c = c0; c < c1; ++c) {
        const ChannelPlan<V>& ch = plan[c];
        F t[3], mask[3], w[3];
        const bool partial = GroupTargets<V>(ch, v, t, mask);
        GroupWeights<V>(GroupBits<V>(ch, v), ch.weight, w);
        for (int j = 0; j < 3; ++j) {
          F x = partial ? V::And(t[j], mask[j]) : t[j];
          if (ch.hasOffset) x = V::Add(x, ch.offset[j]);
          p[j] = V::Add(p[j], V::Div(V::Mul(x, w[j]), d[j]));
        }
      }
      for (int j = 0; j < 3; ++j) V::Store(pa + j * V::W, p[j]);
    }
  }
  for (int g = 0; g < groups; ++g) {
    F b[3];
    vector_group::LoadGroup<V>(base + g * kGroupFloats<V>, baseFloats - g * kGroupFloats<V>, b);
    for (int j = 0; j < 3; ++j) {
      const int at = g * kGroupFloats<V> + j * V::W;
      const F keep = V::CmpEq(V::Load(sum + at), V::Zero());
      V::Store(acc + at, V::Select(keep, b[j], V::Load(acc + at)));
    }
  }
}

// Copies the block's results to out: every vertex, or only lane's when lane >= 0.
static inline void WriteBlock(const float* acc, int v0, int nv, int lane, float* out) {
  if (lane < 0) {
    std::memcpy(out + 3 * v0, acc, static_cast<unsigned>(3 * nv) * sizeof(float));
    return;
  }
  int first = (lane - v0 % 4 + 4) % 4;
  for (int i = first; i < nv; i += 4) std::memcpy(out + 3 * (v0 + i), acc + 3 * i, 3 * sizeof(float));
}

template <class V>
static void Blend(const BlendInput& in, int lane, float* out) {
  ChannelPlan<V> plan[kBlendMaxChannels];
  MakePlan<V>(in, plan);
  alignas(32) float acc[3 * kBlockVertices];
  alignas(32) float div[3 * kBlockVertices];
  alignas(32) float sum[3 * kBlockVertices];
  for (int v0 = 0; v0 < in.vertexCount; v0 += kBlockVertices) {
    const int nv = in.vertexCount - v0 < kBlockVertices ? in.vertexCount - v0 : kBlockVertices;
    if (in.relative) {
      RelativeBlock<V>(in, plan, v0, nv, acc);
    } else {
      AbsoluteBlock<V>(in, plan, v0, nv, acc, div, sum);
    }
    WriteBlock(acc, v0, nv, lane, out);
  }
}

}  // namespace blend_blocks
