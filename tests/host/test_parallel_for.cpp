// The host's parallel-for: every item once, in chunks of the grain asked for, over
// pools of one, two and many threads; nested, concurrent and failing loops; a fork.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/ParallelFor.h"

namespace {

// Sets the pool's size for one test and puts the previous one back.
class PoolOf {
 public:
  explicit PoolOf(int threads) : previous_(GetParallelThreads()) { SetParallelThreads(threads); }
  ~PoolOf() { SetParallelThreads(previous_); }

 private:
  int previous_;
};

// What one loop did: how often each item ran and the chunks it ran in.
struct Visits {
  std::vector<std::atomic<int>> items;
  std::mutex m;
  std::vector<std::pair<int, int>> chunks;
  std::set<std::thread::id> threads;

  explicit Visits(int count) : items(static_cast<std::size_t>(count)) {}
  void Run(int begin, int end) {
    for (int i = begin; i < end; ++i) items[static_cast<std::size_t>(i)].fetch_add(1);
    std::lock_guard<std::mutex> lock(m);
    chunks.emplace_back(begin, end);
    threads.insert(std::this_thread::get_id());
  }
};

class ParallelForPools : public ::testing::TestWithParam<int> {};

TEST_P(ParallelForPools, EveryItemOnceInChunksOfTheGrain) {
  PoolOf pool(GetParam());
  struct Case {
    int count, grain;
  };
  for (const Case c : {Case{1, 1}, Case{5, 0}, Case{100, 7}, Case{1000, 1}, Case{4096, 64}, Case{100003, 1000}}) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " grain " << c.grain);
    Visits v(c.count);
    ParallelFor(c.count, c.grain, [&](int b, int e) { v.Run(b, e); });
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(v.items[static_cast<std::size_t>(i)].load(), 1) << "item " << i;
    for (const auto& [b, e] : v.chunks) {
      EXPECT_LT(b, e);
      if (e != c.count) {
        EXPECT_GE(e - b, std::max(c.grain, 1)) << "chunk " << b << ".." << e;
      }
    }
  }
}

TEST_P(ParallelForPools, ALoopInsideALoopRunsOnItsThread) {
  PoolOf pool(GetParam());
  Visits outer(64);
  std::atomic<int> inner{0};
  std::atomic<int> strays{0};
  ParallelFor(64, 1, [&](int b, int e) {
    outer.Run(b, e);
    const std::thread::id self = std::this_thread::get_id();
    ParallelFor(1000, 10, [&](int ib, int ie) {
      inner.fetch_add(ie - ib);
      if (std::this_thread::get_id() != self) strays.fetch_add(1);
    });
  });
  EXPECT_EQ(inner.load(), 1000 * static_cast<int>(outer.chunks.size()));
  EXPECT_EQ(strays.load(), 0);
}

TEST_P(ParallelForPools, LoopsFromSeveralThreadsAtOnceAllFinish) {
  PoolOf pool(GetParam());
  constexpr int kCallers = 4, kLoops = 50, kCount = 2000;
  std::vector<std::thread> callers;
  std::atomic<long> total{0};
  for (int t = 0; t < kCallers; ++t) {
    callers.emplace_back([&] {
      for (int l = 0; l < kLoops; ++l) {
        std::atomic<int> sum{0};
        ParallelFor(kCount, 16, [&](int b, int e) { sum.fetch_add(e - b); });
        total.fetch_add(sum.load());
      }
    });
  }
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(total.load(), static_cast<long>(kCallers) * kLoops * kCount);
}

TEST_P(ParallelForPools, AThrowingChunkIsThrownToTheCallerAndThePoolCarriesOn) {
  PoolOf pool(GetParam());
  EXPECT_THROW(ParallelFor(1000, 10,
                           [](int b, int e) {
                             if (b <= 500 && 500 < e) throw std::runtime_error("chunk failed");
                           }),
               std::runtime_error);
  Visits v(1000);
  ParallelFor(1000, 10, [&](int b, int e) { v.Run(b, e); });
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(v.items[static_cast<std::size_t>(i)].load(), 1);
}

// A forked child copies no worker threads: it runs its loops on a pool of its own.
TEST_P(ParallelForPools, AForkedChildRunsLoopsOfItsOwn) {
  PoolOf pool(GetParam());
  std::atomic<int> warm{0};
  ParallelFor(1000, 1, [&](int b, int e) { warm.fetch_add(e - b); });
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<int> sum{0};
    ParallelFor(100000, 100, [&](int b, int e) { sum.fetch_add(e - b); });
    _exit(sum.load() == 100000 && GetParallelThreads() == GetParam() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelForPools, ::testing::Values(1, 2, 9),
                         [](const auto& p) { return std::to_string(p.param) + "Threads"; });

TEST(ParallelFor, OneChunkOrOneThreadStaysOnTheCallingThread) {
  const std::thread::id self = std::this_thread::get_id();
  struct Case {
    int threads, count, grain;
  };
  for (const Case c : {Case{8, 100, 100}, Case{8, 100, 1000}, Case{1, 100000, 1}}) {
    PoolOf pool(c.threads);
    Visits v(c.count);
    ParallelFor(c.count, c.grain, [&](int b, int e) { v.Run(b, e); });
    EXPECT_EQ(v.threads, std::set<std::thread::id>{self}) << c.threads << " threads, grain " << c.grain;
  }
}

TEST(ParallelFor, ChunksSpreadOverThePoolsThreads) {
  PoolOf pool(4);
  Visits v(64);
  // Each chunk waits a little, so the workers woken for the loop find chunks left.
  ParallelFor(64, 1, [&](int b, int e) {
    v.Run(b, e);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  EXPECT_GT(v.threads.size(), 1u);
  EXPECT_LE(v.threads.size(), 4u);
}

// A loop lasts as long as its busiest thread: where the grain allows, the chunks
// are cut so that every thread's share, in whole chunks, is within a few percent
// of an even split (a loop of 3907 items in chunks of at least 113 over 15 threads
// was once cut into 35 chunks, three rounds for some threads and two for others).
TEST(ParallelFor, ChunksShareTheItemsEvenlyOverTheThreads) {
  struct Case {
    int threads, count, grain;
  };
  for (const Case c : {Case{15, 3907, 113}, Case{15, 62, 1}, Case{15, 15625, 113}, Case{9, 1000, 7},
                       Case{4, 4097, 1024}, Case{2, 100003, 1000}}) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.count << " items, grain " << c.grain);
    PoolOf pool(c.threads);
    Visits v(c.count);
    ParallelFor(c.count, c.grain, [&](int b, int e) { v.Run(b, e); });
    int most = 0;
    for (const auto& [b, e] : v.chunks) most = std::max(most, e - b);
    const long chunks = static_cast<long>(v.chunks.size());
    const long busiest = (chunks + c.threads - 1) / c.threads * most;
    const long even = (c.count + c.threads - 1) / c.threads;
    EXPECT_LE(busiest * 100, even * 105) << chunks << " chunks of up to " << most;
  }
}

TEST(ParallelFor, ThreadCountIsClamped) {
  EXPECT_GE(AvailableCores(), 1);
  PoolOf pool(1);
  SetParallelThreads(0);
  EXPECT_EQ(GetParallelThreads(), 1);
  SetParallelThreads(100000);
  EXPECT_EQ(GetParallelThreads(), kMaxParallelThreads);
  SetParallelThreads(3);
  EXPECT_EQ(GetParallelThreads(), 3);
}

}  // namespace
