// The module as the host sees it: the built blendc.dlm loaded with the platform's
// loader answers its identity and exports; the entry point works once; the
// descriptor and the modifier agree on who they are.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/module/ModuleLoader.h"
#include "host/Object.h"
#include "ModelFixture.h"
#include "plugin/ModuleInstance.h"
#include "plugin/MorphChannelClassDesc.h"

using namespace modeltest;

extern "C" ClassDesc* LibClassDesc(int);
extern "C" const char* LibDescription();
extern "C" int LibNumberClasses();
extern "C" ULONG LibVersion();

namespace {

std::string ClassName(Animatable* a) {
  CStr s;
  a->GetClassName(s);
  return s.str();
}

// Checks the identity table on a descriptor and on an instance it creates,
// through the host's base classes only (the instance may come from the module).
void ExpectIdentity(ClassDesc* cd) {
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->IsPublic(), 1);
  EXPECT_STREQ(cd->ClassName(), "Blendcraft");
  EXPECT_STREQ(cd->Category(), "Morph");
  EXPECT_EQ(cd->SuperClassID(), 0x810u);
  EXPECT_EQ(cd->ClassID(), Class_ID(0x29E5007F, 0x06F36F3C));
  EXPECT_EQ(cd->BeginCreate(nullptr), 0);
  EXPECT_EQ(cd->EndCreate(nullptr), 0);
  EXPECT_EQ(cd->OkToCreate(nullptr), TRUE);
  EXPECT_EQ(cd->HasClassParams(), FALSE);
  for (BOOL loading : {FALSE, TRUE}) {
    auto* mod = static_cast<Modifier*>(cd->Create(loading));
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(ClassName(mod), "Blendcraft Mod");
    EXPECT_STREQ(mod->GetObjectName(), "Blendcraft");
    EXPECT_EQ(mod->ClassID(), cd->ClassID());
    EXPECT_EQ(mod->SuperClassID(), cd->SuperClassID());
    EXPECT_EQ(mod->GetCreateMouseCallBack(), nullptr);
    EXPECT_EQ(mod->NumRefs(), 2601);
    EXPECT_EQ(mod->NumSubs(), 4);
    EXPECT_EQ(mod->SubAnimName(0), "Parameters");
    mod->DeleteThis();
  }
}

TEST(Module, ExportsAnswerTheIdentityTable) {
  EXPECT_STREQ(LibDescription(), "BlendCRAFT Modifier");
  EXPECT_EQ(LibNumberClasses(), 1);
  EXPECT_EQ(LibVersion(), 200u);
  for (int index : {0, 1, -1, 7}) EXPECT_EQ(LibClassDesc(index), &morphChannelClassDesc) << index;
  ExpectIdentity(LibClassDesc(0));
}

TEST(Module, LoadedModuleAnswersThroughTheHostsLoader) {
  std::unique_ptr<LoadedModule> module;
  std::string error;
  ASSERT_TRUE(LoadModule(BLENDC_MODULE_PATH, module, error)) << error;
  EXPECT_EQ(module->Description(), "BlendCRAFT Modifier");
  EXPECT_EQ(module->Version(), 200u);
  ASSERT_EQ(module->NumClasses(), 1);
  ClassDesc* cd = module->ClassDescAt(0);
  EXPECT_NE(cd, &morphChannelClassDesc) << "the module's own descriptor, not the test's copy";
  EXPECT_EQ(FindClassDesc(OSM_CLASS_ID, MORPH_CHANNEL_CLASS_ID), cd);
  ExpectIdentity(cd);
  // Every index answers the one descriptor.
  void* library = dlopen(BLENDC_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto classDesc = reinterpret_cast<LibClassDescProc>(dlsym(library, "LibClassDesc"));
  ASSERT_NE(classDesc, nullptr);
  for (int index : {0, 1, -1}) EXPECT_EQ(classDesc(index), cd) << index;
  // The module carries its version information where the host can read it.
  const VersionResource* version = module->VersionInfo();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->fileVersion[0], 1);
  EXPECT_EQ(version->fileVersion[3], 1);
  EXPECT_STREQ(version->originalFilename, "bcraft.dlm");
  // A second call of the entry point keeps the first instance's resources.
  auto entry = reinterpret_cast<DllMainProc>(dlsym(library, "DllMain"));
  ASSERT_NE(entry, nullptr);
  char other = 0;
  EXPECT_EQ(entry(reinterpret_cast<HINSTANCE>(&other), 0, nullptr), TRUE);
  EXPECT_EQ(GetModuleResources(reinterpret_cast<HINSTANCE>(&other)), nullptr);
  EXPECT_EQ(module->VersionInfo(), version);
  dlclose(library);
}

TEST(Module, OnlyTheFourExportsAndTheEntryPointAreVisible) {
  void* library = dlopen(BLENDC_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"LibDescription", "LibNumberClasses", "LibClassDesc", "LibVersion", "DllMain"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  for (const char* name : {"morphChannelClassDesc", "_ZN15MorphChannelModC1Ev", "_Z14ModuleInstancev"})
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

TEST(Module, EntryPointRunsOnceWhateverTheReason) {
  HINSTANCE stored = StartModule();
  ASSERT_NE(stored, nullptr);
  static char second = 0;
  for (DWORD reason : {0u, 1u, 2u, 3u}) {
    EXPECT_EQ(DllMain(reinterpret_cast<HINSTANCE>(&second), reason, nullptr), TRUE);
    EXPECT_EQ(ModuleInstance(), stored);
  }
  EXPECT_NE(GetModuleResources(stored), nullptr);
  EXPECT_EQ(GetModuleResources(reinterpret_cast<HINSTANCE>(&second)), nullptr);
}

}  // namespace
