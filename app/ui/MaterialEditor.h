// The material editor: a row of slots holding materials as references.
#pragma once
#include <array>
#include "host/Mtl.h"

class MaterialEditor : public ReferenceMaker {
 public:
  static constexpr int kNumSlots = 24;

  MaterialEditor() { slots.fill(nullptr); }
  ~MaterialEditor() override;
  SClass_ID SuperClassID() override { return 0x42434d45; }

  int NumSlots() const { return kNumSlots; }
  // The material in slot i, or null.
  Mtl* GetSlot(int i) const;
  int ActiveSlot() const { return active; }
  void SetActiveSlot(int i);
  // Places the material in the first empty slot, or in the active slot when
  // every slot is taken (the material there is let go); answers the slot, or -1
  // for a null material.
  int PutMaterial(Mtl* material);
  void Clear();

  int NumRefs() override { return kNumSlots; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle rtarg) override;
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

 private:
  std::array<RefTargetHandle, kNumSlots> slots;
  int active = 0;
};
