// Range texts and distinct index lists.
#include "app/jobs/IndexRanges.h"

#include <algorithm>
#include <charconv>

namespace {

bool ParseInt(std::string_view s, int& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character that is no digit, so the check on end refuses trailing
  // text such as "3x".
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

bool ParseRange(std::string_view text, int& first, int& last) {
  // The search skips the first character so that a leading minus stays with its number: "-3-5"
  // splits into -3 and 5.
  std::size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) {
    if (!ParseInt(text, first)) return false;
    last = first;
    return true;
  }
  return ParseInt(text.substr(0, dash), first) && ParseInt(text.substr(dash + 1), last) && first <= last;
}

std::vector<std::string> RangesOf(const std::vector<int>& indices) {
  std::vector<std::string> ranges;
  for (std::size_t i = 0; i < indices.size();) {
    // A run grows only while each index is one above the last, so 1, 2, 3, 7, 6 gives "1-3", "7",
    // "6".
    std::size_t end = i + 1;
    while (end < indices.size() && indices[end - 1] < indices[end] && indices[end] - indices[end - 1] == 1) ++end;
    int first = indices[i], last = indices[end - 1];
    ranges.push_back(first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last));
    i = end;
  }
  return ranges;
}

DistinctIndices::DistinctIndices(int c) : count(c < 0 ? 0 : c) {}

int DistinctIndices::NextFree(int i) {
  // Built on first use. The extra slot at count points to itself, so a search past the last free
  // index ends there.
  if (next.empty()) {
    next.resize(static_cast<std::size_t>(count) + 1);
    for (int k = 0; k <= count; ++k) next[static_cast<std::size_t>(k)] = k;
  }
  int free = i;
  while (next[static_cast<std::size_t>(free)] != free) free = next[static_cast<std::size_t>(free)];
  // Every index passed on the way now points straight at the free one.
  while (next[static_cast<std::size_t>(i)] != free) {
    int step = next[static_cast<std::size_t>(i)];
    next[static_cast<std::size_t>(i)] = free;
    i = step;
  }
  return free;
}

bool DistinctIndices::Add(int first, int last, int& outside) {
  if (first > last) return true;
  if (first < 0 || last >= count) {
    // With count 10, 8 to 12 reports 10 and 12 to 15 reports 12.
    outside = first < 0 ? first : std::max(first, count);
    return false;
  }
  // Each index taken links to its successor, so later ranges jump over it: with 3 and 4 listed,
  // adding 2 to 5 appends 2 and 5.
  for (int i = NextFree(first); i <= last; i = NextFree(i + 1)) {
    list.push_back(i);
    next[static_cast<std::size_t>(i)] = i + 1;
  }
  return true;
}
