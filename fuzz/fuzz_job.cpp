// Fuzzes the job runner: each input is read as a job and run through the user
// agent on a scratch scene (a sphere carrying the modifier, with its panels open,
// and two spheres to pick as targets), in a folder of its own holding a mesh, an
// animation data file and a channel file to read. The job is kept inside that
// folder and to a few frames, so whatever it names, it reads and writes nothing
// else. Everything a job made must be freed when its host ends, so a leak, a
// reference kept alive or a double release shows as a failure.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzHost.h"
#include "app/hostapp/HostApp.h"
#include "app/jobs/Job.h"
#include "app/io/JsonParse.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"

namespace fs = std::filesystem;

namespace {

// In memory when the system offers a memory file system.
fs::path Folder() {
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path folder = base / ("blendcraft_fuzz_job_" + std::to_string(::getpid()));
  return folder;
}

void Write(const fs::path& path, const char* text) { std::ofstream(path, std::ios::binary) << text; }

// The files a job may read, written afresh for every input.
void MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder / "home");
  Write(folder / "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n");
  Write(folder / "a.bc",
        "Blendcraft Data\r\n1.2\r\n0\r\n1600\r\n160\r\n1\r\nSmile\r\n"
        "2\r\n0 1 2\r\n0 0 3 3 1600 100 3 3 \r\n1 3 2\r\n0 0 800 100 \r\n");
  Write(folder / "a.rec", "DEFINITION\r\nx\r\ny\r\n  parameter_vertex( 0 ) xxxx 0.25\r\n  parameter_vertex( 10 ) xxxx 0.75\r\n");
}

[[noreturn]] void Fail(const std::string& why) { FuzzFail("fuzz_job", why); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  // The host's standard folders, which the module's file chooser starts in.
  ::setenv("BLENDCRAFT_HOME", (Folder() / "home").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The job file's own reading, whose refusals name a line and column.
  nlohmann::json job;
  std::string why;
  if (!ParseJsonText(std::string(reinterpret_cast<const char*>(data), size), job, why)) {
    if (why.empty()) Fail("a refused job text without a reason");
    return 0;
  }
  const fs::path folder = Folder();
  MakeFolder(folder);
  ResetAnimState();
  UserAgent::Reset();
  std::size_t live = LiveMakerCount();
  {
    HostApp app;
    JobLimits limits{true, 8};
    JobResult scene = RunJob(app, ScratchSceneJob(), "scene", folder.string(), true, limits);
    if (!scene.ok) Fail("the scratch scene was not made: " + scene.error);
    JobResult result = RunJob(app, job, "input", folder.string(), true, limits);
    const std::string inside = folder.lexically_normal().string() + "/";
    for (const std::string& path : result.written)
      if (fs::path(path).lexically_normal().string().rfind(inside, 0) != 0) Fail("the job wrote " + path);
  }
  UserAgent::Reset();
  ResetAnimState();
  if (LiveMakerCount() != live)
    Fail(std::to_string(live) + " objects before the input, " + std::to_string(LiveMakerCount()) + " after its host ended");
  return 0;
}
