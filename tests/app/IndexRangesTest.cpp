// Range texts and index lists gathered from ranges: the order first named, no
// index twice, and a range past its count found before it is expanded.
#include <gtest/gtest.h>

#include <climits>

#include "app/jobs/IndexRanges.h"

namespace {

TEST(IndexRanges, RangeTextsAreWholeIntsInOrder) {
  struct Case {
    const char* text;
    bool ok;
    int first, last;
  };
  // In "-3--1" the second minus separates the two numbers and the third is the sign of the last.
  // The longest accepted range spans the whole of int, and a number one past either end is
  // refused.
  const Case cases[] = {
      {"7", true, 7, 7},         {"2-5", true, 2, 5},          {"-3--1", true, -3, -1},
      {"-2147483648-2147483647", true, INT_MIN, INT_MAX},      {"5-1", false, 0, 0},
      {"0-2147483648", false, 0, 0}, {"-2147483649", false, 0, 0}, {"", false, 0, 0},
      {"1-", false, 0, 0},       {"+1", false, 0, 0},          {"1-2-3", false, 0, 0},
      {" 1", false, 0, 0},
  };
  for (const Case& c : cases) {
    int first = 0, last = 0;
    EXPECT_EQ(ParseRange(c.text, first, last), c.ok) << c.text;
    // What a refused text leaves in first and last is not checked, so callers can't rely on it.
    if (c.ok) {
      EXPECT_EQ(first, c.first) << c.text;
      EXPECT_EQ(last, c.last) << c.text;
    }
  }
}

TEST(IndexRanges, ListsEachIndexOnceInTheOrderFirstNamed) {
  DistinctIndices indices(10);
  int outside = 0;
  // {3, 7} adds 3, 4, 6 and 7 because 5 is already listed; {0, 9} adds only 2, and {2, 2} adds
  // nothing yet still succeeds.
  for (auto [first, last] : std::vector<std::pair<int, int>>{{5, 5}, {3, 7}, {0, 1}, {6, 9}, {0, 9}, {2, 2}})
    EXPECT_TRUE(indices.Add(first, last, outside));
  EXPECT_EQ(indices.List(), (std::vector<int>{5, 3, 4, 6, 7, 0, 1, 8, 9, 2}));
}

TEST(IndexRanges, ARangePastTheCountNamesTheFirstIndexOutside) {
  struct Case {
    int count, first, last, outside;
  };
  // A range starting inside names the count itself, one starting outside names its own start. With
  // a count of 0 or less even index 0 is outside.
  const Case cases[] = {{4, 2, 4, 4}, {4, 0, INT_MAX, 4}, {4, 9, INT_MAX, 9}, {4, -1, 2, -1},
                        {4, INT_MIN, INT_MAX, INT_MIN}, {0, 0, 0, 0}, {-5, 0, 0, 0}};
  for (const Case& c : cases) {
    DistinctIndices indices(c.count);
    // No case expects 12345, so an Add that leaves outside unwritten fails.
    int outside = 12345;
    EXPECT_FALSE(indices.Add(c.first, c.last, outside)) << c.first << "-" << c.last << " of " << c.count;
    EXPECT_EQ(outside, c.outside) << c.first << "-" << c.last << " of " << c.count;
    // Refusal is all or nothing: 2-4 of 4 doesn't leave 2 and 3 behind.
    EXPECT_TRUE(indices.List().empty());
  }
}


// Runs of consecutive indices become one range each, and the ranges read back
// as the same indices in the same order.
TEST(IndexRanges, RunsOfIndicesBecomeRangesThatReadBackAsThem) {
  struct Case {
    std::vector<int> indices;
    std::vector<std::string> ranges;
  };
  // Only ascending steps of one join, so 5, 4, 3 stays three ranges.
  const Case cases[] = {{{}, {}},
                        {{4}, {"4"}},
                        {{0, 1, 2, 3, 7, 9, 10}, {"0-3", "7", "9-10"}},
                        {{5, 4, 3}, {"5", "4", "3"}},
                        {{2, 3, 0, 1}, {"2-3", "0-1"}}};
  for (const Case& c : cases) {
    EXPECT_EQ(RangesOf(c.indices), c.ranges);
    // The largest index in the cases is 10, so 11 admits them all.
    DistinctIndices back(11);
    int outside = 0;
    for (const std::string& r : RangesOf(c.indices)) {
      int first = 0, last = 0;
      ASSERT_TRUE(ParseRange(r, first, last)) << r;
      EXPECT_TRUE(back.Add(first, last, outside));
    }
    // This holds only for cases without repeats, since DistinctIndices drops them.
    EXPECT_EQ(back.List(), c.indices);
  }
}

}  // namespace
