// Arrays of megabytes that one piece of work fills and drops: their memory comes
// from the system directly, in huge pages where it can, which costs a fraction
// of mapping and zeroing it a small page at a time, and goes back when the array
// goes.
#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// Blocks from this size on are mapped on their own.
constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

// bytes of zeroed memory, mapped for huge pages; throws std::bad_alloc when the
// system has none. Freed by UnmapLargeBlock with the same size.
void* MapLargeBlock(std::size_t bytes);
void UnmapLargeBlock(void* block, std::size_t bytes);

// An allocator that maps large blocks and leaves elements made without a value
// (resize, the size constructor) as the memory holds them: zero in a mapped
// block, undefined in a small one. Fill what you make, or give a value.
template <class T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <class U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBlockBytes) return static_cast<T*>(MapLargeBlock(bytes));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBlockBytes) UnmapLargeBlock(p, bytes);
    else ::operator delete(p);
  }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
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
};

template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;
