// The pool's size from --threads, BLENDCRAFT_THREADS and the cores, and its share
// per render worker.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/scene/ThreadCount.h"
#include "host/ParallelFor.h"

namespace {

// Sets BLENDCRAFT_THREADS (or clears it, for null) and the pool's size for one test,
// and puts both back.
class ThreadSetting {
 public:
  // The pool's size is taken before the test changes it, so an instance has to be made ahead of
  // any SetParallelThreads call that it should undo.
  explicit ThreadSetting(const char* value) : pool_(GetParallelThreads()) {
    if (const char* was = getenv(kThreadsVariable)) {
      // Copied, since the setenv or unsetenv below may invalidate the pointer getenv gave.
      previous_ = was;
      had_ = true;
    }
    if (value) {
      setenv(kThreadsVariable, value, 1);
    } else {
      unsetenv(kThreadsVariable);
    }
  }
  // Runs also when a failed ASSERT leaves the test early, so later tests don't inherit the
  // setting.
  ~ThreadSetting() {
    if (had_) {
      setenv(kThreadsVariable, previous_.c_str(), 1);
    } else {
      unsetenv(kThreadsVariable);
    }
    SetParallelThreads(pool_);
  }

 private:
  int pool_;
  std::string previous_;
  // Tells a variable that was not set from one set to empty text.
  bool had_ = false;
};

TEST(ThreadCount, ParsesWholeNumbersInRangeOnly) {
  struct Case {
    const char* text;
    int threads;  // 0: refused
  };
  for (const Case c : {Case{"1", 1}, Case{"16", 16}, Case{"256", 256}, Case{"007", 7}, Case{"0", 0}, Case{"257", 0},
                       Case{"99999", 0}, Case{"-2", 0}, Case{"+2", 0}, Case{"2.5", 0}, Case{" 2", 0}, Case{"", 0},
                       Case{"many", 0}}) {
    // No valid count is -1, so finding it afterwards shows that a refused text leaves the output
    // alone.
    int threads = -1;
    std::string error;
    const bool ok = ParseThreadCount(c.text, threads, error);
    EXPECT_EQ(ok, c.threads > 0) << "'" << c.text << "'";
    if (ok) {
      EXPECT_EQ(threads, c.threads) << c.text;
    } else {
      EXPECT_NE(error.find("whole number from 1 to 256"), std::string::npos) << error;
      EXPECT_EQ(threads, -1) << c.text;
    }
  }
}

TEST(ThreadCount, TheOptionBeatsTheSettingWhichBeatsTheCores) {
  struct Case {
    const char* setting;  // null: not set
    int option;           // 0: not given
    int threads;
  };
  // Empty text counts as not set, and a bad setting does no harm when an option is given: "bad"
  // with 4 gives 4.
  for (const Case c : {Case{nullptr, 0, AvailableCores()}, Case{"", 0, AvailableCores()}, Case{"3", 0, 3},
                       Case{"3", 5, 5}, Case{nullptr, 2, 2}, Case{"bad", 4, 4}}) {
    ThreadSetting setting(c.setting);
    // A size unlike those in the table, so a call that left the pool alone would show.
    SetParallelThreads(77);
    std::string error;
    ASSERT_TRUE(SizeThreadPool(c.option, error)) << error;
    EXPECT_EQ(GetParallelThreads(), c.threads) << (c.setting ? c.setting : "unset") << ", option " << c.option;
  }
}

TEST(ThreadCount, ABadSettingIsRefusedNamingItAndLeavesThePool) {
  for (const char* bad : {"0", "lots", "1000"}) {
    ThreadSetting setting(bad);
    SetParallelThreads(6);
    std::string error;
    EXPECT_FALSE(SizeThreadPool(0, error)) << bad;
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(error.rfind("BLENDCRAFT_THREADS: ", 0), 0u) << error;
    EXPECT_EQ(GetParallelThreads(), 6);
  }
}

TEST(ThreadCount, WorkersShareThePoolsThreadsWithoutGoingOver) {
  struct Case {
    int threads, jobs, each;
  };
  // The share is rounded down but is at least one: 15 threads over 4 jobs give 3 each, and 4 over
  // 8 give 1.
  for (const Case c : {Case{15, 1, 15}, Case{15, 2, 7}, Case{15, 4, 3}, Case{16, 4, 4}, Case{4, 8, 1}, Case{1, 3, 1}}) {
    const int each = ThreadsPerWorker(c.threads, c.jobs);
    EXPECT_EQ(each, c.each) << c.threads << " threads over " << c.jobs << " jobs";
    // With more jobs than threads the minimum of one goes over the pool, as 8 jobs on 4 threads
    // use 8, so the bound is checked only for the other rows.
    if (c.jobs <= c.threads) {
      EXPECT_LE(each * c.jobs, c.threads);
    }
  }
}

}  // namespace
