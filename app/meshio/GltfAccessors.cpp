// Accessor reading for the glTF reader (GltfAccessors.h).
#include "app/meshio/GltfAccessors.h"

#include <cmath>
#include <cstring>

namespace {

// 2^24 is 16,777,216 elements, not components. Values keeps each component as an 8-byte double, so
// three-component elements at this limit take 384 MiB.
constexpr std::size_t kMaxZeroElements = std::size_t{1} << 24;

// 0 marks a component type that is not known here; Values tests for it before it works out any
// element size or reads a byte.
std::size_t ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// Matrix types fall to 0, which matches no positive component count, so Values refuses them as
// elements of another type.
int ComponentsOf(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 0;
  }
}

// One little-endian component; normalized integers map to -1..1 or 0..1 as
// glTF's normalization rules say.
double Component(const unsigned char* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      // The signed range has one more value below zero than above: -128 / 127 is about -1.008, and
      // the max brings it back to -1. The 16-bit case does the same for -32768.
      double v = static_cast<signed char>(p[0]);
      return normalized ? std::max(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0 : p[0];
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      // The bytes are joined as an unsigned value first and then reinterpreted as signed: FF FF
      // becomes 65535 and then -1.
      double v = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
      return normalized ? std::max(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      double v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
      return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t v = 0;
      // Copied rather than read through a cast pointer, because an offset or stride from the file
      // need not leave p aligned for a 4-byte type.
      std::memcpy(&v, p, 4);
      return normalized ? v / 4294967295.0 : v;
    }
    // This is the float case. Values has already turned away types of unknown size, so nothing
    // else arrives here.
    default: {
      float v = 0;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

}  // namespace

// Gives the count the accessor declares, without checking that the file has bytes for it; an index
// out of range gives 0.
std::size_t GltfAccessors::Count(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) return 0;
  return model_.accessors[static_cast<std::size_t>(index)].count;
}

// Finds where elements start and proves that all count of them lie inside the view, and the view
// inside its buffer, so callers can read without further checks. count must be at least 1, since
// count - 1 would wrap at 0. stride goes both ways: 0 asks for the view's own or tight packing,
// any other value is kept.
bool GltfAccessors::Locate(int view, std::size_t offset, std::size_t count, std::size_t element, std::size_t& stride,
                           const unsigned char*& bytes, const std::string& what) {
  if (view < 0 || static_cast<std::size_t>(view) >= model_.bufferViews.size()) return Fail(what + " has no buffer view");
  const tinygltf::BufferView& v = model_.bufferViews[static_cast<std::size_t>(view)];
  if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model_.buffers.size())
    return Fail(what + "'s buffer view names no buffer");
  const auto& data = model_.buffers[static_cast<std::size_t>(v.buffer)].data;
  // Compares by subtracting from the size, after the offset is known to fit, because the sum of a
  // huge offset and length could wrap round and pass.
  if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
    return Fail(what + "'s buffer view leaves its buffer");
  if (stride == 0) stride = v.byteStride ? v.byteStride : element;
  // A stride below the element size would make elements overlap; 252 is the largest that glTF
  // allows.
  if (stride < element || stride > 252) return Fail(what + " has a byte stride of " + std::to_string(v.byteStride));
  // The last element needs only its own bytes, not a full stride. With 12-byte elements, a stride
  // of 16 and 44 bytes from the offset on, (44 - 12) / 16 = 2, so count may be 3: the third ends
  // at 2 * 16 + 12 = 44. Dividing instead of multiplying keeps a huge count from overflowing.
  if (offset > v.byteLength || element > v.byteLength - offset || (count - 1) > (v.byteLength - offset - element) / stride)
    return Fail(what + ": " + std::to_string(count) + " elements leave its buffer view");
  bytes = data.data() + v.byteOffset + offset;
  return true;
}

