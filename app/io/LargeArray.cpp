// Large blocks mapped from the system, advised for huge pages and made present
// over the host's pool, so that the system's zeroing of them runs on every core;
// dropped ones kept for reuse, their pages the system's to take back first.
#include "app/io/LargeArray.h"

#include <sys/mman.h>

#include <map>
#include <mutex>

#include "host/ParallelFor.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20, kSmallPage = 4096;
// The most the kept blocks hold together.
constexpr std::size_t kMostKept = std::size_t{1} << 30;

// Whole huge pages, so that the block's end is one too.
std::size_t Mapped(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

struct Kept {
  std::mutex lock;
  std::multimap<std::size_t, void*> blocks;  // by mapped size
  std::size_t bytes = 0;
};

Kept& TheKept() {
  static Kept* kept = new Kept;  // never destroyed: blocks may be dropped during exit
  return *kept;
}

}  // namespace

void* TakeLargeBlock(std::size_t bytes) {
  const std::size_t size = Mapped(bytes);
  void* block = nullptr;
  {
    // A kept block of this size, or of up to twice it.
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> hold(kept.lock);
    auto it = kept.blocks.lower_bound(size);
    if (it != kept.blocks.end() && it->first <= 2 * size) {
      block = it->second;
      ::munmap(static_cast<char*>(block) + size, it->first - size);
      kept.bytes -= it->first;
      kept.blocks.erase(it);
    }
  }
  if (!block) {
    block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    ::madvise(block, size, MADV_HUGEPAGE);
  }
  // A write to every page, a huge page to each item: pages the system took back
  // come again on every core.
  volatile char* at = static_cast<char*>(block);
  ParallelFor(static_cast<int>(size / kHugePage), 1, [at](int begin, int end) {
    for (std::size_t i = static_cast<std::size_t>(begin) * kHugePage; i < static_cast<std::size_t>(end) * kHugePage; i += kSmallPage)
      at[i] = 0;
  });
  return block;
}

void DropLargeBlock(void* block, std::size_t bytes) {
  const std::size_t size = Mapped(bytes);
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.lock);
  if (kept.bytes + size > kMostKept) {
    ::munmap(block, size);
    return;
  }
  ::madvise(block, size, MADV_FREE);
  kept.blocks.emplace(size, block);
  kept.bytes += size;
}
