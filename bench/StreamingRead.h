// The yardstick of the benchmarks: one streaming read of a set of float arrays
// and one streaming write of the output, and the ratio of a timed operation to it.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <immintrin.h>
#include <vector>

struct FloatArray {
  const float* data;
  std::size_t count;
};

// Reads every array once, front to back, 32 bytes at a time, and writes out once.
// The reads fold into an integer so that nothing can be skipped; the folded value
// goes into the write. Built for AVX2, used only where the processor has it.
__attribute__((target("avx2"))) inline void StreamingReadAvx2(const std::vector<FloatArray>& arrays, float* out,
                                                               std::size_t outCount) {
  __m256i x0 = _mm256_setzero_si256(), x1 = x0, x2 = x0, x3 = x0;
  std::uint32_t tail = 0;
  for (const FloatArray& a : arrays) {
    std::size_t i = 0;
    for (; i + 32 <= a.count; i += 32) {
      x0 = _mm256_xor_si256(x0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.data + i)));
      x1 = _mm256_xor_si256(x1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.data + i + 8)));
      x2 = _mm256_xor_si256(x2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.data + i + 16)));
      x3 = _mm256_xor_si256(x3, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.data + i + 24)));
    }
    for (; i < a.count; ++i) {
      std::uint32_t v;
      std::memcpy(&v, a.data + i, sizeof v);
      tail ^= v;
    }
  }
  const __m256i x = _mm256_xor_si256(_mm256_xor_si256(x0, x1), _mm256_xor_si256(x2, x3));
  const int folded = _mm256_extract_epi32(x, 0) ^ _mm256_extract_epi32(x, 5) ^ static_cast<int>(tail);
  const __m256 value = _mm256_set1_ps(static_cast<float>(folded & 0xff));
  std::size_t i = 0;
  for (; i + 8 <= outCount; i += 8) _mm256_storeu_ps(out + i, value);
  for (; i < outCount; ++i) out[i] = static_cast<float>(folded & 0xff);
}

// The same 16 bytes at a time, for processors without AVX2.
inline void StreamingReadSse2(const std::vector<FloatArray>& arrays, float* out, std::size_t outCount) {
  __m128i x0 = _mm_setzero_si128(), x1 = x0, x2 = x0, x3 = x0;
  std::uint32_t tail = 0;
  for (const FloatArray& a : arrays) {
    std::size_t i = 0;
    for (; i + 16 <= a.count; i += 16) {
      x0 = _mm_xor_si128(x0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data + i)));
      x1 = _mm_xor_si128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data + i + 4)));
      x2 = _mm_xor_si128(x2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data + i + 8)));
      x3 = _mm_xor_si128(x3, _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data + i + 12)));
    }
    for (; i < a.count; ++i) {
      std::uint32_t v;
      std::memcpy(&v, a.data + i, sizeof v);
      tail ^= v;
    }
  }
  const __m128i x = _mm_xor_si128(_mm_xor_si128(x0, x1), _mm_xor_si128(x2, x3));
  const int folded = _mm_cvtsi128_si32(x) ^ static_cast<int>(tail);
  const __m128 value = _mm_set1_ps(static_cast<float>(folded & 0xff));
  std::size_t i = 0;
  for (; i + 4 <= outCount; i += 4) _mm_storeu_ps(out + i, value);
  for (; i < outCount; ++i) out[i] = static_cast<float>(folded & 0xff);
}

// The same bytes walked as the blend walks them: chunks of 24 KB of the
// output's range, in each chunk the arrays eight at a time side by side. Several
// streams in flight can draw more from memory than one, so the yardstick takes
// whichever walk is faster.
__attribute__((target("avx2"))) inline void InterleavedReadAvx2(const std::vector<FloatArray>& arrays, float* out,
                                                                 std::size_t outCount) {
  constexpr std::size_t kChunk = 6144;
  constexpr std::size_t kSide = 8;
  __m256i x = _mm256_setzero_si256();
  for (std::size_t o = 0; o < outCount; o += kChunk) {
    const std::size_t end = o + kChunk < outCount ? o + kChunk : outCount;
    for (std::size_t a0 = 0; a0 < arrays.size(); a0 += kSide) {
      const std::size_t a1 = a0 + kSide < arrays.size() ? a0 + kSide : arrays.size();
      std::size_t i = o;
      for (; i + 8 <= end; i += 8) {
        for (std::size_t a = a0; a < a1; ++a) {
          if (i + 8 <= arrays[a].count)
            x = _mm256_xor_si256(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(arrays[a].data + i)));
        }
      }
    }
    const __m256 value = _mm256_castsi256_ps(_mm256_srli_epi32(x, 31));
    std::size_t i = o;
    for (; i + 8 <= end; i += 8) _mm256_storeu_ps(out + i, value);
    for (; i < end; ++i) out[i] = 0.0f;
  }
}

// Alternate runs of a kernel and of the streaming read for a ratio: many for small
// working sets, whose single runs are short and easily disturbed, few for large.
inline int Repetitions(double bytes) {
  const double reps = 4e9 / bytes;
  return reps < 5 ? 5 : (reps > 200 ? 200 : static_cast<int>(reps));
}

// Seconds of the fastest of reps runs of f.
inline double FastestSeconds(int reps, const std::function<void()>& f) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

// Seconds of one streaming read by the fastest walk this processor runs: on AVX2
// the faster of front to back and interleaved.
inline double StreamingReadSeconds(const std::vector<FloatArray>& arrays, float* out, std::size_t outCount) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2) return FastestSeconds(1, [&] { StreamingReadSse2(arrays, out, outCount); });
  return std::min(FastestSeconds(1, [&] { StreamingReadAvx2(arrays, out, outCount); }),
                  FastestSeconds(1, [&] { InterleavedReadAvx2(arrays, out, outCount); }));
}

// Ratios of an operation to the streaming read, from pairs of runs alternated so
// that both meet the same cache and clock state: the median ratio with the least
// and the most, and the median of each time.
struct AlternatedRatios {
  double median = 0, least = 0, most = 0;
  double operationSeconds = 0, streamSeconds = 0;
};

inline double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

inline AlternatedRatios MeasureAlternated(int pairs, const std::function<double()>& stream,
                                          const std::function<double()>& operation) {
  std::vector<double> ratios, ops, streams;
  for (int r = 0; r < pairs; ++r) {
    const double s = stream();
    const double o = operation();
    streams.push_back(s);
    ops.push_back(o);
    ratios.push_back(o / s);
  }
  AlternatedRatios a;
  a.median = MedianOf(ratios);
  a.least = *std::min_element(ratios.begin(), ratios.end());
  a.most = *std::max_element(ratios.begin(), ratios.end());
  a.operationSeconds = MedianOf(ops);
  a.streamSeconds = MedianOf(streams);
  return a;
}