// Reads the plain elements first, or starts from zeros, and then lays the sparse replacements over
// them. The work is done in a local vector, so out keeps its old contents when anything fails.
bool GltfAccessors::Values(int index, int comps, std::vector<double>& out, const std::string& what) {
  if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) return Fail(what + " names no accessor");
  const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(index)];
  if (ComponentsOf(a.type) != comps) return Fail(what + " has elements of another type");
  const std::size_t size = ComponentSize(a.componentType);
  if (!size) return Fail(what + " has components of an unknown type " + std::to_string(a.componentType));
  // Refusing 0 here also meets Locate's need for a count of at least 1.
  if (a.count == 0) return Fail(what + " is empty");
  const std::size_t n = static_cast<std::size_t>(comps), element = size * n;
  std::vector<double> values;
  // An accessor with neither a view nor sparse data enters this branch too, so that Locate reports
  // the missing view; only a sparse one may go without.
  if (a.bufferView >= 0 || !a.sparse.isSparse) {
    std::size_t stride = 0;
    const unsigned char* bytes = nullptr;
    if (!Locate(a.bufferView, a.byteOffset, a.count, element, stride, bytes, what)) return false;
    // Sized only after Locate has shown that the elements exist, so a false count in a small file
    // cannot claim a large amount of memory.
    values.resize(a.count * n);
    for (std::size_t i = 0; i < a.count; ++i)
      for (std::size_t k = 0; k < n; ++k)
        values[i * n + k] = Component(bytes + i * stride + k * size, a.componentType, a.normalized);
  }
  if (a.sparse.isSparse) {
    const auto& s = a.sparse;
    const std::size_t indexSize = ComponentSize(s.indices.componentType);
    if (s.count <= 0 || static_cast<std::size_t>(s.count) > a.count)
      return Fail(what + " replaces " + std::to_string(s.count) + " of its " + std::to_string(a.count) + " elements");
    // Signed and float types have a size and would pass the first test, so they are named one by
    // one. That leaves the three unsigned types.
    if (!indexSize || s.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
        s.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT || s.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
      return Fail(what + "'s sparse indices are not unsigned integers");
    if (s.indices.byteOffset < 0 || s.values.byteOffset < 0) return Fail(what + "'s sparse data has a negative offset");
    // Without a buffer view no bytes of the file bound the zeros the accessor
    // stands for, so their number is bounded here.
    if (values.empty()) {
      // With a count of at least 1, values is empty here only if the branch for the buffer view
      // did not run.
      if (a.count > kMaxZeroElements)
        return Fail(what + " stands for " + std::to_string(a.count) + " elements without a buffer view; at most " +
                    std::to_string(kMaxZeroElements) + " are read");
      values.assign(a.count * n, 0.0);
    }
    const std::size_t count = static_cast<std::size_t>(s.count);
    // Sparse data is taken as tightly packed. Presetting the strides makes Locate check the same
    // spacing the loop below reads with, whatever stride the views declare.
    std::size_t indexStride = indexSize, valueStride = element;
    const unsigned char *indexBytes = nullptr, *valueBytes = nullptr;
    if (!Locate(s.indices.bufferView, static_cast<std::size_t>(s.indices.byteOffset), count, indexSize, indexStride,
                indexBytes, what + "'s sparse indices") ||
        !Locate(s.values.bufferView, static_cast<std::size_t>(s.values.byteOffset), count, element, valueStride,
                valueBytes, what + "'s sparse values"))
      return false;
    // Starting at -1 lets 0 be the first index. Each index must then be above the one before,
    // which rules out duplicates: 2, 5, 5 fails at the third. The upper bound is what keeps the
    // writes to values in range.
    double previous = -1;
    for (std::size_t i = 0; i < count; ++i) {
      double at = Component(indexBytes + i * indexSize, s.indices.componentType, false);
      if (at >= static_cast<double>(a.count) || at <= previous)
        return Fail(what + "'s sparse index " + std::to_string(i) + " is " + std::to_string(static_cast<std::uint64_t>(at)) +
                    (at <= previous ? ", not above the one before" : ", past its " + std::to_string(a.count) + " elements"));
      previous = at;
      const std::size_t e = static_cast<std::size_t>(at);
      for (std::size_t k = 0; k < n; ++k)
        values[e * n + k] = Component(valueBytes + i * element + k * size, a.componentType, a.normalized);
    }
  }
  out = std::move(values);
  return true;
}

// Unlike Values, this may leave out partly filled when it fails, because the finite test runs
// while the numbers are being stored.
bool GltfAccessors::Floats(int index, int comps, std::vector<float>& out, const std::string& what) {
  std::vector<double> values;
  if (!Values(index, comps, values, what)) return false;
  out.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    out[i] = static_cast<float>(values[i]);
    if (!std::isfinite(out[i])) return Fail(what + " holds a number that is not finite");
  }
  return true;
}

// Goes through Values as doubles without loss, since a double holds every 32-bit integer exactly.
// The index is checked here as well because the component type is read before Values is called.
bool GltfAccessors::Indices(int index, std::vector<std::uint32_t>& out, const std::string& what) {
  if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) return Fail(what + " names no accessor");
  int type = model_.accessors[static_cast<std::size_t>(index)].componentType;
  if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
      type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
    return Fail(what + " are not unsigned integers");
  // Normalized values would come back as fractions of 1 and be cut to 0 or 1 by the cast below: a
  // byte of 128 would read as about 0.502 and end as 0.
  if (model_.accessors[static_cast<std::size_t>(index)].normalized) return Fail(what + " are normalized");
  std::vector<double> values;
  if (!Values(index, 1, values, what)) return false;
  out.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = static_cast<std::uint32_t>(values[i]);
  return true;
}
