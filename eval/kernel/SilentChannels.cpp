// SilentChannels: which channels add only zeros, the plain form of one vertex, and
// the mending of the -0 results a blend without them may give.
#include "eval/kernel/SilentChannels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool SelectionHas(const BlendChannel& ch, int v) {
  return v < ch.selectionBits && ((ch.selection[v >> 6] >> (v & 63)) & 1u) != 0;
}

// The alignment offset O - S[k] of a channel, when it has one.
bool Offset(const BlendInput& in, const BlendChannel& ch, float* a) {
  const int k = in.alignVertex;
  if (!in.align || k < 0 || k >= ch.count) return false;
  for (int j = 0; j < 3; ++j) a[j] = in.origin[j] - ch.positions[3 * k + j];
  return true;
}

bool IsNegativeZero(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits == 0x80000000u;
}

// Whether any of count floats is -0: a loop without branches, which the compiler
// turns into vector compares, since a group mostly holds none.
bool AnyNegativeZero(const float* x, int count) {
  std::uint32_t found = 0;
  for (int i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    found |= bits == 0x80000000u;
  }
  return found != 0;
}

}  // namespace

int BlendChannelSilent(const BlendInput& in, int c, int baseBounded) {
  const BlendChannel& ch = in.channels[c];
  const float w = ch.pct / 100.0f;
  float a[3] = {0.0f, 0.0f, 0.0f};
  const bool offset = Offset(in, ch, a);
  if (in.relative && ch.positions == in.base && ch.count == in.vertexCount && ch.bounded && std::isfinite(w)) {
    // S - B is +0 at every vertex, and so is the offset O - S[k] where O is B[k].
    return !offset || (a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f);
  }
  if (w != 0.0f || !ch.bounded || (in.relative && !baseBounded)) return 0;
  // Bounded coordinates are at most 2^100 in magnitude, so S - B, T and an offset
  // below 2^102 add up to finite values, whose products with 0 are zeros.
  for (int j = 0; j < 3 && offset; ++j)
    if (!(std::fabs(a[j]) <= 0x1p102f)) return 0;
  return 1;
}

void BlendOneVertex(const BlendInput& in, int v, float* r) {
  const float* b = in.base + 3 * v;
  float p[3] = {b[0], b[1], b[2]};
  float d = 1.0f;
  if (!in.relative) {
    float s = 0.0f;
    for (int c = 0; c < in.channelCount; ++c) {
      const BlendChannel& ch = in.channels[c];
      const float w = ch.pct / 100.0f;
      if (SelectionHas(ch, v)) s = s + (w <= 1.0f ? w : 1.0f);
    }
    if (s == 0.0f) {
      for (int j = 0; j < 3; ++j) r[j] = b[j];
      return;
    }
    if (s < 1.0f) {
      for (int j = 0; j < 3; ++j) p[j] = b[j] * (1.0f - s);
    } else {
      for (int j = 0; j < 3; ++j) p[j] = 0.0f;
      d = s;
    }
  }
  for (int c = 0; c < in.channelCount; ++c) {
    const BlendChannel& ch = in.channels[c];
    const float w = SelectionHas(ch, v) ? ch.pct / 100.0f : 0.0f;
    float a[3] = {0.0f, 0.0f, 0.0f};
    const bool offset = Offset(in, ch, a);
    for (int j = 0; j < 3; ++j) {
      const float s = v < ch.count ? ch.positions[3 * v + j] : 0.0f;
      if (in.relative) {
        float x = v < ch.count ? s - b[j] : 0.0f;
        if (offset) x = x + a[j];
        p[j] = p[j] + x * w;
      } else {
        float x = s;
        if (offset) x = x + a[j];
        p[j] = p[j] + (x * w) / d;
      }
    }
  }
  for (int j = 0; j < 3; ++j) r[j] = p[j];
}

void MendSilentZeros(const BlendInput& full, int begin, int end, float* out) {
  // Groups of vertices are looked over whole; only a group with a -0 in it is
  // walked vertex by vertex.
  constexpr int kGroup = 64;
  for (int g = begin; g < end; g += kGroup) {
    const int groupEnd = g + kGroup < end ? g + kGroup : end;
    if (!AnyNegativeZero(out + 3L * g, 3 * (groupEnd - g))) continue;
    for (int v = g; v < groupEnd; ++v) {
      float* r = out + 3 * v;
      if (IsNegativeZero(r[0]) || IsNegativeZero(r[1]) || IsNegativeZero(r[2])) BlendOneVertex(full, v, r);
    }
  }
}
