// PoolKernels: the blend by whole blocks and the progression by vertex ranges,
// handed to the host's parallel-for.
#include "eval/PoolKernels.h"

#include <algorithm>
#include <atomic>

#include "eval/kernel/SilentChannels.h"
#include "host/ParallelFor.h"

namespace {

// Items of itemBytes each that make one range of at least kPoolRangeBytes.
int Grain(long itemBytes) { return static_cast<int>(std::max(1L, kPoolRangeBytes / std::max(itemBytes, 1L))); }

// The progression of vertices begin .. end - 1 alone: every float of the output
// depends only on the same float of the input and the window targets.
ProgressionInput Range(const ProgressionInput& in, int begin, int end) {
  ProgressionInput r = in;
  r.vertexCount = end - begin;
  r.base = in.base + 3L * begin;
  for (int i = 0; i < in.windowCount; ++i) {
    const int held = std::clamp(in.windowVertexCount[i] - begin, 0, end - begin);
    r.windowVertexCount[i] = held;
    r.window[i] = held > 0 ? in.window[i] + 3L * begin : nullptr;
  }
  return r;
}

}  // namespace

int BlendOverPool(const BlendInput& in, float* out) {
  // An empty range checks the input whole and writes nothing.
  if (!BlendVertexRange(in, 0, 0, out)) return 0;
  const int n = in.vertexCount;
  // Silent channels stay out of the blend; the input is proved bounded by a
  // channel whose shape is the input's own array.
  int baseBounded = 0;
  for (int c = 0; c < in.channelCount; ++c) {
    const BlendChannel& ch = in.channels[c];
    if (ch.positions == in.base && ch.count == n && ch.bounded) baseBounded = 1;
  }
  BlendChannel heard[kBlendMaxChannels];
  BlendInput blend = in;
  blend.channels = heard;
  blend.channelCount = 0;
  for (int c = 0; c < in.channelCount; ++c)
    if (!BlendChannelSilent(in, c, baseBounded)) heard[blend.channelCount++] = in.channels[c];
  const bool mend = blend.channelCount < in.channelCount;
  // Items of one selection word's vertices, so that the pool can deal each thread
  // an equal share rather than whole blocks.
  const int items = (n + kBlendRangeVertices - 1) / kBlendRangeVertices;
  const long itemBytes = 12L * kBlendRangeVertices * (blend.channelCount + 2);
  std::atomic<int> ok{1};
  ParallelFor(items, Grain(itemBytes), [&](int b, int e) {
    const int begin = b * kBlendRangeVertices, end = std::min(n, e * kBlendRangeVertices);
    if (!BlendVertexRange(blend, begin, end, out)) {
      ok.store(0);
    } else if (mend) {
      MendSilentZeros(in, begin, end, out);
    }
  });
  return ok.load();
}

int ProgressionOverPool(const ProgressionInput& in, float* out) {
  const int n = in.vertexCount;
  const long vertexBytes = 12L * (std::clamp(in.windowCount, 0, kProgressionMaxWindow) + 2);
  // Input the kernel refuses is refused whole.
  bool splits = n > Grain(vertexBytes) && in.windowCount >= 1 && in.windowCount <= kProgressionMaxWindow && in.base && out;
  for (int i = 0; splits && i < in.windowCount; ++i)
    splits = in.windowVertexCount[i] >= 0 && (in.windowVertexCount[i] == 0 || in.window[i]);
  if (!splits) return InterpolateProgression(in, out);
  std::atomic<int> ok{1};
  ParallelFor(n, Grain(vertexBytes), [&](int b, int e) {
    if (!InterpolateProgression(Range(in, b, e), out + 3L * b)) ok.store(0);
  });
  return ok.load();
}
