// Large blocks mapped from the system, advised for huge pages and made present
// over the host's pool, so that the system's zeroing of them runs on every core.
#include "app/io/LargeArray.h"

#include <sys/mman.h>

#include "host/ParallelFor.h"

namespace {

// Whole huge pages, so that the block's end is one too.
std::size_t Mapped(std::size_t bytes) { return (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes; }

constexpr std::size_t kSmallPage = 4096;

}  // namespace

void* MapLargeBlock(std::size_t bytes) {
  const std::size_t size = Mapped(bytes);
  void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  ::madvise(block, size, MADV_HUGEPAGE);
  // A write to every page, a huge page to each item.
  volatile char* at = static_cast<char*>(block);
  ParallelFor(static_cast<int>(size / kLargeBlockBytes), 1, [at](int begin, int end) {
    for (std::size_t i = static_cast<std::size_t>(begin) * kLargeBlockBytes; i < static_cast<std::size_t>(end) * kLargeBlockBytes;
         i += kSmallPage)
      at[i] = 0;
  });
  return block;
}

void UnmapLargeBlock(void* block, std::size_t bytes) { ::munmap(block, Mapped(bytes)); }
