// The layers of the project depend one way: host/ on the standard library only,
// the kernel on nothing, the module on host/ and itself, the host program on the
// host interface seam and host/. These tests read every source file's includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
  std::string file;
  int line;
  std::string name;
  bool angled;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
  std::vector<Include> found;
  fs::path root = fs::path(BLENDCRAFT_SOURCE_DIR) / folder;
  if (!fs::exists(root)) return found;
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (std::regex_search(text, m, directive))
        found.push_back({fs::relative(entry.path(), BLENDCRAFT_SOURCE_DIR).string(), line, m[2], m[1] == "<"});
    }
  }
  return found;
}

bool StartsWithAny(const std::string& s, const std::vector<std::string>& prefixes) {
  for (const auto& p : prefixes)
    if (s.rfind(p, 0) == 0) return true;
  return false;
}

// Angled includes a layer that may use only the standard library may name: the
// C++ headers have no extension; the C ones allowed are compiler intrinsics.
bool IsStandardHeader(const std::string& name) {
  static const std::set<std::string> intrinsics = {"immintrin.h", "x86intrin.h", "cpuid.h", "emmintrin.h"};
  return name.find('.') == std::string::npos ? name.find('/') == std::string::npos : intrinsics.count(name) > 0;
}

// The host's thread pool alone asks the system for the cores the process may run on
// and for a fresh pool in a forked child, which the standard library cannot tell.
bool IsPoolSystemHeader(const std::string& file, const std::string& name) {
  return file == "host/ParallelFor.cpp" && (name == "sched.h" || name == "pthread.h");
}

struct LayerRule {
  const char* folder;
  std::vector<std::string> allowedQuoted;
  bool standardOnly;  // angled includes restricted to the standard library
};

const std::vector<std::string> kModuleFolders = {"host/",  "plugin/", "model/", "eval/",
                                                 "keys/",  "files/",  "panels/", "resources/"};

const std::vector<std::string> kModuleFoldersBelowPanels = {"host/", "plugin/", "model/", "eval/",
                                                            "keys/", "files/", "resources/"};

std::vector<LayerRule> Rules() {
  return {
      {"host", {"host/"}, true},
      {"eval/kernel", {"eval/kernel/"}, true},
      {"plugin", kModuleFolders, true},
      {"model", kModuleFolders, true},
      // Evaluation and the file functions reach the host through the seam in
      // plugin/; the panels sit on top of them.
      {"eval", kModuleFoldersBelowPanels, true},
      {"keys", kModuleFolders, true},
      {"files", kModuleFoldersBelowPanels, true},
      {"panels", kModuleFolders, true},
      {"resources", kModuleFolders, true},
      // The host program knows the module through the host interface seam and the
      // file reading its modifier offers, and acts on its panels by the control ids
      // of its resources.
      {"app",
       {"host/", "app/", "plugin/HostInterface.h", "plugin/DataFileReader.h", "plugin/ChannelValueReader.h",
        "resources/ResourceIds.h"},
       false},
      // Inside the host program, each role uses only the roles below it.
      {"app/io", {"host/", "app/io/"}, false},
      {"app/meshio", {"host/", "app/io/", "app/meshio/"}, false},
      {"app/module", {"host/", "app/module/"}, false},
      {"app/scene", {"host/", "app/scene/"}, false},
      {"app/ui", {"host/", "app/ui/", "plugin/HostInterface.h"}, false},
      {"app/render", {"host/", "app/io/", "app/meshio/", "app/scene/", "app/render/"}, false},
      {"app/hostapp",
       {"host/", "app/io/", "app/module/", "app/scene/", "app/ui/", "app/hostapp/", "plugin/HostInterface.h"},
       false},
      {"app/jobs",
       {"host/", "app/io/", "app/meshio/", "app/scene/", "app/render/", "app/hostapp/", "app/jobs/",
        "plugin/HostInterface.h", "resources/ResourceIds.h"},
       false},
      {"app/serve",
       {"host/", "app/io/", "app/meshio/", "app/scene/", "app/render/", "app/hostapp/", "app/jobs/", "app/serve/",
        "plugin/HostInterface.h"},
       false},
      // The Python package drives the host program as its jobs do.
      {"python",
       {"host/", "app/", "python/", "plugin/HostInterface.h", "plugin/ChannelValueReader.h", "resources/ResourceIds.h"},
       false},
  };
}

}  // namespace

TEST(Layers, IncludesPointDownOnly) {
  for (const auto& rule : Rules()) {
    for (const auto& inc : IncludesUnder(rule.folder)) {
      // The kernel is its own layer below the rest of eval/.
      if (std::string(rule.folder) == "eval" && inc.file.rfind("eval/kernel/", 0) == 0) continue;
      if (inc.angled) {
        if (rule.standardOnly && !IsPoolSystemHeader(inc.file, inc.name)) {
          EXPECT_TRUE(IsStandardHeader(inc.name)) << inc.file << ":" << inc.line << " includes <" << inc.name << ">";
        }
      } else {
        std::vector<std::string> allowed = rule.allowedQuoted;
        // The module's arithmetic on plain arrays serves everything above the host,
        // the host program included, which calls it rather than keep a copy.
        if (std::string(rule.folder) != "eval/kernel" && std::string(rule.folder) != "host")
          allowed.push_back("eval/kernel/");
        EXPECT_TRUE(StartsWithAny(inc.name, allowed))
            << inc.file << ":" << inc.line << " includes \"" << inc.name << "\"";
      }
    }
  }
}
