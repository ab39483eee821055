// The resource tables modules bound to their instance handles, and the lookups
// that dialog and bitmap creation use.
#include "host/win/Resource.h"

#include <map>

namespace {
std::map<HINSTANCE, const ModuleResources*>& Bound() {
  static auto* bound = new std::map<HINSTANCE, const ModuleResources*>;
  return *bound;
}
}  // namespace

// A null table unbinds the instance, as when its module is unloaded.
void BindModuleResources(HINSTANCE instance, const ModuleResources* resources) {
  if (!instance) return;
  if (resources) {
    Bound()[instance] = resources;
  } else {
    Bound().erase(instance);
  }
}

const ModuleResources* GetModuleResources(HINSTANCE instance) {
  auto it = Bound().find(instance);
  return it == Bound().end() ? nullptr : it->second;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, int id) {
  const ModuleResources* resources = GetModuleResources(instance);
  if (!resources || !resources->dialogs) return nullptr;
  for (int i = 0; i < resources->dialogCount; ++i)
    if (resources->dialogs[i].id == id) return &resources->dialogs[i];
  return nullptr;
}

const BitmapResource* FindBitmapResource(HINSTANCE instance, int id) {
  const ModuleResources* resources = GetModuleResources(instance);
  if (!resources || !resources->bitmaps) return nullptr;
  for (int i = 0; i < resources->bitmapCount; ++i)
    if (resources->bitmaps[i].id == id) return &resources->bitmaps[i];
  return nullptr;
}
