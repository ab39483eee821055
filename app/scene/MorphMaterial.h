// The morph material: a material class of its own plug-in, created by class id
// through the host. It holds a morph modifier's main block and its channel blocks
// as references 0 and 1 to 100, and keeps its name with the scene.
#pragma once
#include <array>
#include <vector>
#include "host/Mtl.h"

class MorphMaterial : public Mtl {
 public:
  static constexpr const char* kClassName = "Morpher Material";
  static constexpr SClass_ID kSuperClassID = MATERIAL_CLASS_ID;
  static inline const Class_ID kClassID{0x491a0256, 0x13ea7e44};
  static constexpr int kNumBlocks = 101;

  MorphMaterial() { blocks.fill(nullptr); }
  ~MorphMaterial() override;
  void GetClassName(CStr& s) override { s = kClassName; }
  SClass_ID SuperClassID() override { return kSuperClassID; }
  Class_ID ClassID() override { return kClassID; }

  int NumRefs() override { return kNumBlocks; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle rtarg) override;
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // The channels, in order, that drive the material id: channels in use (the main
  // block's count) one of whose filled targets carries that id at time 0. A channel
  // whose block has gone drives nothing.
  std::vector<int> ChannelsDriving(int materialId);

 private:
  std::array<RefTargetHandle, kNumBlocks> blocks;
};
