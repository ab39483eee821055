// Where the package finds blendc.dlm: relative to its own extension file, so an
// installed tree works from any prefix and when moved.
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
    fs::path installed = fs::path(info.dli_fname).parent_path() / BLENDCRAFT_MODULE_FROM_PACKAGE;
    std::error_code ec;
    if (fs::exists(installed, ec)) return installed.lexically_normal().string();
  }
  return BLENDCRAFT_BUILT_MODULE;
}
