// The vertex blend kernel: every output vertex from the input vertex and the
// channels' target shapes, selections and weights, in relative or absolute mode.
#pragma once
#include <cstdint>
#include "eval/kernel/KernelIsa.h"

// Channels one blend accepts at most.
constexpr int kBlendMaxChannels = 100;
// Vertices of one block: the blend walks its vertices block by block, each block
// on its own and every vertex with the plain per-vertex arithmetic, so ranges can
// be blended apart (on several threads) with the bits of the whole blend.
constexpr int kBlendBlockVertices = 4096;
// Vertices a range starts on a multiple of: one word of the selections, so that
// a range can be cut to balance the threads, not only at whole blocks.
constexpr int kBlendRangeVertices = 64;

// One channel as the kernel sees it. Positions are xyz float triples.
struct BlendChannel {
  int count;                        // vertices in the target shape, >= 0
  const float* positions;           // 3 * count floats; may be null when count is 0
  const std::uint64_t* selection;   // bit v (word v / 64, LSB first) set: the channel may move vertex v
  int selectionBits;                // bits held by selection, >= 0; bits at or past it count as clear;
                                    // selection may be null when this is 0
  float pct;                        // weight in percent, any value (not clamped here)
  int bounded;                      // nonzero only when BlendPositionsBounded holds for the
                                    // positions: lets absolute blends form quotients faster
};

struct BlendInput {
  int vertexCount;                  // N >= 0
  const float* base;                // 3 * N floats: the input vertices; may be null when N is 0
  int channelCount;                 // 0 .. kBlendMaxChannels
  const BlendChannel* channels;     // channelCount entries; may be null when channelCount is 0
  int relative;                     // nonzero: relative mode, else absolute
  int align;                        // nonzero: shift each shape so its vertex alignVertex lands on origin
  int alignVertex;                  // k; a channel whose shape lacks vertex k gets no offset
  float origin[3];                  // O, the input position of vertex k
};

// Whether every coordinate of count positions (3 * count floats) is zero or finite
// with a magnitude from 2^-60 to 2^100, as a blend channel's bounded asks: 1 or 0.
// Worth knowing once per shape that serves several blends.
int BlendPositionsBounded(const float* positions, int count);

// Computes all N output vertices, the four lanes at once, into out (3 * N floats,
// not overlapping any input). Every product, quotient and sum is rounded to float
// in the channel order of the plain per-vertex form, so any path gives the same bits.
// Answers 1, or 0 without writing when the input breaks the contract above or the
// path cannot run here. Allocates nothing; uses about 230 KB of stack.
int BlendVertices(const BlendInput& in, float* out, KernelIsa isa = KernelIsa::Best);

// The same for vertices begin .. end - 1 alone, with the bits BlendVertices gives
// them: writes only those vertices of out (still 3 * N floats). begin must be a
// multiple of kBlendRangeVertices and 0 <= begin <= end <= N; answers 0 without
// writing otherwise. Ranges that do not overlap may run at the same time.
int BlendVertexRange(const BlendInput& in, int begin, int end, float* out, KernelIsa isa = KernelIsa::Best);

// The same for lane 0..3 alone: writes only the vertices v = lane, lane + 4, ...
// and leaves the others of out untouched. Answers 0 for a lane outside 0..3. Each
// call reads the whole input, so for all four lanes call BlendVertices once.
int BlendLane(const BlendInput& in, int lane, float* out, KernelIsa isa = KernelIsa::Best);
