// The module's entry point. The host calls it once the module is mapped, and
// again as threads start and end; only the first call does anything.
#include "host/win/CommCtrl.h"
#include "host/win/CustomControls.h"
#include "plugin/ModuleInstance.h"
#include "resources/ModuleResources.h"

namespace {

HINSTANCE moduleInstance = nullptr;
int controlsInitialised = 0;

}  // namespace

HINSTANCE ModuleInstance() { return moduleInstance; }

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD, LPVOID) {
  if (!controlsInitialised) {
    controlsInitialised = 1;
    moduleInstance = instance;
    BindModuleResources(instance, BlendcraftResources());
    InitCommonControls();
    InitCustomControls(instance);
  }
  return TRUE;
}
