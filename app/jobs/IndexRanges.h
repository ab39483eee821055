// Ranges as jobs and the command line give them ("A-B" or one number "A"), and
// lists of indices gathered from such ranges without expanding a range past the
// things it indexes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// "A-B" (or "A") into first and last, whole numbers of int with first <= last;
// a leading minus belongs to the number.
bool ParseRange(std::string_view text, int& first, int& last);

// indices as the shortest list of "A-B" ranges (or "A" for one) in their order:
// each run of consecutive indices becomes one range.
std::vector<std::string> RangesOf(const std::vector<int>& indices);

// The distinct indices of 0 to count - 1 that ranges name, in the order first
// named. Each range costs its length in new indices only, so the whole list costs
// time and memory in proportion to count and the number of ranges.
class DistinctIndices {
 public:
  explicit DistinctIndices(int count);
  // Adds first to last (none when first > last); answers false, with the first
  // index outside 0 to count - 1 in outside, when the range does not lie within them.
  bool Add(int first, int last, int& outside);
  const std::vector<int>& List() const { return list; }

 private:
  // The least index from i on not yet in the list (count when none is left).
  int NextFree(int i);
  int count;
  std::vector<int> next;  // a path to the next index not yet in the list
  std::vector<int> list;
};
