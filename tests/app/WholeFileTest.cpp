// Whole-file reads and writes: reads that stop at their limit on devices, pipes
// and huge files, writes that stay whole when many run at once, and files
// filled in place that appear only whole, fail clearly where the disk cannot
// hold them, and fall back to plain writes where they cannot be mapped.
#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/io/LargeArray.h"
#include "app/io/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// Reads and writes whole files against real files, a device and a pipe. Each test gets a folder of
// its own, calls ReadFileWhole or WriteFileWhole and checks the returned flag, the error text and
// the content. Listing gives the names left in the folder, so a stray temporary file shows up as a
// difference.
class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id together keep tests that run at once in separate processes out of
    // each other's folder.
    dir = fs::temp_directory_path() /
          ("bc_wholefile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A failed test keeps its folder, so that its files can be looked at.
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
  // The content starts filled to show that a refused read leaves the caller's string as it was.
  std::string content = "kept", error;
  EXPECT_FALSE(ReadFileWhole("/dev/zero", content, error, 1000));
  EXPECT_NE(error.find("/dev/zero: it is larger than 1000 bytes"), std::string::npos) << error;
  EXPECT_EQ(content, "kept");

  // A pipe whose writer never stops: it ends when the reader has gone.
  fs::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Once the reader closes the pipe, a write raises SIGPIPE, which by default ends the whole
  // process. Ignored, the write fails instead and the writer's loop stops.
  auto pipeSignal = std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    // Opening a pipe for writing blocks until a reader opens it, hence the separate thread.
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
  // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
  EXPECT_FALSE(ReadFileWhole(exact.string(), content, error, 999));
}

TEST_F(WholeFile, WritesOfOneFileAtOnceEachSucceedAndLeaveOneWhole) {
  std::string path = (dir / "scene.bcs").string();
  constexpr int kWriters = 8, kTimes = 40;
  std::vector<std::string> contents;
  // Every writer has its own letter and length, from 200000 times 'a' to 207000 times 'h', so a
  // mixed or shortened file equals none of them.
  for (int w = 0; w < kWriters; ++w) contents.push_back(std::string(200000 + 1000 * w, static_cast<char>('a' + w)));
  // Each thread touches only its own element, so the counters need no lock.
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
  // A folder already holds the target's name, so the write cannot put its file there.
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

std::string Content(const fs::path& path) {
  std::string content, error;
  EXPECT_TRUE(ReadFileWhole(path.string(), content, error)) << error;
  return content;
}

TEST_F(WholeFile, AMappedFileAppearsWholeOnlyWhenCommitted) {
  const std::string path = (dir / "mapped.glb").string();
  const std::size_t size = (std::size_t{1} << 20) + 3;
  {
    PartFile file(path);
    char* bytes = file.Map(size);
    if (!bytes) GTEST_SKIP() << "this build fills files in memory, where the address sanitizer sees every store";
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << "a mapped file starts as zeros, at " << i;
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    EXPECT_FALSE(fs::exists(path)) << "nothing at the path before the commit";
    std::string error;
    ASSERT_TRUE(file.Commit(error)) << error;
  }
  const std::string content = Content(path);
  ASSERT_EQ(content.size(), size);
  for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(content[i], static_cast<char>(i * 7)) << i;
  {
    PartFile dropped(path);
    ASSERT_NE(dropped.Map(size), nullptr);
  }
  EXPECT_EQ(Listing(), std::set<std::string>{"mapped.glb"}) << "an uncommitted mapping leaves no temporary";
  EXPECT_EQ(Content(path).size(), size) << "and the file before it stands";
}

// A file size limit stands for a disk that cannot hold the file: the mapping's
// reservation fails, clearly, rather than a store into it later.
TEST_F(WholeFile, AFileTheDiskCannotHoldFailsItsMappingAndLeavesNothing) {
  if (kLargeBlocksFromHeap) GTEST_SKIP() << "this build fills files in memory, where the address sanitizer sees every store";
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto sizeSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  bool failed = false;
  char* bytes = nullptr;
  {
    PartFile file((dir / "big.glb").string());
    bytes = file.Map(1 << 20);
    failed = file.Failed();
    error = file.Error();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, sizeSignal);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_TRUE(failed);
  EXPECT_NE(error.find("big.glb: File too large"), std::string::npos) << error;
  EXPECT_TRUE(Listing().empty());
}

// A refusal by the system of one call, as a file system that cannot do it gives:
// call, when its argument arg has a bit of mask set, fails with err.
struct Refusal {
  const char* name;
  long call;
  unsigned arg, mask;
  int err;
};

// Puts the refusal on this thread's system calls; false where filters cannot be
// set.
bool Refuse(const Refusal& r) {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(r.call), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * r.arg)),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, r.mask, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(r.err) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class Unmappable : public WholeFile, public ::testing::WithParamInterface<Refusal> {};

// Where blocks cannot be reserved ahead or the file cannot be mapped, Map says
// so without failing and leaves the file empty, for the plain writes. In a
// child process, whose calls the refusal then holds to the end.
TEST_P(Unmappable, LeavesTheFileEmptyForPlainWrites) {
  const std::string path = (dir / "plain.glb").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!Refuse(GetParam())) std::_Exit(2);
    PartFile file(path);
    const bool unmapped = file.Map(100000) == nullptr && !file.Failed();
    std::string error;
    std::_Exit(unmapped && file.Append("abc") && file.Commit(error) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "this system sets no filters on system calls";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Map failed, or mapped the file";
  EXPECT_EQ(Content(path), "abc") << "the plain writes alone, nothing reserved before them";
  EXPECT_EQ(Listing(), std::set<std::string>{"plain.glb"});
}

// fallocate whatever its length (the fourth argument, never 0); mmap when the
// mapping is shared (the heap's and threads' private ones go through).
INSTANTIATE_TEST_SUITE_P(Refused, Unmappable,
                         ::testing::Values(Refusal{"reserving", SYS_fallocate, 3, ~0u, EOPNOTSUPP},
                                           Refusal{"mapping", SYS_mmap, 3, MAP_SHARED, ENODEV}),
                         [](const auto& refusal) { return std::string(refusal.param.name); });

}  // namespace
