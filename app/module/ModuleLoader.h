// The module loader: finds a plug-in module file, maps it with the platform's
// dynamic loader, runs its entry point and registers the classes it exports.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "host/ClassDesc.h"
#include "host/win/Resource.h"

// The module's entry point and its four exports, as the loader finds them.
using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);
using LibDescriptionProc = const char* (*)();
using LibNumberClassesProc = int (*)();
using LibClassDescProc = ClassDesc* (*)(int);
using LibVersionProc = ULONG (*)();

constexpr DWORD DLL_PROCESS_ATTACH = 1;
// The file name the host looks for next to the running program.
constexpr const char* kDefaultModuleName = "blendc.dlm";
// The setting that names the module file when no path is given.
constexpr const char* kModulePathVariable = "BLENDCRAFT_MODULE";

// A loaded module. Its classes stay registered while this object lives; the
// library itself stays mapped until the process ends, because objects made from
// its classes (and their virtual tables) may outlive the module's registration.
class LoadedModule {
 public:
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  // Unregisters the module's classes.
  ~LoadedModule();

  const std::string& Path() const { return path; }
  HINSTANCE Instance() const { return instance; }
  const std::string& Description() const { return description; }
  ULONG Version() const { return version; }
  int NumClasses() const { return static_cast<int>(classes.size()); }
  // The descriptor the module answered for index i (0 <= i < NumClasses()).
  ClassDesc* ClassDescAt(int i) const { return classes[static_cast<std::size_t>(i)]; }
  // The version information the module bound to its instance, or null.
  const VersionResource* VersionInfo() const;

 private:
  friend bool LoadModule(const std::string&, std::unique_ptr<LoadedModule>&, std::string&);
  LoadedModule() = default;
  void* library = nullptr;
  bool registered = false;
  std::string path;
  HINSTANCE instance = nullptr;
  std::string description;
  ULONG version = 0;
  std::vector<ClassDesc*> classes;
};

// The folder of the running program, or empty when the system does not say.
std::string RunningProgramFolder();

// The module file to load: path when given, else the file named by the
// BLENDCRAFT_MODULE setting, else blendc.dlm next to the running program, else
// blendc.dlm in the installed modules folder (lib/blendcraft/modules beside bin/).
std::string FindModulePath(const std::string& path);

// Loads the module at path (a bare file name is a file of the current folder,
// never one of the library search): maps it, calls its entry point for process attach
// (once per process, as the platform does for a library already mapped), reads
// the four exports and registers every class descriptor. On failure answers
// false, leaves module empty and says why in error.
bool LoadModule(const std::string& path, std::unique_ptr<LoadedModule>& module, std::string& error);
