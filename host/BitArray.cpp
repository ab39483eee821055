// BitArray: bits packed 64 to a word; bits past the size are always kept clear.
#include "host/BitArray.h"

// Changes and counts the bits of the set while keeping the cached count in step. A change to a
// single bit drops the count to -1, SetAll and ClearAll set it outright, and NumberSet recounts
// only when it is unknown. Both the count and operator== work on whole words, so the bits past the
// size have to stay clear.
void BitArray::SetSize(int n, int save) {
  if (n < 0) n = 0;
  std::vector<std::uint64_t> fresh((static_cast<std::size_t>(n) + 63) / 64, 0);
  if (save) {
    const SharedArray<std::uint64_t>& old = words;
    for (std::size_t w = 0; w < fresh.size() && w < old.size(); ++w) fresh[w] = old[w];
    if (n % 64 && !fresh.empty()) fresh.back() &= (std::uint64_t{1} << (n % 64)) - 1;
  }
  words.clear();
  words.Edit() = std::move(fresh);
  size = n;
  counted = save ? -1 : 0;
}

void BitArray::Set(int i) {
  if (i < 0 || i >= size) return;
  words[static_cast<std::size_t>(i) >> 6] |= std::uint64_t{1} << (i & 63);
  counted = -1;
}

void BitArray::Clear(int i) {
  if (i < 0 || i >= size) return;
  words[static_cast<std::size_t>(i) >> 6] &= ~(std::uint64_t{1} << (i & 63));
  counted = -1;
}

void BitArray::SetAll() {
  // A set already full returns before Edit, so it goes on sharing its words with its copies.
  if (counted == size) return;
  std::vector<std::uint64_t>& w = words.Edit();
  for (auto& x : w) x = ~std::uint64_t{0};
  if (size % 64 && !w.empty()) w.back() &= (std::uint64_t{1} << (size % 64)) - 1;
  counted = size;
}

void BitArray::ClearAll() {
  if (counted == 0) return;
  for (auto& x : words.Edit()) x = 0;
  counted = 0;
}

int BitArray::NumberSet() const {
  if (counted < 0) {
    int n = 0;
    for (auto w : words) n += __builtin_popcountll(w);
    counted = n;
  }
  return counted;
}
