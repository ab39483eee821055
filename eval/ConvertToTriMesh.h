// ConvertToTriMesh: an object at a time as a triangle-mesh object.
#pragma once
#include "host/Interval.h"
#include "host/Object.h"

// The triangle-mesh object for obj at t, or null when obj is null or cannot
// become one. temporary is set when the answer is a new object that the caller
// must delete (DeleteThis); it is cleared otherwise.
TriObject* ConvertToTriMesh(Object* obj, TimeValue t, int& temporary);
