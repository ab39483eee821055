// ChannelArithmetic: limits of Percent, the progression's window of targets and
// the weights of its knots.
#include "eval/kernel/ChannelArithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>

float LimitedPercent(float percent, float minPercent, float maxPercent, int overrideLimits) {
  if (overrideLimits) return percent;
  if (percent > maxPercent) percent = maxPercent;
  // Tested last, so the minimum wins when the limits cross: 50 with minimum 80 and maximum 20
  // becomes 20, then 80.
  if (percent < minPercent) percent = minPercent;
  return percent;
}

float ClampedProgression(float progression, int targetCount) {
  if (progression < 0.0f) progression = 0.0f;
  const float end = 100.0f * static_cast<float>(targetCount);
  return end < progression ? end : progression;
}

TargetWindow TargetWindowOf(float progression, int targetCount) {
  const int n = std::clamp(targetCount, 0, kChannelMaxTargets);
  float p = progression;
  // Negated so that a NaN also becomes 0; converting it to int below would be undefined.
  if (!(p >= 0.0f)) p = 0.0f;
  p = std::min(p, 100.0f * static_cast<float>(n));
  TargetWindow w{};
  w.singleEnd = n == 1 && p == 100.0f;
  const int j = static_cast<int>(std::floor(static_cast<double>(p) / 100.0));
  int first = j - 1;
  // Taken before first is raised to 0, so the start gets a shorter window. With 5 targets, 50
  // gives slots 0 and 1, segment 0; 250 gives slots 1 to 3, segment 1, fraction 0.5; 500 gives
  // slot 4 alone, segment 1.
  const int last = std::min(first + 3, n);
  first = std::max(first, 0);
  w.first = first;
  w.count = std::max(last - first, 0);
  const float u = static_cast<float>(static_cast<double>(p) / 100.0);
  const int seg = static_cast<int>(std::floor(u));
  w.segment = seg - first;
  w.fraction = u - static_cast<float>(seg);
  return w;
}

void ProgressionKnotWeights(const TargetWindow& window, float smoothing, double* weights) {
  const int m = std::clamp(window.count, 0, kProgressionMaxWindow);
  if (window.singleEnd || m == 0) {
    weights[0] = window.singleEnd ? 0.0 : 1.0;
    if (window.singleEnd) weights[1] = 1.0;
    return;
  }
  using Basis = std::array<double, kProgressionMaxWindow + 1>;
  auto unit = [](int i) {
    Basis b{};
    b[static_cast<std::size_t>(i)] = 1.0;
    return b;
  };
  const double s = smoothing;
  // Knot 0 is the input vertex; knot i + 1 is window target i, with handles at
  // plus and minus s times (next knot - previous knot) between the ends.
  std::array<Basis, kProgressionMaxWindow + 1> knot{}, in{}, out{};
  knot[0] = in[0] = out[0] = unit(0);
  Basis prev = unit(0);
  // Only knots between the ends get handles; with one target there are none. Each tangent's
  // entries cancel out, so a handle's weights still sum to 1: for s = 0.25, out[1] is -0.25, 1,
  // 0.25.
  for (int i = 0; i + 1 < m; ++i) {
    const Basis a = unit(1 + i), next = unit(2 + i);
    Basis lo{}, hi{};
    for (std::size_t k = 0; k < a.size(); ++k) {
      const double tan = s * (next[k] - prev[k]);
      lo[k] = a[k] - tan;
      hi[k] = a[k] + tan;
    }
    const auto at = static_cast<std::size_t>(i) + 1;
    knot[at] = a;
    in[at] = lo;
    out[at] = hi;
    prev = a;
  }
  const auto last = static_cast<std::size_t>(m);
  knot[last] = in[last] = out[last] = unit(m);
  const int a = window.segment;
  Basis c{};
  if (a < 0) {
    c = knot[0];
  } else if (a >= m) {
    c = knot[last];
  } else {
    const double f = window.fraction, r = 1.0 - f;
    // Cubic Bernstein weights, which sum to 1. With two targets, segment 0, f = 0.5 and s = 0.25,
    // the result is 0.59375, 0.5, -0.09375.
    const double b0 = r * r * r, b1 = 3.0 * r * r * f, b2 = 3.0 * r * f * f, b3 = f * f * f;
    const auto ua = static_cast<std::size_t>(a);
    for (std::size_t k = 0; k < c.size(); ++k)
      c[k] = knot[ua][k] * b0 + out[ua][k] * b1 + in[ua + 1][k] * b2 + knot[ua + 1][k] * b3;
  }
  for (int k = 0; k <= m; ++k) weights[k] = c[static_cast<std::size_t>(k)];
}
