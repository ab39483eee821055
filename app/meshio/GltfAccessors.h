// Reading a glTF file's accessors: every element checked against its buffer
// before a byte of it is read, integer components (quantized meshes) widened and
// normalized as the accessor says, and sparse substitutions applied.
#pragma once
#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

class GltfAccessors {
 public:
  GltfAccessors(const tinygltf::Model& model, std::string& error) : model_(model), error_(error) {}

  // The elements of accessor index, comps components each, as doubles: float
  // components as they are, integer ones as integers or, when normalized, scaled
  // to -1..1 (signed) or 0..1. An accessor without a buffer view is zeros until
  // its sparse values replace some. False, with the error set, when the accessor
  // is missing, of another element type, or leaves its buffer.
  bool Values(int index, int comps, std::vector<double>& out, const std::string& what);
  // The same as floats, each finite.
  bool Floats(int index, int comps, std::vector<float>& out, const std::string& what);
  // Triangle indices: unsigned integer components only.
  bool Indices(int index, std::vector<std::uint32_t>& out, const std::string& what);
  // The accessor's element count, or 0 when there is no such accessor.
  std::size_t Count(int index) const;

  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

 private:
  // The bytes of count elements of size element at offset in view, each stride
  // apart (0: packed).
  bool Locate(int view, std::size_t offset, std::size_t count, std::size_t element, std::size_t& stride,
              const unsigned char*& bytes, const std::string& what);

  const tinygltf::Model& model_;
  std::string& error_;
};
