// Gathers the dialog templates, the bitmaps and the version into one table.
#include "resources/ModuleResources.h"

#include "resources/Bitmaps.h"
#include "resources/DialogTemplates.h"
#include "resources/Version.h"

// Assembles the table on the first call and returns the same pointer on later ones. Both statics
// outlive the call, so the pointer to the dialogs kept in the table stays valid.
const ModuleResources* BlendcraftResources() {
  static const DialogTemplate dialogs[] = {
      kParametersTemplate, kAboutTemplate,   kChannelSettingsTemplate, kSetKeysTemplate,
      kUpgradeTemplate,    kSaveDataTemplate, kLoadDataTemplate,
  };
  // The lambda runs once; ModuleBitmaps has to be called before bitmapCount is read.
  static const ModuleResources resources = [] {
    int bitmapCount = 0;
    const BitmapResource* bitmaps = ModuleBitmaps(&bitmapCount);
    return ModuleResources{dialogs, CountOf(dialogs), bitmaps, bitmapCount, &kBlendcraftVersion};
  }();
  return &resources;
}
