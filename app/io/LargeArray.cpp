// Large blocks mapped from the system, advised for huge pages and made present
// over the host's pool, so that the system's zeroing of them runs on every core;
// dropped ones kept for reuse. The last dropped stay as they are, ready for the
// next piece of work; older ones are the system's to take back first.
#include "app/io/LargeArray.h"

#include <sys/mman.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include "host/ParallelFor.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20, kSmallPage = 4096;
// The most the kept blocks hold together.
constexpr std::size_t kMostKept = std::size_t{1} << 30;
// The most of them left as they were dropped. Advising a block free makes the
// system flush its pages from every core the process runs on, which costs a
// program that drops and takes a block of a few megabytes per call more than
// the work it does; the last few blocks are kept without.
constexpr std::size_t kMostReady = std::size_t{256} << 20;

// Whole huge pages, so that the block's end is one too.
std::size_t Mapped(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

struct Block {
  void* memory;
  bool ready;           // dropped as it was: present, not advised free
  std::uint64_t order;  // when it was dropped
};

struct Kept {
  std::mutex lock;
  std::multimap<std::size_t, Block> blocks;  // by mapped size
  // Kept blocks handed out for a smaller take, by their whole mapped size: a
  // block stays whole, so that the larger take it served before finds it again.
  std::unordered_map<void*, std::size_t> lent;
  std::size_t bytes = 0, readyBytes = 0;
  std::uint64_t drops = 0;

  // Advises the blocks dropped longest ago free until the ready ones fit.
  void Settle() {
    while (readyBytes > kMostReady) {
      auto oldest = blocks.end();
      for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if (it->second.ready && (oldest == blocks.end() || it->second.order < oldest->second.order)) oldest = it;
      ::madvise(oldest->second.memory, oldest->first, MADV_FREE);
      oldest->second.ready = false;
      readyBytes -= oldest->first;
    }
  }
};

Kept& TheKept() {
  static Kept* kept = new Kept;  // never destroyed: blocks may be dropped during exit
  return *kept;
}

}  // namespace

void* TakeLargeBlock(std::size_t bytes) {
  const std::size_t size = Mapped(bytes);
  std::size_t whole = size;
  void* block = nullptr;
  bool ready = false;
  {
    // A kept block of this size, or of up to twice it, whole: of the smallest
    // that fit, the one dropped last, most likely still ready and in the caches.
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> hold(kept.lock);
    auto it = kept.blocks.lower_bound(size);
    if (it != kept.blocks.end() && it->first <= 2 * size) {
      it = std::prev(kept.blocks.upper_bound(it->first));
      block = it->second.memory;
      whole = it->first;
      ready = it->second.ready;
      if (it->first > size) kept.lent.emplace(block, it->first);
      kept.bytes -= it->first;
      if (ready) kept.readyBytes -= it->first;
      kept.blocks.erase(it);
    }
  }
  if (ready) return block;
  if (!block) {
    block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    ::madvise(block, size, MADV_HUGEPAGE);
  }
  // A write to every page of the whole block, a huge page to each item: pages
  // the system took back come again on every core.
  volatile char* at = static_cast<char*>(block);
  ParallelFor(static_cast<int>(whole / kHugePage), 1, [at](int begin, int end) {
    for (std::size_t i = static_cast<std::size_t>(begin) * kHugePage; i < static_cast<std::size_t>(end) * kHugePage; i += kSmallPage)
      at[i] = 0;
  });
  return block;
}

void DropLargeBlock(void* block, std::size_t bytes) {
  std::size_t size = Mapped(bytes);
  Kept& kept = TheKept();
  std::lock_guard<std::mutex> hold(kept.lock);
  if (auto whole = kept.lent.find(block); whole != kept.lent.end()) {
    size = whole->second;
    kept.lent.erase(whole);
  }
  if (kept.bytes + size > kMostKept) {
    ::munmap(block, size);
    return;
  }
  kept.blocks.emplace(size, Block{block, true, kept.drops++});
  kept.bytes += size;
  kept.readyBytes += size;
  kept.Settle();
}
