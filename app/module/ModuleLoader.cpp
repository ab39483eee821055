// Loading plug-in modules with dlopen, as the host loads its plug-in libraries.
#include "app/module/ModuleLoader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A module stays mapped for the rest of the process; its instance handle and
// entry-point call are made once, however often it is loaded.
struct MappedModule {
  std::unique_ptr<char> instanceToken = std::make_unique<char>();
  int registrations = 0;
  HINSTANCE Instance() const { return reinterpret_cast<HINSTANCE>(instanceToken.get()); }
};

std::map<void*, MappedModule>& MappedModules() {
  static std::map<void*, MappedModule> modules;
  return modules;
}

// More classes than this is taken as a damaged answer, not a real module.
constexpr int kMaxModuleClasses = 1000;

struct Exports {
  DllMainProc dllMain = nullptr;
  LibDescriptionProc description = nullptr;
  LibNumberClassesProc numberClasses = nullptr;
  LibClassDescProc classDesc = nullptr;
  LibVersionProc version = nullptr;
};

template <typename Proc>
bool FindExport(void* library, const char* name, Proc& proc, const std::string& path, std::string& error) {
  void* symbol = dlsym(library, name);
  if (!symbol) {
    error = "module " + path + " lacks the export " + name;
    return false;
  }
  proc = reinterpret_cast<Proc>(symbol);
  return true;
}

bool FindExports(void* library, const std::string& path, Exports& e, std::string& error) {
  return FindExport(library, "DllMain", e.dllMain, path, error) &&
         FindExport(library, "LibDescription", e.description, path, error) &&
         FindExport(library, "LibNumberClasses", e.numberClasses, path, error) &&
         FindExport(library, "LibClassDesc", e.classDesc, path, error) &&
         FindExport(library, "LibVersion", e.version, path, error);
}

std::string ClassText(ClassDesc* cd) {
  const char* name = cd->ClassName();
  return std::string("class \"") + (name ? name : "") + "\"";
}

}  // namespace

LoadedModule::~LoadedModule() {
  if (!registered) return;
  auto it = MappedModules().find(library);
  if (it == MappedModules().end()) return;
  if (--it->second.registrations == 0)
    for (ClassDesc* cd : classes) UnregisterClassDesc(cd);
}

const VersionResource* LoadedModule::VersionInfo() const {
  const ModuleResources* resources = GetModuleResources(instance);
  return resources ? resources->version : nullptr;
}

std::string RunningProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string FindModulePath(const std::string& path) {
  if (!path.empty()) return path;
  if (const char* setting = std::getenv(kModulePathVariable); setting && *setting) return setting;
  std::string folder = RunningProgramFolder();
  if (folder.empty()) return kDefaultModuleName;
  // In the build tree the module lies next to the program; in an installed tree,
  // in the modules folder reached from the program's folder.
  fs::path beside = fs::path(folder) / kDefaultModuleName;
  fs::path installed = fs::path(folder) / BLENDCRAFT_MODULE_DIR_FROM_BIN / kDefaultModuleName;
  std::error_code ec;
  if (!fs::exists(beside, ec) && fs::exists(installed, ec)) return installed.lexically_normal().string();
  return beside.string();
}

bool LoadModule(const std::string& path, std::unique_ptr<LoadedModule>& module, std::string& error) {
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) {
    error = "module file not found: " + path;
    return false;
  }
  if (!fs::is_regular_file(path, ec)) {
    error = "module path is not a file: " + path;
    return false;
  }
  dlerror();
  // The platform's loader searches the library folders for a name without a
  // folder; the file checked above is the one in the current folder.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = "not a loadable module: " + path + (why ? std::string(" (") + why + ")" : std::string());
    return false;
  }
  Exports exports;
  auto& mapped = MappedModules();
  bool known = mapped.count(library) > 0;
  if (!FindExports(library, path, exports, error)) {
    if (!known) dlclose(library);
    return false;
  }
  if (known) {
    // Already mapped: drop the extra count, the entry point has run.
    dlclose(library);
  } else {
    mapped[library];
  }
  MappedModule& entry = mapped[library];
  if (!known) exports.dllMain(entry.Instance(), DLL_PROCESS_ATTACH, nullptr);

  auto loaded = std::unique_ptr<LoadedModule>(new LoadedModule());
  loaded->library = library;
  loaded->path = path;
  loaded->instance = entry.Instance();
  const char* description = exports.description();
  loaded->description = description ? description : "";
  loaded->version = exports.version();
  int count = exports.numberClasses();
  if (count < 0 || count > kMaxModuleClasses) {
    error = "module " + path + " answers an impossible number of classes: " + std::to_string(count);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    ClassDesc* cd = exports.classDesc(i);
    if (!cd) {
      error = "module " + path + " answers no class descriptor for class " + std::to_string(i);
      return false;
    }
    loaded->classes.push_back(cd);
  }
  if (entry.registrations == 0) {
    for (ClassDesc* cd : loaded->classes) {
      ClassDesc* other = FindClassDesc(cd->SuperClassID(), cd->ClassID());
      if (other && other != cd) {
        error = "module " + path + ": " + ClassText(cd) + " has the class id of an already registered class";
        return false;
      }
    }
    for (ClassDesc* cd : loaded->classes)
      if (!FindClassDesc(cd->SuperClassID(), cd->ClassID())) RegisterClassDesc(cd);
  }
  ++entry.registrations;
  loaded->registered = true;
  module = std::move(loaded);
  return true;
}
