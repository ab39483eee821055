// SIGINT, SIGTERM and SIGHUP while the program writes: signalled at the moment a
// temporary file is in the folder (watched with inotify, not timed), the
// program leaves only whole files, no temporary file and no worker behind, and
// exits with 128 + the signal.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "ProgramRun.h"
#include "app/meshio/GltfFile.h"
#include "app/meshio/ObjFile.h"

namespace fs = std::filesystem;

namespace {

struct StopCase {
  const char* name;
  std::vector<std::string> args;  // after the program's name
  const char* watched;            // the folder the temporary file appears in
  const char* temporary;          // what its name ends with
  int signal;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class Stopped : public ProgramTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A scene heavy enough that rendering it takes many writes.
    WriteText(dir / "make.json", R"({"steps": [
      {"do": "create-primitive", "type": "sphere", "node": "Ball", "params": {"radius": 25, "segments": 160}},
      {"do": "create-primitive", "type": "sphere", "node": "Big", "params": {"radius": 40, "segments": 160}},
      {"do": "add-modifier", "node": "Ball"},
      {"do": "set-channel", "node": "Ball", "channel": 1, "targets": ["Big"]},
      {"do": "key-channel", "node": "Ball", "channel": 1, "frame": 0, "percent": 0},
      {"do": "key-channel", "node": "Ball", "channel": 1, "frame": 400, "percent": 100},
      {"do": "set-animation-range", "frames": "0-400"},
      {"do": "save-scene", "file": "s.bcs"}]})");
    ProgramResult made = Run({"run", "make.json", "-q"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string saves;
    for (int i = 0; i < 40; ++i) saves += R"(, {"do": "save-scene", "file": "out/)" + std::to_string(i) + R"(.bcs"})";
    WriteText(dir / "save.json", R"({"steps": [{"do": "open-scene", "file": "s.bcs"})" + saves + "]}");
    WriteText(dir / "job.json", R"({"steps": [{"do": "open-scene", "file": "s.bcs"},
      {"do": "render", "node": "Ball", "frames": "0-400", "out": "out"}]})");
  }
};

// Starts the program, waits for a file ending in temporary to be made in
// watched, signals the program then, and answers its exit status.
int SignalWhenTemporaryExists(const fs::path& dir, const StopCase& c) {
  fs::create_directories(dir / c.watched);
  int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, (dir / c.watched).c_str(), IN_CREATE) < 0) return -1;
  std::vector<std::string> words = {std::string(BLENDCRAFT_BIN_DIR) + "/blendcraft", "--module", BLENDC_MODULE_PATH, "-q"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const std::string ending = c.temporary;
  bool seen = false;
  alignas(inotify_event) char buffer[4096];
  int status = 0;
  bool ended = false;
  while (!seen && !ended) {
    // The program may end without making the file: then there is nothing to wait for.
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, 100) == 0) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      continue;
    }
    ssize_t n = read(watch, buffer, sizeof buffer);
    if (n <= 0) break;
    for (char* at = buffer; at < buffer + n;) {
      auto* e = reinterpret_cast<inotify_event*>(at);
      std::string name = e->len ? e->name : "";
      if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) seen = true;
      at += sizeof(inotify_event) + e->len;
    }
  }
  close(watch);
  if (seen) kill(pid, c.signal);
  if (!ended) waitpid(pid, &status, 0);
  return seen && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Processes still running whose command line names the folder.
int ProcessesNaming(const fs::path& dir) {
  int found = 0;
  for (const auto& p : fs::directory_iterator("/proc")) {
    std::string cmdline = FileText(p.path() / "cmdline");
    for (char& ch : cmdline)
      if (ch == '\0') ch = ' ';
    std::error_code ec;
    fs::path cwd = fs::read_symlink(p.path() / "cwd", ec);
    if (!ec && cwd == dir && cmdline.find("blendcraft") != std::string::npos)
      ++found;
  }
  return found;
}

TEST_P(Stopped, LeavesOnlyWholeFilesAndExitsWithTheSignal) {
  const StopCase& c = GetParam();
  // The program may finish its last file before the signal reaches it (exit 0);
  // then it runs again, until a signal lands while a file is in writing.
  int status = 0;
  for (int attempt = 0; attempt < 20 && status == 0; ++attempt) {
    fs::remove_all(dir / c.watched);
    status = SignalWhenTemporaryExists(dir, c);
  }
  EXPECT_EQ(status, 128 + c.signal);
  const std::uintmax_t sceneBytes = fs::file_size(dir / "s.bcs");
  int whole = 0, vertices = -1;
  for (const auto& e : fs::recursive_directory_iterator(dir / c.watched)) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    std::string error;
    if (e.path().extension() == ".obj") {
      Mesh m;
      EXPECT_TRUE(ReadObjFile(e.path().string(), m, error)) << error;
      if (vertices < 0) vertices = m.getNumVerts();
      EXPECT_EQ(m.getNumVerts(), vertices) << name;
    } else if (e.path().extension() == ".glb") {
      std::vector<GltfMesh> meshes;
      EXPECT_TRUE(ReadGltfFile(e.path().string(), meshes, error)) << error;
    } else if (e.path().extension() == ".bcs") {
      EXPECT_EQ(fs::file_size(e.path()), sceneBytes) << name;
    } else {
      ADD_FAILURE() << "a file of no kind the program writes: " << name;
    }
    ++whole;
  }
  // The file being written when the signal came was finished.
  EXPECT_GT(whole, 0);
  EXPECT_EQ(ProcessesNaming(dir), 0) << "a worker was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Stopped,
    ::testing::Values(
        StopCase{"render_sigint", {"render", "s.bcs", "--out", "out"}, "out", ".part", SIGINT},
        StopCase{"render_over_workers_sigterm", {"render", "s.bcs", "--out", "out", "--jobs", "3"}, "out", ".part", SIGTERM},
        StopCase{"render_over_workers_sighup", {"render", "s.bcs", "--out", "out", "--jobs", "2"}, "out", ".part", SIGHUP},
        StopCase{"export_sighup", {"export", "s.bcs", "--out", "out/m.glb", "--frames", "0-60", "--mode", "baked"}, "out",
                 ".part", SIGHUP},
        StopCase{"job_save_sigterm", {"run", "save.json"}, "out", ".part", SIGTERM},
        StopCase{"job_render_sigint", {"run", "job.json"}, "out", ".part", SIGINT}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
