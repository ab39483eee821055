// Objects of the pipeline: conversion, validity per channel, stack contexts.
#include "host/Object.h"

ModContext::~ModContext() = default;

Object::Object() {
  for (auto& v : validity) v = FOREVER;
}

Object* Object::ConvertToType(TimeValue, Class_ID obtype) { return obtype == ClassID() ? this : nullptr; }

void Object::UpdateValidity(int nchan, Interval v) {
  // Intersecting can only narrow the range: [0, 100] and then [50, 200] leave [50, 100].
  if (nchan >= 0 && nchan < NUM_OBJ_CHANS) validity[nchan] &= v;
}

Interval Object::ChannelValidity(TimeValue, int nchan) {
  return nchan >= 0 && nchan < NUM_OBJ_CHANS ? validity[nchan] : NEVER;
}

Interval Object::ObjectValidity(TimeValue t) {
  Interval v = FOREVER;
  // Asks the virtual ChannelValidity, not the array, so a subclass's override counts; one empty
  // channel makes the whole result empty.
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) v &= ChannelValidity(t, c);
  return v;
}
