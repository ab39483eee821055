// Loading the built module as the host does, its identity answers, and the
// refusal of files that are not modules or lack an export.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/module/ModuleLoader.h"
#include "host/Object.h"

namespace fs = std::filesystem;

namespace {

// Loads the built module through LoadModule, which hands back an owning LoadedModule or leaves it
// null and fills an error text. Loading also puts the module's class descriptor in the
// process-wide class registry, where FindClassDesc and CreateInstance look it up by superclass and
// class id. The registration lasts as long as some LoadedModule holds the module, so objects made
// from it are deleted before the holder goes. The remaining tests cover refused files and the
// order in which FindModulePath picks a path.
const Class_ID kBlendcraftClassID(0x29E5007F, 0x06F36F3C);

// The process id in the name keeps parallel runs apart. The unnamed stream closes at the end of
// its statement, so the content is on disk before the path is returned.
fs::path TempFile(const std::string& name, const std::string& content) {
  fs::path p = fs::temp_directory_path() / ("bc_loader_" + std::to_string(::getpid()) + "_" + name);
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

TEST(ModuleLoader, LoadsTheModuleAndRegistersItsClass) {
  std::unique_ptr<LoadedModule> module;
  std::string error;
  ASSERT_TRUE(LoadModule(BLENDC_MODULE_PATH, module, error)) << error;
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Description(), "BlendCRAFT Modifier");
  EXPECT_EQ(module->Version(), 200u);
  EXPECT_NE(module->Instance(), nullptr);
  ASSERT_EQ(module->NumClasses(), 1);
  ClassDesc* cd = module->ClassDescAt(0);
  EXPECT_STREQ(cd->ClassName(), "Blendcraft");
  EXPECT_STREQ(cd->Category(), "Morph");
  EXPECT_EQ(cd->SuperClassID(), OSM_CLASS_ID);
  EXPECT_EQ(cd->ClassID(), kBlendcraftClassID);
  // The registry must give back the module's own descriptor, so pointers are compared and not just
  // ids.
  EXPECT_EQ(FindClassDesc(OSM_CLASS_ID, kBlendcraftClassID), cd);

  auto* made = static_cast<Animatable*>(CreateInstance(OSM_CLASS_ID, kBlendcraftClassID));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassID(), kBlendcraftClassID);
  EXPECT_EQ(made->SuperClassID(), OSM_CLASS_ID);
  auto* mod = dynamic_cast<Modifier*>(made);
  ASSERT_NE(mod, nullptr) << "the module's class is a host Modifier across the module boundary";
  EXPECT_STREQ(mod->GetObjectName(), "Blendcraft");
  // Deleted while module is still in scope, because the object's class belongs to the loaded
  // module.
  made->DeleteThis();
}

TEST(ModuleLoader, KeepsTheVersionTheModuleBoundToItsInstance) {
  std::unique_ptr<LoadedModule> module;
  std::string error;
  ASSERT_TRUE(LoadModule(BLENDC_MODULE_PATH, module, error)) << error;
  const VersionResource* v = module->VersionInfo();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::vector<WORD>(v->fileVersion, v->fileVersion + 4), (std::vector<WORD>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<WORD>(v->productVersion, v->productVersion + 4), (std::vector<WORD>{1, 0, 0, 1}));
  EXPECT_STREQ(v->fileType, "DLL");
  EXPECT_STREQ(v->internalName, "bcraft");
  EXPECT_STREQ(v->fileDescription, "bcraft");
  EXPECT_STREQ(v->originalFilename, "bcraft.dlm");
}

TEST(ModuleLoader, LoadingAgainSharesTheModuleAndTheLastUnloadUnregisters) {
  std::unique_ptr<LoadedModule> first, second;
  std::string error;
  ASSERT_TRUE(LoadModule(BLENDC_MODULE_PATH, first, error)) << error;
  ASSERT_TRUE(LoadModule(BLENDC_MODULE_PATH, second, error)) << error;
  EXPECT_EQ(first->Instance(), second->Instance()) << "the entry point ran once, with one instance";
  EXPECT_EQ(first->ClassDescAt(0), second->ClassDescAt(0));
  int registered = 0;
  // Each comparison adds 0 or 1, so a second load that registered the descriptor again would give
  // 2.
  for (ClassDesc* cd : RegisteredClasses()) registered += cd == first->ClassDescAt(0);
  EXPECT_EQ(registered, 1);
  // With two holders, dropping one must leave the class registered; only dropping the second takes
  // it out, after which CreateInstance answers null.
  first.reset();
  EXPECT_NE(FindClassDesc(OSM_CLASS_ID, kBlendcraftClassID), nullptr);
  second.reset();
  EXPECT_EQ(FindClassDesc(OSM_CLASS_ID, kBlendcraftClassID), nullptr);
  EXPECT_EQ(CreateInstance(OSM_CLASS_ID, kBlendcraftClassID), nullptr);
}

TEST(ModuleLoader, RefusesWhatIsNotAModuleWithAClearMessage) {
  fs::path empty = TempFile("empty.dlm", "");
  fs::path text = TempFile("text.dlm", "this is not a module\n");
  fs::path folder = fs::temp_directory_path() / ("bc_loader_dir_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // A real shared library that has none of the module exports. If none of these paths exists, its
  // case is left out and the others still run.
  std::string libm;
  for (const char* p : {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6", "/lib64/libm.so.6",
                        "/usr/lib64/libm.so.6", "/lib/libm.so.6"})
    if (fs::exists(p)) libm = p;
  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {"", "module file not found"},
      {"/no/such/folder/blendc.dlm", "module file not found: /no/such/folder/blendc.dlm"},
      {empty.string(), "not a loadable module: " + empty.string()},
      {text.string(), "not a loadable module: " + text.string()},
      {folder.string(), "not a file"},
  };
  if (!libm.empty()) cases.push_back({libm, "module " + libm + " lacks the export DllMain"});
  for (const Case& c : cases) {
    std::unique_ptr<LoadedModule> module;
    std::string error;
    EXPECT_FALSE(LoadModule(c.path, module, error)) << c.path;
    EXPECT_EQ(module, nullptr) << c.path;
    // Searched as a substring, so a message may carry more, such as the path after "not a file".
    EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
  }
  fs::remove(empty);
  fs::remove(text);
  fs::remove(folder);
}

TEST(ModuleLoader, TheModuleIsLookedForAsGivenThenInTheSettingThenBesideTheProgram) {
  ::unsetenv(kModulePathVariable);
  // The expected folder comes from the running test binary itself, so the check does not depend on
  // the working directory.
  fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / kDefaultModuleName;
  EXPECT_EQ(FindModulePath(""), beside.string());
  ::setenv(kModulePathVariable, "/opt/modules/blendc.dlm", 1);
  EXPECT_EQ(FindModulePath(""), "/opt/modules/blendc.dlm");
  // The variable is still set here, which shows that a given path wins over it.
  EXPECT_EQ(FindModulePath("/given.dlm"), "/given.dlm");
  ::unsetenv(kModulePathVariable);
}

}  // namespace
