// CreateMorphingMaterial: a morph material made through the host, holding this
// modifier's main block and its 100 channel blocks, put into the material editor.
#include "host/Hold.h"
#include "host/Mtl.h"
#include "model/MorphChannelMod.h"
#include "plugin/PanelState.h"
#include "plugin/HostInterface.h"

namespace {

const Class_ID kMorphMaterialClassID(0x491a0256, 0x13ea7e44);

// The morph material, when the host has its class; an object of that class id
// that is no material is let go again.
Mtl* NewMorphMaterial() {
  if (!hostInterface) return nullptr;
  auto* made = static_cast<Animatable*>(hostInterface->HostCreateObject(MATERIAL_CLASS_ID, kMorphMaterialClassID));
  if (!made) return nullptr;
  auto* material = dynamic_cast<Mtl*>(made);
  if (!material) made->DeleteThis();
  return material;
}

}  // namespace

void MorphChannelMod::CreateMorphingMaterial() {
  theHold.Begin();
  if (Mtl* material = NewMorphMaterial()) {
    material->ReplaceReference(0, mainBlock, 1);
    for (int k = 0; k < kMaxChannels; ++k) material->ReplaceReference(k + 1, channelBlock[k], 1);
    material->SetName("Blend Craft");
    hostInterface->HostPutMaterialToEditor(material);
  }
  theHold.Accept("Create Blendcraft Material");
}
