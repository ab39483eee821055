// The kernels on SSE2, four vertices to a group: the baseline every x86-64
// processor runs.
#include <emmintrin.h>
#include "eval/kernel/BlendBlocks.h"
#include "eval/kernel/KernelPaths.h"
#include "eval/kernel/ProgressionSpans.h"

namespace {

// Lane i of vector j of a group holds float 4j + i, a component of vertex (4j + i) / 3.
alignas(16) const int kVertexBit[3][4] = {{1, 1, 1, 2}, {2, 2, 4, 4}, {4, 8, 8, 8}};
alignas(16) const int kLaneIndex[4] = {0, 1, 2, 3};

struct Sse2 {
  using F = __m128;
  static constexpr int W = 4;
  static F Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, F x) { _mm_storeu_ps(p, x); }
  static F Set1(float x) { return _mm_set1_ps(x); }
  static F Zero() { return _mm_setzero_ps(); }
  static F Add(F a, F b) { return _mm_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm_div_ps(a, b); }
  // Without fused multiply-add every quotient is a division.
  static constexpr bool kCorrectedQuotients = false;
  static F And(F a, F b) { return _mm_and_ps(a, b); }
  static F Select(F mask, F a, F b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
  static F CmpLt(F a, F b) { return _mm_cmplt_ps(a, b); }
  static F CmpEq(F a, F b) { return _mm_cmpeq_ps(a, b); }
  // All ones in the lanes of vector j whose vertex has its bit set in bits.
  static F BitMask(unsigned bits, int j) {
    const __m128i bit = _mm_load_si128(reinterpret_cast<const __m128i*>(kVertexBit[j]));
    const __m128i set = _mm_and_si128(_mm_set1_epi32(static_cast<int>(bits)), bit);
    return _mm_castsi128_ps(_mm_cmpeq_epi32(set, bit));
  }
  // Whether every lane of a comparison is true.
  static bool AllSet(F mask) { return _mm_movemask_ps(mask) == 0xf; }
  // The lanes of a comparison as bits, lane i in bit i.
  static unsigned Lanes(F mask) { return static_cast<unsigned>(_mm_movemask_ps(mask)); }
  // All ones in lanes 0 .. n - 1.
  static F FirstLanes(int n) {
    const __m128i index = _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneIndex));
    return _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(n), index));
  }
};

}  // namespace

void BlendSse2(const BlendInput& in, int lane, int begin, int end, float* out) {
  blend_blocks::Blend<Sse2>(in, lane, begin, end, out);
}

void ProgressionSse2(const ProgressionInput& in, float* out) {
  progression_spans::Progression<Sse2>(in, out);
}
