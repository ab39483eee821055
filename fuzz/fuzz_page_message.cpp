// Fuzzes the browser host's handling of what pages send: each line of the input
// is one message of page 1 or 2 (a line starting with "2:" is page 2's), handled
// on a scratch scene (a sphere carrying the modifier, its panels open, and two
// spheres to pick) in a working folder of its own; then both pages go. Nothing
// may be written outside the working folder, every answer must be an object
// with "ok", and everything the pages made must be freed when the host ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "FuzzHost.h"
#include "app/hostapp/HostApp.h"
#include "app/jobs/Job.h"
#include "app/serve/PageHost.h"
#include "host/AnimState.h"
#include "host/win/UserAgent.h"

namespace fs = std::filesystem;

namespace {

fs::path Base() {
  std::error_code ec;
  fs::path root = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path base = root / ("blendcraft_fuzz_page_" + std::to_string(::getpid()));
  return base;
}

[[noreturn]] void Fail(const std::string& why) { FuzzFail("fuzz_page_message", why); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  ::setenv("BLENDCRAFT_HOME", (Base() / "home").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path base = Base(), work = base / "work";
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(work);
  fs::create_directories(base / "home");
  ResetAnimState();
  UserAgent::Reset();
  std::size_t live = LiveMakerCount();
  {
    HostApp app;
    JobResult scene = RunJob(app, ScratchSceneJob(), "scene", work.string(), true);
    if (!scene.ok) Fail("the scratch scene was not made: " + scene.error);
    WorkingFolder folder;
    std::string error;
    if (!folder.Open(work.string(), error)) Fail(error);
    PageHost host(app, folder, 8);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int lines = 0; at <= text.size() && lines < 64; ++lines) {
      std::size_t end = text.find('\n', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? text.size() + 1 : end + 1;
      int page = line.rfind("2:", 0) == 0 ? 2 : 1;
      PageHost::Reply r = host.Handle(page, page == 2 ? line.substr(2) : line);
      if (!r.message.is_object() || !r.message.contains("ok")) Fail("an answer without \"ok\": " + r.message.dump());
      if (r.message["ok"] == false && !r.message.contains("error")) Fail("a refusal without a reason");
      host.StateMessage();
    }
    host.PageGone(1);
    host.PageGone(2);
  }
  for (const auto& entry : fs::directory_iterator(base, ec))
    if (entry.path() != work && entry.path() != base / "home") Fail("a page wrote " + entry.path().string());
  UserAgent::Reset();
  ResetAnimState();
  if (LiveMakerCount() != live)
    Fail(std::to_string(live) + " objects before the input, " + std::to_string(LiveMakerCount()) + " after its host ended");
  return 0;
}
