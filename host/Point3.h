// Point3: three single-precision floats. Every operator rounds to float, component
// by component, so results are the same whatever the compiler keeps in registers.
#pragma once
#include <cmath>

// Does component-wise arithmetic on a plain value: the binary operators return new points, while
// the compound ones and the non-const index give access to the object itself.
class Point3 {
 public:
  float x, y, z;
  Point3() : x(0.0f), y(0.0f), z(0.0f) {}
  Point3(float X, float Y, float Z) : x(X), y(Y), z(Z) {}
  Point3 operator+(const Point3& b) const { return Point3(x + b.x, y + b.y, z + b.z); }
  Point3 operator-(const Point3& b) const { return Point3(x - b.x, y - b.y, z - b.z); }
  Point3 operator-() const { return Point3(-x, -y, -z); }
  Point3 operator*(float f) const { return Point3(x * f, y * f, z * f); }
  Point3 operator/(float f) const { return Point3(x / f, y / f, z / f); }
  Point3& operator+=(const Point3& b) { x += b.x; y += b.y; z += b.z; return *this; }
  Point3& operator-=(const Point3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
  Point3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
  // Exact comparison without tolerance: 0.0f equals -0.0f, but a point with a NaN component
  // differs even from itself.
  bool operator==(const Point3& b) const { return x == b.x && y == b.y && z == b.z; }
  bool operator!=(const Point3& b) const { return !(*this == b); }
  // The index isn't checked: anything other than 0 or 1, such as -1 or 3, reaches z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Forwards to the member operator, so both operand orders give the same result.
inline Point3 operator*(float f, const Point3& p) { return p * f; }
