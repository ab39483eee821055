// The material editor's slots.
#include "app/ui/MaterialEditor.h"

// Holds materials in a fixed array reached by index through the reference methods. PutMaterial
// picks a slot and leaves the change to ReplaceReference. An index out of range reads as null or
// is ignored.
MaterialEditor::~MaterialEditor() { DeleteAllRefsFromMe(); }

Mtl* MaterialEditor::GetSlot(int i) const {
  return i >= 0 && i < kNumSlots ? dynamic_cast<Mtl*>(slots[static_cast<std::size_t>(i)]) : nullptr;
}

void MaterialEditor::SetActiveSlot(int i) {
  if (i >= 0 && i < kNumSlots) active = i;
}

int MaterialEditor::PutMaterial(Mtl* material) {
  if (!material) return -1;
  // The active slot stands only if the loop finds none empty; with slots 0 and 1 filled, slot 2 is
  // taken.
  int slot = active;
  for (int i = 0; i < kNumSlots; ++i)
    if (!slots[static_cast<std::size_t>(i)]) {
      slot = i;
      break;
    }
  ReplaceReference(slot, material);
  return slot;
}

void MaterialEditor::Clear() { DeleteAllRefsFromMe(); }

RefTargetHandle MaterialEditor::GetReference(int i) {
  return i >= 0 && i < kNumSlots ? slots[static_cast<std::size_t>(i)] : nullptr;
}

void MaterialEditor::SetReference(int i, RefTargetHandle rtarg) {
  if (i >= 0 && i < kNumSlots) slots[static_cast<std::size_t>(i)] = rtarg;
}
