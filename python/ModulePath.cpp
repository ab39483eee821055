// Where the package finds blendc.dlm: relative to its own extension file, so an
// installed tree works from any prefix and when moved; a wheel holds it beside
// the extension.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "app/module/ModuleLoader.h"
#include "python/Session.h"

namespace fs = std::filesystem;

std::string DefaultModulePath() {
  if (const char* setting = std::getenv(kModulePathVariable); setting && *setting) return setting;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DefaultModulePath), &info) && info.dli_fname) {
    fs::path package = fs::path(info.dli_fname).parent_path();
    for (const fs::path& candidate : {package / "blendc.dlm", package / BLENDCRAFT_MODULE_FROM_PACKAGE}) {
      std::error_code ec;
      if (fs::exists(candidate, ec)) return candidate.lexically_normal().string();
    }
  }
  return BLENDCRAFT_BUILT_MODULE;
}
