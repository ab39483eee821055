// The scalar blend, written the way a reader checks it by hand.
#include "ReferenceBlend.h"
#include "ReferenceVec.h"

namespace {

using reference::Add;
using reference::Mul;
using reference::Sub;
using reference::Vec;

Vec Div(Vec a, float f) { return {a.x / f, a.y / f, a.z / f}; }
Vec At(const float* p, int v) { return {p[3 * v], p[3 * v + 1], p[3 * v + 2]}; }

// A vertex at or past selectionBits counts as unselected. That test comes before the word is read,
// so a channel with zero bits and a null selection is never dereferenced.
bool BitSet(const BlendChannel& ch, int v) {
  if (v >= ch.selectionBits) return false;
  return ((ch.selection[v / 64] >> (v % 64)) & 1u) != 0;
}

}  // namespace

void ReferenceBlendLane(const BlendInput& in, int lane, float* out) {
  Vec work[kBlendMaxChannels];
  float w[kBlendMaxChannels];
  bool selected[kBlendMaxChannels];
  const Vec origin = {in.origin[0], in.origin[1], in.origin[2]};
  for (int v = lane; v < in.vertexCount; v += 4) {
    const Vec b = At(in.base, v);
    for (int c = 0; c < in.channelCount; ++c) {
      const BlendChannel& ch = in.channels[c];
      selected[c] = BitSet(ch, v);
      // An unselected channel gets weight zero but still goes through the sums below, so infinity
      // times zero gives NaN here too.
      w[c] = selected[c] ? ch.pct / 100.0f : 0.0f;
      const bool has = v < ch.count;
      const Vec s = has ? At(ch.positions, v) : Vec{0.0f, 0.0f, 0.0f};
      if (in.relative) {
        work[c] = has ? Sub(s, b) : Vec{0.0f, 0.0f, 0.0f};
      } else {
        work[c] = s;
      }
      // The offset depends on whether the shape holds the alignment vertex, not on whether it
      // holds v, so a vertex past the shape's end is shifted as well.
      const bool offset = in.align && in.alignVertex >= 0 && in.alignVertex < ch.count;
      if (offset) work[c] = Add(work[c], Sub(origin, At(ch.positions, in.alignVertex)));
    }
    Vec p = b;
    if (in.relative) {
      for (int c = 0; c < in.channelCount; ++c) p = Add(p, Mul(work[c], w[c]));
    } else {
      float s = 0.0f;
      for (int c = 0; c < in.channelCount; ++c) {
        if (!selected[c]) continue;
        // Only the share added to s is clamped. At 150 % the sum grows by 1 while the position is
        // still multiplied by 1.5.
        if (w[c] <= 1.0f) {
          s = s + w[c];
        } else {
          s = s + 1.0f;
        }
      }
      // Weights that cancel, such as 50 % and -50 %, leave the input vertex as it is.
      if (s != 0.0f) {
        float d = 1.0f;
        if (s < 1.0f) {
          p = Mul(b, 1.0f - s);
        } else {
          p = {0.0f, 0.0f, 0.0f};
          d = s;
        }
        for (int c = 0; c < in.channelCount; ++c) p = Add(p, Div(Mul(work[c], w[c]), d));
      }
    }
    out[3 * v] = p.x;
    out[3 * v + 1] = p.y;
    out[3 * v + 2] = p.z;
  }
}

void ReferenceBlend(const BlendInput& in, float* out) {
  for (int lane = 0; lane < 4; ++lane) ReferenceBlendLane(in, lane, out);
}
