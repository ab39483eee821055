// Arrays over kept blocks: the array's base is a capsule that gives its block
// back when numpy lets go of the array and of every view on it.
#include "python/KeptArrays.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <numeric>

#include "app/io/LargeArray.h"

namespace py = pybind11;

namespace {

// What the capsule holds: the block and its size, as DropLargeBlock takes them.
struct KeptBlock {
  void* memory;
  std::size_t bytes;
};

void DropKeptBlock(void* held) {
  auto* block = static_cast<KeptBlock*>(held);
  DropLargeBlock(block->memory, block->bytes);
  delete block;
}

}  // namespace

py::array_t<float> KeptFloatArray(const std::vector<py::ssize_t>& shape) {
  const std::size_t count = std::accumulate(shape.begin(), shape.end(), std::size_t{1}, std::multiplies<>());
  const std::size_t bytes = count * sizeof(float);
  if (kLargeBlocksFromHeap || bytes < kLargeBlockBytes) return py::array_t<float>(shape);
  // Held until the capsule owns it, so that a failure on the way gives it back.
  std::unique_ptr<KeptBlock, void (*)(void*)> block(new KeptBlock{TakeLargeBlock(bytes), bytes}, &DropKeptBlock);
  py::capsule owner(block.get(), &DropKeptBlock);
  auto* memory = static_cast<float*>(block.release()->memory);
  return py::array_t<float>(shape, memory, owner);
}
