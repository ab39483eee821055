// Loads and stores of a group: V::W consecutive vertices held as three vectors of
// V::W floats in the arrays' own xyz order, so each float lane does one
// component's arithmetic. Included by one instruction-set file each, whose vector
// type has internal linkage, so nothing here is shared between the paths.
#pragma once

namespace vector_group {

// Floats in one group.
template <class V>
constexpr int kGroupFloats = 3 * V::W;

// The short group at the end of an array, kept out of line so that the full
// groups' loads stay free of it.
template <class V>
__attribute__((noinline)) static void LoadShortGroup(const float* p, int avail, typename V::F* x) {
  alignas(32) float t[kGroupFloats<V>];
  for (int e = 0; e < kGroupFloats<V>; ++e) t[e] = e < avail ? p[e] : 0.0f;
  for (int j = 0; j < 3; ++j) x[j] = V::Load(t + j * V::W);
}

template <class V>
__attribute__((noinline)) static void StoreShortGroup(float* p, int avail, const typename V::F* x) {
  alignas(32) float t[kGroupFloats<V>];
  for (int j = 0; j < 3; ++j) V::Store(t + j * V::W, x[j]);
  for (int e = 0; e < avail; ++e) p[e] = t[e];
}

// Loads floats p[0 .. avail - 1] of a group, zeros in the lanes past avail.
template <class V>
static void LoadGroup(const float* p, int avail, typename V::F* x) {
  if (avail >= kGroupFloats<V>) {
    for (int j = 0; j < 3; ++j) x[j] = V::Load(p + j * V::W);
  } else {
    LoadShortGroup<V>(p, avail, x);
  }
}

// Stores the first avail floats of a group at p, nothing past them.
template <class V>
static void StoreGroup(float* p, int avail, const typename V::F* x) {
  if (avail >= kGroupFloats<V>) {
    for (int j = 0; j < 3; ++j) V::Store(p + j * V::W, x[j]);
  } else {
    StoreShortGroup<V>(p, avail, x);
  }
}

// Per-lane mask of the floats below avail in a group.
template <class V>
static void LanesBelow(int avail, typename V::F* mask) {
  for (int j = 0; j < 3; ++j) mask[j] = V::FirstLanes(avail - j * V::W);
}

// The xyz triple a repeated along the group's floats.
template <class V>
static void Pattern(const float* a, typename V::F* x) {
  alignas(32) float t[kGroupFloats<V>];
  for (int e = 0; e < kGroupFloats<V>; ++e) t[e] = a[e % 3];
  for (int j = 0; j < 3; ++j) x[j] = V::Load(t + j * V::W);
}

}  // namespace vector_group
