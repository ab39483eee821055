// The kernels on AVX-512 (foundation and doubleword instructions) with fused
// multiply-add, sixteen vertices to a group. Built for those alone and entered only
// when the processor has them; everything here has internal linkage. Masks are
// vectors of all-ones lanes, as on the other paths, so the block walk is shared.
#include <immintrin.h>
#include "eval/kernel/BlendBlocks.h"
#include "eval/kernel/KernelPaths.h"
#include "eval/kernel/ProgressionSpans.h"

namespace {

// Lane i of vector j of a group holds float 16j + i, a component of vertex (16j + i) / 3.
struct VertexBits {
  alignas(64) int bit[3][16];
  constexpr VertexBits() : bit() {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 16; ++i) bit[j][i] = 1 << ((16 * j + i) / 3);
  }
};
constexpr VertexBits kVertexBits;
alignas(64) const int kLaneIndex[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct Avx512 {
  using F = __m512;
  static constexpr int W = 16;
  static F Load(const float* p) { return _mm512_loadu_ps(p); }
  static void Store(float* p, F x) { _mm512_storeu_ps(p, x); }
  static F Set1(float x) { return _mm512_set1_ps(x); }
  static F Zero() { return _mm512_setzero_ps(); }
  static F Add(F a, F b) { return _mm512_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm512_div_ps(a, b); }
  static F And(F a, F b) { return _mm512_and_ps(a, b); }
  static F FromMask(__mmask16 m) { return _mm512_castsi512_ps(_mm512_movm_epi32(m)); }
  static __mmask16 ToMask(F mask) { return _mm512_movepi32_mask(_mm512_castps_si512(mask)); }
  static F Select(F mask, F a, F b) { return _mm512_mask_blend_ps(ToMask(mask), b, a); }
  static F CmpLt(F a, F b) { return FromMask(_mm512_cmp_ps_mask(a, b, _CMP_LT_OQ)); }
  static F CmpEq(F a, F b) { return FromMask(_mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ)); }
  // All ones in the lanes of vector j whose vertex has its bit set in bits.
  static F BitMask(unsigned bits, int j) {
    const __m512i bit = _mm512_load_si512(kVertexBits.bit[j]);
    const __m512i set = _mm512_and_si512(_mm512_set1_epi32(static_cast<int>(bits)), bit);
    return FromMask(_mm512_cmpeq_epi32_mask(set, bit));
  }
  // Whether every lane of a comparison is true.
  static bool AllSet(F mask) { return ToMask(mask) == 0xffff; }
  // The lanes of a comparison as bits, lane i in bit i.
  static unsigned Lanes(F mask) { return ToMask(mask); }
  // x / d for d >= 1 from y = 1 / d (correctly rounded): x * y corrected twice by
  // its exact remainder, as on the AVX2 path, with the division's bits.
  static constexpr bool kCorrectedQuotients = true;
  static F Invert(F d) { return _mm512_div_ps(_mm512_set1_ps(1.0f), d); }
  static F CorrectedQuotient(F x, F d, F y) {
    const F q0 = _mm512_mul_ps(x, y);
    const F q1 = _mm512_fmadd_ps(_mm512_fnmadd_ps(q0, d, x), y, q0);
    return _mm512_fmadd_ps(_mm512_fnmadd_ps(q1, d, x), y, q1);
  }
  // All ones in lanes 0 .. n - 1.
  static F FirstLanes(int n) {
    const __m512i index = _mm512_load_si512(kLaneIndex);
    return FromMask(_mm512_cmpgt_epi32_mask(_mm512_set1_epi32(n), index));
  }
};

}  // namespace

void BlendAvx512(const BlendInput& in, int lane, int begin, int end, float* out) {
  blend_blocks::Blend<Avx512>(in, lane, begin, end, out);
}

void ProgressionAvx512(const ProgressionInput& in, float* out) {
  progression_spans::Progression<Avx512>(in, out);
}
