// BitArray: the host's bit set. Reading a bit beyond the size answers 0. Copies
// share their words until one of them is written, as a mesh's arrays do, and the
// count of set bits is kept once found: an evaluation copies whole selections at
// every frame and changes few.
#pragma once
#include <cstdint>
#include "host/HostApi.h"
#include "host/SharedArray.h"

class HOSTAPI BitArray {
 public:
  BitArray() = default;
  explicit BitArray(int n) { SetSize(n); }
  // Resizes; with save set the bits that stay keep their values, else all are cleared.
  void SetSize(int n, int save = 0);
  int GetSize() const { return size; }
  void Set(int i);
  void Set(int i, int b) { if (b) Set(i); else Clear(i); }
  void Clear(int i);
  void SetAll();
  void ClearAll();
  int operator[](int i) const {
    return (i >= 0 && i < size) ? static_cast<int>((words[static_cast<std::size_t>(i) >> 6] >> (i & 63)) & 1u) : 0;
  }
  int NumberSet() const;
  bool operator==(const BitArray& b) const { return size == b.size && words == b.words; }
  // Whether both are copies of one set whose words neither has written since: then
  // they are equal without comparing.
  bool SharesStore(const BitArray& b) const { return size == b.size && (size == 0 || words.SharesStore(b.words)); }
  const std::uint64_t* Words() const { return words.data(); }

 private:
  int size = 0;
  SharedArray<std::uint64_t> words;
  mutable int counted = -1;  // the bits set, or -1 until counted again
};
