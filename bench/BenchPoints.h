// Benchmark meshes' positions: 3 * n floats from -10 to 10, the same for the same
// seed on every run.
#pragma once
#include <cstdint>
#include <vector>

inline std::vector<float> BenchPoints(int n, int seed) {
  std::vector<float> p(3 * static_cast<std::size_t>(n));
  std::uint32_t x = 2654435761u * static_cast<std::uint32_t>(seed + 1);
  for (float& f : p) {
    x = x * 1664525u + 1013904223u;
    f = static_cast<float>(x >> 9) * (1.0f / 8388608.0f) * 20.0f - 10.0f;
  }
  return p;
}
