// The kernels on AVX2 with fused multiply-add, eight vertices to a group. Built
// for those alone and entered only when the processor has them; everything here has internal linkage,
// so no AVX2 code stands in for code the baseline paths share.
#include <immintrin.h>
#include "eval/kernel/BlendBlocks.h"
#include "eval/kernel/KernelPaths.h"
#include "eval/kernel/ProgressionSpans.h"

namespace {

// Lane i of vector j of a group holds float 8j + i, a component of vertex (8j + i) / 3.
alignas(32) const int kVertexBit[3][8] = {{1, 1, 1, 2, 2, 2, 4, 4},
                                          {4, 8, 8, 8, 16, 16, 16, 32},
                                          {32, 32, 64, 64, 64, 128, 128, 128}};
alignas(32) const int kLaneIndex[8] = {0, 1, 2, 3, 4, 5, 6, 7};

struct Avx2 {
  using F = __m256;
  static constexpr int W = 8;
  static F Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, F x) { _mm256_storeu_ps(p, x); }
  static F Set1(float x) { return _mm256_set1_ps(x); }
  static F Zero() { return _mm256_setzero_ps(); }
  static F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  static F And(F a, F b) { return _mm256_and_ps(a, b); }
  static F Select(F mask, F a, F b) { return _mm256_blendv_ps(b, a, mask); }
  static F CmpLt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static F CmpEq(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  // All ones in the lanes of vector j whose vertex has its bit set in bits.
  static F BitMask(unsigned bits, int j) {
    const __m256i bit = _mm256_load_si256(reinterpret_cast<const __m256i*>(kVertexBit[j]));
    const __m256i set = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), bit);
    return _mm256_castsi256_ps(_mm256_cmpeq_epi32(set, bit));
  }
  // Whether every lane of a comparison is true.
  static bool AllSet(F mask) { return _mm256_movemask_ps(mask) == 0xff; }
  // The lanes of a comparison as bits, lane i in bit i.
  static unsigned Lanes(F mask) { return static_cast<unsigned>(_mm256_movemask_ps(mask)); }
  // x / d for d >= 1 from y = 1 / d (correctly rounded): x * y corrected twice by
  // its exact remainder, each correction rounded once. The first correction brings
  // the quotient within an ulp, the second then gives the correctly rounded
  // quotient, the division's bits, while no step underflows: for finite x of at
  // least 2^-80 in magnitude. Either zero gives +0.
  static constexpr bool kCorrectedQuotients = true;
  static F Invert(F d) { return _mm256_div_ps(_mm256_set1_ps(1.0f), d); }
  static F CorrectedQuotient(F x, F d, F y) {
    const F q0 = _mm256_mul_ps(x, y);
    const F q1 = _mm256_fmadd_ps(_mm256_fnmadd_ps(q0, d, x), y, q0);
    return _mm256_fmadd_ps(_mm256_fnmadd_ps(q1, d, x), y, q1);
  }
  // All ones in lanes 0 .. n - 1.
  static F FirstLanes(int n) {
    const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneIndex));
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(n), index));
  }
};

}  // namespace

void BlendAvx2(const BlendInput& in, int lane, int begin, int end, float* out) {
  blend_blocks::Blend<Avx2>(in, lane, begin, end, out);
}

void ProgressionAvx2(const ProgressionInput& in, float* out) {
  progression_spans::Progression<Avx2>(in, out);
}
