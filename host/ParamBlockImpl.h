// The host's parameter block: a layout of typed parameters, their constant
// values, and one reference slot per parameter for its controller.
#pragma once
#include <vector>

#include "host/ParamBlock.h"

class ParamBlockImpl : public IParamBlock {
 public:
  struct Param {
    ParamType type = TYPE_FLOAT;
    BOOL animatable = FALSE;
    DWORD id = 0;
    // The constant value, used while no controller is assigned: floats in f,
    // ints and bools in i.
    float f = 0.0f;
    int i = 0;
    ReferenceTarget* ctrl = nullptr;
  };

  // An empty block for the scene loader; Load gives it its layout.
  ParamBlockImpl() = default;
  ParamBlockImpl(std::vector<Param> layout, DWORD version, bool withIds);

  void GetClassName(CStr& s) override { s = "ParamBlock"; }

  BOOL SetValue(int i, TimeValue t, float v) override;
  BOOL SetValue(int i, TimeValue t, int v) override;
  BOOL GetValue(int i, TimeValue t, float& v, Interval& ivalid) override;
  BOOL GetValue(int i, TimeValue t, int& v, Interval& ivalid) override;
  int NumParams() override { return static_cast<int>(params.size()); }
  ParamType GetParameterType(int i) override { return Valid(i) ? params[i].type : TYPE_FLOAT; }
  BOOL IsAnimatable(int i) override { return Valid(i) ? params[i].animatable : FALSE; }
  DWORD GetVersion() override { return version; }
  Control* GetController(int i) override;
  void SetController(int i, Control* c, BOOL preserveFrame0Value = TRUE) override;
  CStr GetParamNameOf(int i) override;
  ParamDimension* GetParamDimensionOf(int i) override;

  int NumRefs() override { return static_cast<int>(params.size()); }
  RefTargetHandle GetReference(int i) override { return Valid(i) ? params[i].ctrl : nullptr; }
  void SetReference(int i, RefTargetHandle r) override {
    if (Valid(i)) params[i].ctrl = r;
  }
  // A controller's change passes on to the block's owners through the
  // reference machinery's propagation.
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

  // The sub-animatables are the animatable parameters, in order.
  int NumSubs() override;
  Animatable* SubAnim(int i) override;
  CStr SubAnimName(int i) override;

  RefTargetHandle Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // Puts a constant value back (undo and redo) and tells the owners.
  void PutValue(int i, float f, int iv);
  void NotifyChanged() { NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE); }

 private:
  bool Valid(int i) const { return i >= 0 && static_cast<std::size_t>(i) < params.size(); }
  // The index of the parameter that is sub-animatable sub, or -1.
  int ParamOfSub(int sub) const;
  BOOL WriteConstant(int i, float f, int iv);
  BOOL WriteAnimated(int i, TimeValue t, float v);
  float ReadAsFloat(int i, TimeValue t, Interval& ivalid);

  std::vector<Param> params;
  DWORD version = 0;
  // Made from entries with ids (ParamBlockDescID) rather than plain ones.
  bool withIds = false;
};
