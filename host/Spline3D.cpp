// Bezier evaluation of one spline segment in single precision.
#include "host/Spline3D.h"

// Keeps a spline's knots in order and evaluates the cubic Bezier between neighbouring knots,
// answering a fixed point where no segment exists.
int Spline3D::AddKnot(const SplineKnot& k, int where) {
  if (where < 0 || where >= KnotCount()) {
    knots.push_back(k);
    return KnotCount() - 1;
  }
  knots.insert(knots.begin() + where, k);
  return where;
}

Point3 Spline3D::InterpBezier3D(int seg, float t, int) const {
  if (knots.empty()) return Point3();
  if (seg < 0) return knots.front().Knot();
  if (seg + 1 >= KnotCount()) return knots.back().Knot();
  const SplineKnot& a = knots[static_cast<std::size_t>(seg)];
  const SplineKnot& b = knots[static_cast<std::size_t>(seg) + 1];
  float s = 1.0f - t;
  // The four weights sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  float b0 = s * s * s;
  float b1 = 3.0f * s * s * t;
  float b2 = 3.0f * s * t * t;
  float b3 = t * t * t;
  return a.Knot() * b0 + a.OutVec() * b1 + b.InVec() * b2 + b.Knot() * b3;
}
