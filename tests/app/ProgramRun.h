// Running the blendcraft program as a person does from a shell, and a scratch
// folder per test, for the end-to-end tests of the program.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Runs a shell command line: what it writes on standard output, and its exit
// status (-1 when it could not start or did not exit).
inline ProgramResult RunShell(const std::string& cmd) {
  ProgramResult r;
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  int raw = ::pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Runs blendcraft with the built module and these arguments in folder.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  std::string cmd = "cd " + ShellQuote(folder.string()) + " && " + ShellQuote(std::string(BLENDCRAFT_BIN_DIR) + "/blendcraft") +
                    " --module " + ShellQuote(BLENDC_MODULE_PATH);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  std::filesystem::path errFile = folder / ".stderr";
  cmd += " 2>" + ShellQuote(errFile.string()) + " </dev/null";
  ProgramResult r = RunShell(cmd);
  r.err = FileText(errFile);
  std::filesystem::remove(errFile);
  // In the sanitizer build a report ends the program with status 1, which a test
  // of a refused input would take for the refusal.
  for (const char* report : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
    if (r.err.find(report) != std::string::npos) ADD_FAILURE() << "the program's run was reported: " << r.err;
  return r;
}

// A fresh folder for the running test, removed afterwards.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps runs of the suite from other build folders apart.
    dir = std::filesystem::temp_directory_path() / ("blendcraft_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }
  ProgramResult Run(const std::vector<std::string>& args) { return RunProgram(args, dir); }
  // Writes the job as job.json and runs it; the test fails when the job does.
  void RunJob(const std::string& job) {
    WriteText(dir / "job.json", job);
    ProgramResult r = Run({"run", "job.json", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::filesystem::path dir;
};

// One line on standard error, and it says all of these.
inline void ExpectOneLineSaying(const ProgramResult& r, const std::vector<std::string>& parts) {
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  for (const auto& p : parts) EXPECT_NE(r.err.find(p), std::string::npos) << "'" << p << "' not in: " << r.err;
}
