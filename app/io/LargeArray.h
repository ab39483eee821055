// Arrays of megabytes that one piece of work fills and drops, some of hundreds:
// their blocks come from the system directly, in huge pages where it can, which
// costs a fraction of mapping and zeroing them a small page at a time, and a
// block dropped is kept for the next piece of work (the system may take its
// pages back whenever it is short of memory), so that a program exporting file
// after file does not have the system zero the same memory again each time.
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Blocks from this size on are mapped and kept apart from the heap.
constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

// Under the address sanitizer every block comes from the heap, so that the
// sanitizer sees each access.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLargeBlocksFromHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLargeBlocksFromHeap = true;
#else
constexpr bool kLargeBlocksFromHeap = false;
#endif
#else
constexpr bool kLargeBlocksFromHeap = false;
#endif

// A block of at least bytes, its content undefined, present in memory; throws
// std::bad_alloc when the system has none. Given back by DropLargeBlock with the
// same size.
void* TakeLargeBlock(std::size_t bytes);
void DropLargeBlock(void* block, std::size_t bytes);

// An allocator that takes large blocks so and leaves elements made without a
// value (resize, the size constructor) undefined: fill what you make, or give
// a value.
template <class T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (Mapped(bytes)) return static_cast<T*>(TakeLargeBlock(bytes));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (Mapped(bytes)) DropLargeBlock(p, bytes);
    else ::operator delete(p);
  }
  // Plain values (points, numbers) made without a value are left as the block
  // has them, even those whose default constructor zeroes them: a resize of
  // megabytes then writes nothing.
  template <class U>
  void construct(U* p) {
    if constexpr (!std::is_trivially_copyable_v<U> || !std::is_trivially_destructible_v<U>) ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const LargeArrayAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const LargeArrayAllocator<U>&) const {
    return false;
  }

 private:
  static bool Mapped(std::size_t bytes) { return !kLargeBlocksFromHeap && bytes >= kLargeBlockBytes; }
};

template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;
