// Result arrays of a megabyte or more whose memory is a kept large block
// (app/io/LargeArray.h), given back for the next result when the array dies, so
// that evaluating frame after frame into fresh arrays has the system map and
// zero no memory again.
#pragma once
#include <pybind11/numpy.h>

#include <vector>

// A C-contiguous float32 array of shape, its content undefined: from a kept
// block when it is large, else from numpy's own allocator.
pybind11::array_t<float> KeptFloatArray(const std::vector<pybind11::ssize_t>& shape);
