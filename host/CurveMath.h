// The curve arithmetic of the key controllers: cubic Hermite segments and the
// ease of a segment's parameter.
#pragma once
#include <algorithm>

// Value at u (0..1) of the cubic from v0 to v1 whose slopes at its ends are m0
// and m1, in value per whole segment.
inline double HermiteValue(double v0, double m0, double v1, double m1, double u) {
  double u2 = u * u;
  double u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * v0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * v1 + (u3 - u2) * m1;
}

// Eases the parameter u (0..1) of a segment: over the fraction a at its start the
// motion accelerates from rest, over the fraction b at its end it slows to rest,
// with constant speed between. a and b are clamped to 0..1 and scaled down
// together when they add up to more than the whole segment.
inline double EaseParameter(double u, double a, double b) {
  a = std::clamp(a, 0.0, 1.0);
  b = std::clamp(b, 0.0, 1.0);
  double sum = a + b;
  if (sum <= 0) return u;
  if (sum > 1) {
    a /= sum;
    b /= sum;
  }
  double k = 1.0 / (2.0 - a - b);
  if (u < a) return k / a * u * u;
  if (u <= 1.0 - b) return k * (2.0 * u - a);
  double rest = 1.0 - u;
  return 1.0 - k / b * rest * rest;
}
