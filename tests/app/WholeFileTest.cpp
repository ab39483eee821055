// Whole-file reads and writes: reads that stop at their limit on devices, pipes
// and huge files, and writes that stay whole when many run at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/io/WholeFile.h"

namespace fs = std::filesystem;

namespace {

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("bc_wholefile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  fs::path dir;
};

TEST_F(WholeFile, ReadsStopAtTheLimitOnFilesThatNeverEnd) {
  std::string content = "kept", error;
  EXPECT_FALSE(ReadFileWhole("/dev/zero", content, error, 1000));
  EXPECT_NE(error.find("/dev/zero: it is larger than 1000 bytes"), std::string::npos) << error;
  EXPECT_EQ(content, "kept");

  // A pipe whose writer never stops: it ends when the reader has gone.
  fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto pipeSignal = std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    std::string block(4096, 'x');
    while (out << block) {
    }
  });
  EXPECT_FALSE(ReadFileWhole(fifo.string(), content, error, 100000));
  EXPECT_NE(error.find("larger than 100000 bytes"), std::string::npos) << error;
  writer.join();
  std::signal(SIGPIPE, pipeSignal);
}

TEST_F(WholeFile, AHugeFileIsRefusedByItsSizeAndOneAtTheLimitIsRead) {
  fs::path huge = dir / "huge.json";
  { std::ofstream(huge) << "{}"; }
  // Sparse: as large as the limit and one byte more, without taking the disk.
  fs::resize_file(huge, kMaxFileBytes + 1);
  std::string content, error;
  EXPECT_FALSE(ReadFileWhole(huge.string(), content, error));
  EXPECT_NE(error.find("huge.json: it is larger than 512 MiB"), std::string::npos) << error;
  EXPECT_TRUE(content.empty());

  fs::path exact = dir / "exact";
  { std::ofstream(exact) << std::string(1000, 'y'); }
  ASSERT_TRUE(ReadFileWhole(exact.string(), content, error, 1000)) << error;
  EXPECT_EQ(content, std::string(1000, 'y'));
  EXPECT_FALSE(ReadFileWhole(exact.string(), content, error, 999));
}

TEST_F(WholeFile, WritesOfOneFileAtOnceEachSucceedAndLeaveOneWhole) {
  std::string path = (dir / "scene.bcs").string();
  constexpr int kWriters = 8, kTimes = 40;
  std::vector<std::string> contents;
  for (int w = 0; w < kWriters; ++w) contents.push_back(std::string(200000 + 1000 * w, static_cast<char>('a' + w)));
  std::vector<int> failures(kWriters, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kTimes; ++i) {
        std::string error;
        if (!WriteFileWhole(path, contents[static_cast<std::size_t>(w)], error)) ++failures[static_cast<std::size_t>(w)];
      }
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  std::string content, error;
  ASSERT_TRUE(ReadFileWhole(path, content, error)) << error;
  EXPECT_NE(std::find(contents.begin(), contents.end(), content), contents.end()) << "one writer's content, whole";
  EXPECT_EQ(Listing(), std::set<std::string>{"scene.bcs"}) << "no temporary file is left";
}

TEST_F(WholeFile, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
  fs::create_directories(dir / "taken.obj");
  std::string error;
  EXPECT_FALSE(WriteFileWhole((dir / "taken.obj").string(), "v 0 0 0\n", error));
  EXPECT_NE(error.find("taken.obj"), std::string::npos) << error;
  EXPECT_FALSE(WriteFileWhole((dir / "no" / "such.obj").string(), "v 0 0 0\n", error));
  EXPECT_NE(error.find("such.obj"), std::string::npos) << error;
  EXPECT_EQ(Listing(), std::set<std::string>{"taken.obj"});
  EXPECT_TRUE(fs::is_directory(dir / "taken.obj"));
}

// The system ends a name at its first zero byte: "a.obj\0.txt" would reach a.obj.
TEST_F(WholeFile, NamesHoldingAZeroByteAreRefused) {
  std::string error, content;
  const std::string named = (dir / "a.obj").string() + std::string("\0.txt", 5);
  ASSERT_TRUE(WriteFileWhole((dir / "a.obj").string(), "v 0 0 0\n", error)) << error;
  EXPECT_FALSE(ReadFileWhole(named, content, error));
  EXPECT_NE(error.find("the name holds a zero byte"), std::string::npos) << error;
  EXPECT_FALSE(WriteFileWhole(named, "v 1 1 1\n", error));
  EXPECT_NE(error.find("the name holds a zero byte"), std::string::npos) << error;
  ASSERT_TRUE(ReadFileWhole((dir / "a.obj").string(), content, error)) << error;
  EXPECT_EQ(content, "v 0 0 0\n");
  EXPECT_EQ(Listing(), std::set<std::string>{"a.obj"});
}

}  // namespace
