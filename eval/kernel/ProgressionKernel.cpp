// Checks a progression's input against the contract and runs it on the chosen path.
#include "eval/kernel/ProgressionKernel.h"
#include <climits>
#include "eval/kernel/KernelPaths.h"

namespace {

// Keeps the float count 3 * N within an int: 3 * 715827882 is 2147483646, one below INT_MAX.
constexpr int kMaxVertices = INT_MAX / 3;

int InputIsSound(const ProgressionInput& in, const float* out) {
  if (in.vertexCount < 0 || in.vertexCount > kMaxVertices) return 0;
  if (in.vertexCount > 0 && (in.base == nullptr || out == nullptr)) return 0;
  // Must come before the loop, since windowCount bounds the index into arrays of
  // kProgressionMaxWindow entries.
  if (in.windowCount < 1 || in.windowCount > kProgressionMaxWindow) return 0;
  for (int i = 0; i < in.windowCount; ++i) {
    // A count above vertexCount is accepted: WindowFloats cuts it to vertexCount before
    // multiplying by 3.
    if (in.windowVertexCount[i] < 0) return 0;
    if (in.windowVertexCount[i] > 0 && in.window[i] == nullptr) return 0;
  }
  return 1;
}

}  // namespace

int InterpolateProgression(const ProgressionInput& in, float* out, KernelIsa isa) {
  if (!KernelIsaAvailable(isa) || !InputIsSound(in, out)) return 0;
  switch (KernelIsaResolve(isa)) {
    case KernelIsa::Avx512: ProgressionAvx512(in, out); break;
    case KernelIsa::Avx2: ProgressionAvx2(in, out); break;
    default: ProgressionSse2(in, out); break;
  }
  return 1;
}
