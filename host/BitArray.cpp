// BitArray: bits packed 64 to a word; bits past the size are always kept clear.
#include "host/BitArray.h"

// Keeps bit i in word i / 64 at position i % 64, and Set and Clear ignore an index outside the
// size. Equality and NumberSet work on whole words, so SetSize and SetAll must mask the last word.
void BitArray::SetSize(int n, int save) {
  if (n < 0) n = 0;
  std::vector<std::uint64_t> fresh((static_cast<std::size_t>(n) + 63) / 64, 0);
  if (save) {
    for (std::size_t w = 0; w < fresh.size() && w < words.size(); ++w) fresh[w] = words[w];
    // For n = 70 the last word keeps its low 6 bits (mask 0x3F); a multiple of 64 fills it.
    if (n % 64 && !fresh.empty()) fresh.back() &= (std::uint64_t{1} << (n % 64)) - 1;
  }
  words = std::move(fresh);
  size = n;
}

void BitArray::Set(int i) {
  if (i >= 0 && i < size) words[static_cast<std::size_t>(i) >> 6] |= std::uint64_t{1} << (i & 63);
}

void BitArray::Clear(int i) {
  if (i >= 0 && i < size) words[static_cast<std::size_t>(i) >> 6] &= ~(std::uint64_t{1} << (i & 63));
}

void BitArray::SetAll() {
  for (auto& w : words) w = ~std::uint64_t{0};
  if (size % 64 && !words.empty()) words.back() &= (std::uint64_t{1} << (size % 64)) - 1;
}

void BitArray::ClearAll() {
  for (auto& w : words) w = 0;
}

int BitArray::NumberSet() const {
  int n = 0;
  for (auto w : words) n += __builtin_popcountll(w);
  return n;
}
