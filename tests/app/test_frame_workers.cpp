// Frames split over forked worker processes: every frame done exactly once, in
// whatever share the workers take, and a failing frame failing the whole range.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ProgramRun.h"
#include "app/render/FrameWorkers.h"
#include "host/ParallelFor.h"

namespace fs = std::filesystem;

namespace {

class FrameWorkers : public ProgramTest {
 protected:
  // One path per frame, so processes never share a file; a negative frame simply keeps its sign,
  // as in frame_-5.
  fs::path FrameFile(std::int64_t frame) const { return dir / ("frame_" + std::to_string(frame)); }
  // Writes a frame's file in whichever process runs it, the way a render does.
  bool WriteFrame(std::int64_t frame, std::string&) const {
    // The temporary stream is closed at the end of this statement, so the file is whole before the
    // frame counts as done.
    std::ofstream(FrameFile(frame)) << frame;
    return true;
  }
};

// Both ends are included, so 0 to 9 is ten frames; jobs may be more than there are frames.
struct Split {
  std::int64_t first, last;
  int jobs;
};

TEST_F(FrameWorkers, EveryFrameIsDoneOnceWhateverTheSplit) {
  // The cases cover a single job, 10 frames that 3 jobs cannot share evenly, more jobs than
  // frames, negative frames, a range of one frame, and the highest job count allowed.
  for (Split split : {Split{0, 9, 1}, Split{0, 9, 3}, Split{0, 2, 8}, Split{-5, 5, 4}, Split{7, 7, 2}, Split{0, 99, 64}}) {
    std::set<std::int64_t> done;
    // The set drops repeats and the counter does not, so the two agree only if each frame is
    // reported once. Both live in this process, so the reports have to arrive here and not in a
    // forked worker's copy.
    int reports = 0;
    std::string error;
    ASSERT_TRUE(ForEachFrame(
        split.first, split.last, split.jobs, [&](std::int64_t f, std::string& e) { return WriteFrame(f, e); },
        [&](std::int64_t f) {
          done.insert(f);
          ++reports;
        },
        error))
        << error;
    EXPECT_EQ(reports, split.last - split.first + 1) << split.jobs << " jobs";
    ASSERT_EQ(done.size(), static_cast<std::size_t>(split.last - split.first + 1));
    EXPECT_EQ(*done.begin(), split.first);
    EXPECT_EQ(*done.rbegin(), split.last);
    for (std::int64_t f = split.first; f <= split.last; ++f) {
      EXPECT_EQ(FileText(FrameFile(f)), std::to_string(f)) << "frame " << f << " of " << split.jobs << " jobs";
      // The ranges overlap, so a file left behind could pass for the work of the next split.
      fs::remove(FrameFile(f));
    }
  }
}

// Each worker's pool takes its share of the parent's threads; the parent keeps its own.
TEST_F(FrameWorkers, WorkersShareOutThePoolsThreads) {
  // The thread count belongs to the whole process, so it is put back at the end for the tests that
  // follow.
  const int previous = GetParallelThreads();
  SetParallelThreads(8);
  for (const Split split : {Split{0, 7, 4}, Split{0, 1, 3}, Split{0, 5, 1}}) {
    // No more workers count than there are frames: 2 frames with 3 jobs make 2 workers of 4
    // threads each, 8 frames with 4 jobs make 4 workers of 2, and a single job keeps all 8.
    const int jobs = std::min<int>(split.jobs, static_cast<int>(split.last - split.first + 1));
    const int each = jobs == 1 ? 8 : 8 / jobs;
    std::string error;
    const bool ok = ForEachFrame(
        split.first, split.last, split.jobs,
        [&](std::int64_t f, std::string& e) {
          // The blocks may run on several threads, hence the atomic. A fork carries over only the
          // calling thread, so the sum of 1000 shows that a loop still covers all its items inside
          // a worker.
          std::atomic<int> items{0};
          ParallelFor(1000, 1, [&](int b, int end) { items.fetch_add(end - b); });
          if (GetParallelThreads() == each && items.load() == 1000) return true;
          // The mismatch travels back as the frame's error, because a gtest failure recorded in a
          // forked worker would not reach this process.
          e = "frame " + std::to_string(f) + " had " + std::to_string(GetParallelThreads()) + " threads";
          return false;
        },
        [](std::int64_t) {}, error);
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(GetParallelThreads(), 8);
  }
  SetParallelThreads(previous);
}

TEST_F(FrameWorkers, AFailingFrameFailsTheRangeWithItsMessage) {
  for (int jobs : {1, 3}) {
    std::set<std::int64_t> done;
    std::string error;
    const bool ok = ForEachFrame(
        0, 29, jobs,
        [&](std::int64_t f, std::string& e) {
          if (f == 17) {
            e = "frame 17: the disk is full\nreally";
            return false;
          }
          return WriteFrame(f, e);
        },
        [&](std::int64_t f) { done.insert(f); }, error);
    EXPECT_FALSE(ok);
    // A message from a worker arrives with its newline turned into a space; with one job it comes
    // back unchanged.
    EXPECT_EQ(error, "frame 17: the disk is full" + std::string(jobs > 1 ? " " : "\n") + "really");
    EXPECT_EQ(done.count(17), 0u);
    // Only frames whose file is whole are reported; the failing worker stops at
    // its failure.
    for (std::int64_t f : done) EXPECT_EQ(FileText(FrameFile(f)), std::to_string(f)) << jobs << " jobs";
    // With three jobs this also requires that no other worker takes frame 18.
    EXPECT_FALSE(fs::exists(FrameFile(18))) << jobs << " jobs";
    for (std::int64_t f = 0; f < 30; ++f) fs::remove(FrameFile(f));
  }
}

TEST_F(FrameWorkers, JobCountsOutsideTheirRangeAreRefused) {
  // Zero, a negative count and the first count above the upper bound are all refused before any
  // frame is run.
  for (int jobs : {0, -1, kMaxFrameWorkers + 1}) {
    std::string error;
    bool ran = false;
    EXPECT_FALSE(ForEachFrame(
        0, 3, jobs,
        [&](std::int64_t, std::string&) {
          ran = true;
          return true;
        },
        [](std::int64_t) {}, error));
    EXPECT_NE(error.find("from 1 to 64"), std::string::npos) << error;
    EXPECT_FALSE(ran);
  }
}

TEST_F(FrameWorkers, RenderOverWorkersWritesTheFilesOfOneProcess) {
  ASSERT_EQ(Run({"demo", "--out", "d", "--quiet"}).status, 0);
  ProgramResult one = Run({"render", "d/demo.bcs", "--frames", "0-30", "--out", "one", "--quiet"});
  ASSERT_EQ(one.status, 0) << one.err;
  // This run goes without --quiet because its summary line is checked next.
  ProgramResult four = Run({"render", "d/demo.bcs", "--frames", "0-30", "--out", "four", "--jobs", "4"});
  ASSERT_EQ(four.status, 0) << four.err;
  EXPECT_NE(four.out.find("rendered 31 mesh files"), std::string::npos) << four.out;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "one")) {
    names.insert(e.path().filename().string());
    EXPECT_EQ(FileText(e.path()), FileText(dir / "four" / e.path().filename())) << e.path().filename();
  }
  EXPECT_EQ(names.size(), 31u);
  // A default-made directory_iterator is the end, so this counts the entries of four. The loop
  // above looks only at names found in one, and an extra file in four would pass it.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir / "four"), fs::directory_iterator())),
            31u);
}

}  // namespace
