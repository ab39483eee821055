// Checks a blend's input against the contract and runs it on the chosen path.
#include "eval/kernel/BlendKernel.h"
#include <climits>
#include <cmath>
#include "eval/kernel/KernelPaths.h"

namespace {

// Largest vertex count whose float count 3 * N still fits an int.
constexpr int kMaxVertices = INT_MAX / 3;

int ChannelIsSound(const BlendChannel& ch) {
  if (ch.count < 0 || ch.count > kMaxVertices) return 0;
  if (ch.count > 0 && ch.positions == nullptr) return 0;
  if (ch.selectionBits < 0) return 0;
  if (ch.selectionBits > 0 && ch.selection == nullptr) return 0;
  return 1;
}

int InputIsSound(const BlendInput& in, const float* out) {
  if (in.vertexCount < 0 || in.vertexCount > kMaxVertices) return 0;
  // A blend of no vertices may come with base and out both null, since nothing is read or written
  // through them.
  if (in.vertexCount > 0 && (in.base == nullptr || out == nullptr)) return 0;
  if (in.channelCount < 0 || in.channelCount > kBlendMaxChannels) return 0;
  if (in.channelCount > 0 && in.channels == nullptr) return 0;
  for (int c = 0; c < in.channelCount; ++c) {
    if (!ChannelIsSound(in.channels[c])) return 0;
  }
  return 1;
}

// Both checks come before any path is entered, so an answer of 0 leaves out as it was. A lane of
// -1 stands for all four lanes.
int Run(const BlendInput& in, int lane, int begin, int end, float* out, KernelIsa isa) {
  if (!KernelIsaAvailable(isa) || !InputIsSound(in, out)) return 0;
  switch (KernelIsaResolve(isa)) {
    case KernelIsa::Avx512: BlendAvx512(in, lane, begin, end, out); break;
    case KernelIsa::Avx2: BlendAvx2(in, lane, begin, end, out); break;
    default: BlendSse2(in, lane, begin, end, out); break;
  }
  return 1;
}

}  // namespace

int BlendPositionsBounded(const float* positions, int count) {
  const float least = std::ldexp(1.0f, -60), most = std::ldexp(1.0f, 100);
  for (long i = 0; i < 3L * count; ++i) {
    const float a = std::fabs(positions[i]);
    // The range test is negated so that a NaN, which fails every comparison, is refused along with
    // infinities and magnitudes such as 2^-61; zero of either sign passes.
    if (a != 0.0f && !(a >= least && a <= most)) return 0;
  }
  return 1;
}

int BlendVertices(const BlendInput& in, float* out, KernelIsa isa) {
  return Run(in, -1, 0, in.vertexCount, out, isa);
}

int BlendVertexRange(const BlendInput& in, int begin, int end, float* out, KernelIsa isa) {
  // Only begin has to be a multiple: with N = 100, the range 64 .. 100 passes while 32 .. 100 is
  // refused. An empty range passes too, if begin is a multiple.
  if (begin < 0 || begin % kBlendRangeVertices != 0 || end < begin || end > in.vertexCount) return 0;
  return Run(in, -1, begin, end, out, isa);
}

int BlendLane(const BlendInput& in, int lane, float* out, KernelIsa isa) {
  // Refusing -1 here keeps a caller's bad lane from turning into a blend of all lanes.
  if (lane < 0 || lane > 3) return 0;
  return Run(in, lane, 0, in.vertexCount, out, isa);
}
