// Keys from an imported weights animation (WeightKeys.h).
#include "app/jobs/WeightKeys.h"

#include <algorithm>
#include <cmath>

#include "app/render/FrameTime.h"
#include "host/ClassDesc.h"
#include "host/Control.h"

namespace {

constexpr DWORD kUserTangents = (BEZKEY_USER << BEZKEY_INTYPESHIFT) | (BEZKEY_USER << BEZKEY_OUTTYPESHIFT);
constexpr DWORD kStepped = (BEZKEY_STEP << BEZKEY_INTYPESHIFT) | (BEZKEY_STEP << BEZKEY_OUTTYPESHIFT);

// The extremes of the cubic Hermite segment from v0 to v1 with end slopes m0 and
// m1 (value per whole segment): where its derivative is zero inside it.
void WidenByCubic(double v0, double m0, double v1, double m1, double& lo, double& hi) {
  // d/du of the Hermite form: a u^2 + b u + c.
  double a = 6 * v0 + 3 * m0 - 6 * v1 + 3 * m1, b = -6 * v0 - 4 * m0 + 6 * v1 - 2 * m1, c = m0;
  std::vector<double> roots;
  if (std::fabs(a) < 1e-300) {
    if (std::fabs(b) > 0) roots.push_back(-c / b);
  } else if (double d = b * b - 4 * a * c; d >= 0) {
    roots.push_back((-b + std::sqrt(d)) / (2 * a));
    roots.push_back((-b - std::sqrt(d)) / (2 * a));
  }
  for (double u : roots) {
    if (!(u > 0 && u < 1)) continue;
    double u2 = u * u, u3 = u2 * u;
    double v = (2 * u3 - 3 * u2 + 1) * v0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * v1 + (u3 - u2) * m1;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

// The Percent for weight w: of 100 w and its neighbours, one that gives w back
// as the morph reads it (Percent / 100), so an export of the keys writes w again.
float PercentOf(float w) {
  const float p = static_cast<float>(100.0 * w);
  for (float probe : {p, std::nextafter(p, 1e30f), std::nextafter(p, -1e30f)})
    if (static_cast<float>(static_cast<double>(probe) / 100.0) == w) return probe;
  return p;
}

}  // namespace

void PercentReach(const GltfMesh& mesh, std::size_t i, double& lo, double& hi) {
  const std::size_t n = mesh.targets.size();
  lo = 0.0;
  hi = 100.0;
  for (std::size_t k = i; k < mesh.weights.size(); k += n) {
    lo = std::min(lo, 100.0 * mesh.weights[k]);
    hi = std::max(hi, 100.0 * mesh.weights[k]);
  }
  if (!mesh.cubic) return;
  for (std::size_t s = 0; s + 1 < mesh.times.size(); ++s) {
    double span = static_cast<double>(mesh.times[s + 1]) - mesh.times[s];
    WidenByCubic(100.0 * mesh.weights[s * n + i], 100.0 * mesh.outTangents[s * n + i] * span,
                 100.0 * mesh.weights[(s + 1) * n + i], 100.0 * mesh.inTangents[(s + 1) * n + i] * span, lo, hi);
  }
}

bool KeyWeights(IParamBlock* block, int param, const GltfMesh& mesh, std::size_t i, const WeightTiming& timing,
                Interval& keyed, std::vector<std::string>& notes, std::string& error) {
  const std::size_t n = mesh.targets.size();
  std::vector<TimeValue> ticks;
  std::vector<std::size_t> samples;
  for (std::size_t s = 0; s < mesh.times.size(); ++s) {
    double exact = std::round(static_cast<double>(mesh.times[s]) * timing.ticksPerSecond);
    TimeValue t = 0;
    if (!(std::fabs(exact) < 9e18) || !TicksTime(static_cast<std::int64_t>(exact), t, error)) {
      error = mesh.name + "'s weights animation has a key at " + std::to_string(mesh.times[s]) + " s: " + error;
      return false;
    }
    if (!ticks.empty() && t == ticks.back()) {
      if (i == 0)
        notes.push_back(mesh.name + "'s key at " + std::to_string(mesh.times[s]) +
                        " s falls on the tick of the key before it and is left out");
      continue;
    }
    ticks.push_back(t);
    samples.push_back(s);
  }
  if (ticks.empty()) return true;
  keyed = Interval(ticks.front(), ticks.back());
  const Class_ID kind = mesh.step || mesh.cubic ? BEZIER_FLOAT_CLASS_ID : LININTERP_FLOAT_CLASS_ID;
  auto* ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, kind));
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  if (!keys) {
    error = "the host has no key controller for " + mesh.name + "'s weights";
    return false;
  }
  // Percent per tick: the file's tangents are weight per second.
  const double perTick = 100.0 / timing.ticksPerSecond;
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    const std::size_t at = samples[k] * n + i;
    const float value = PercentOf(mesh.weights[at]);
    if (kind == LININTERP_FLOAT_CLASS_ID) {
      ILinFloatKey key;
      key.time = ticks[k];
      key.val = value;
      keys->AppendKey(&key);
    } else {
      IBezFloatKey key;
      key.time = ticks[k];
      key.val = value;
      key.flags = mesh.step ? kStepped : kUserTangents;
      if (mesh.cubic) {
        key.intan = static_cast<float>(mesh.inTangents[at] * perTick);
        key.outtan = static_cast<float>(mesh.outTangents[at] * perTick);
      }
      keys->AppendKey(&key);
    }
  }
  keys->SortKeys();
  block->SetController(param, ctrl, FALSE);
  return true;
}
