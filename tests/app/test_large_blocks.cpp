// Kept large blocks: a dropped block serves the next take of its size, and of
// a smaller size without being cut down, a block is never handed out twice
// while held, and blocks past the most kept as they were dropped (advised free
// to the system) still come back whole and writable.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "app/io/LargeArray.h"

namespace {

constexpr std::size_t kBlock = (std::size_t{3} << 20) - 100;

TEST(LargeBlocks, ADroppedBlockServesTheNextTakeOfItsSize) {
  void* first = TakeLargeBlock(kBlock);
  std::memset(first, 1, kBlock);
  DropLargeBlock(first, kBlock);
  void* again = TakeLargeBlock(kBlock - 1000);
  void* other = TakeLargeBlock(kBlock);
  EXPECT_EQ(again, first);
  EXPECT_NE(other, again);
  DropLargeBlock(other, kBlock);
  DropLargeBlock(again, kBlock - 1000);
}

TEST(LargeBlocks, ASmallerTakeLeavesTheBlockWholeForTheLargerOneAfter) {
  // Sizes no other test takes, so that the kept blocks here are these alone.
  constexpr std::size_t kLarge = (std::size_t{22} << 20) - 100, kSmall = (std::size_t{14} << 20) - 100;
  void* large = TakeLargeBlock(kLarge);
  DropLargeBlock(large, kLarge);
  void* small = TakeLargeBlock(kSmall);
  EXPECT_EQ(small, large);
  DropLargeBlock(small, kSmall);
  void* again = TakeLargeBlock(kLarge);
  EXPECT_EQ(again, large);
  // Its whole size is still there to write.
  std::memset(again, 7, kLarge);
  EXPECT_EQ(static_cast<const unsigned char*>(again)[kLarge - 1], 7);
  DropLargeBlock(again, kLarge);
  // Of two kept blocks that fit, the smaller serves.
  void* bigger = TakeLargeBlock(kLarge);
  void* fits = TakeLargeBlock(kSmall);
  DropLargeBlock(bigger, kLarge);
  DropLargeBlock(fits, kSmall);
  void* best = TakeLargeBlock(kSmall - (std::size_t{2} << 20));
  EXPECT_EQ(best, fits);
  DropLargeBlock(best, kSmall - (std::size_t{2} << 20));
}

TEST(LargeBlocks, BlocksAdvisedFreeComeBackWhole) {
  // More than the blocks kept ready, so the oldest are advised free.
  constexpr int kCount = 96;
  std::vector<void*> held;
  for (int i = 0; i < kCount; ++i) held.push_back(TakeLargeBlock(kBlock));
  EXPECT_EQ(std::set<void*>(held.begin(), held.end()).size(), held.size());
  for (void* b : held) DropLargeBlock(b, kBlock);
  for (int i = 0; i < kCount; ++i) {
    held[static_cast<std::size_t>(i)] = TakeLargeBlock(kBlock);
    std::memset(held[static_cast<std::size_t>(i)], i, kBlock);
  }
  for (int i = 0; i < kCount; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(held[static_cast<std::size_t>(i)]);
    ASSERT_EQ(bytes[0], i);
    ASSERT_EQ(bytes[kBlock - 1], i);
  }
  for (void* b : held) DropLargeBlock(b, kBlock);
}

}  // namespace
