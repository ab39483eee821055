// The xyz triple the scalar reference forms compute with, each operation one
// single-precision rounding per component.
#pragma once

namespace reference {

struct Vec {
  float x, y, z;
};

inline Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec Mul(Vec a, float f) { return {a.x * f, a.y * f, a.z * f}; }

}  // namespace reference
