// Spline3D: a Bezier spline of knots, each with a point and in and out handle points.
#pragma once
#include <vector>
#include "host/HostApi.h"
#include "host/Point3.h"

class SplineKnot {
 public:
  SplineKnot() = default;
  SplineKnot(int k, int l, Point3 p, Point3 in, Point3 out, int a1 = -1, int a2 = -1)
      : ktype(k), ltype(l), point(p), inVec(in), outVec(out), aux1(a1), aux2(a2) {}
  Point3 Knot() const { return point; }
  Point3 InVec() const { return inVec; }
  Point3 OutVec() const { return outVec; }
  int Ktype() const { return ktype; }
  int Ltype() const { return ltype; }
  int Aux() const { return aux1; }
  int Aux2() const { return aux2; }

 private:
  int ktype = 0;
  int ltype = 0;
  Point3 point;
  Point3 inVec;
  Point3 outVec;
  int aux1 = -1;
  int aux2 = -1;
};

class HOSTAPI Spline3D {
 public:
  Spline3D(int itype = 0, int dtype = 0, int ptype = 0) : initType(itype), drawType(dtype), paramType(ptype) {}
  // Inserts before position where; -1 appends. Answers the new knot's index.
  int AddKnot(const SplineKnot& k, int where = -1);
  int KnotCount() const { return static_cast<int>(knots.size()); }
  const SplineKnot& GetKnot(int i) const { return knots[static_cast<std::size_t>(i)]; }
  // Point at parameter t of segment seg: the cubic Bezier with control points knot
  // seg's point and out vector and knot seg+1's in vector and point. A segment past
  // the last knot answers the last knot's point; an empty spline the origin.
  Point3 InterpBezier3D(int seg, float t, int ptype = 0) const;

 private:
  // Kept as the host keeps them; this stand-in draws nothing, so only the
  // knots take part in evaluation.
  [[maybe_unused]] int initType;
  [[maybe_unused]] int drawType;
  [[maybe_unused]] int paramType;
  std::vector<SplineKnot> knots;
};
