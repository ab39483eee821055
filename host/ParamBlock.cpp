// Parameter blocks: creation from descriptors, typed reads and writes at a time
// (through the controller when one is assigned), controller assignment, and the
// names and dimensions asked of the block's owners.
#include "host/ParamBlock.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "host/AnimState.h"
#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/ParamBlockImpl.h"
#include "host/ParamDim.h"

namespace {

// Undo record of one constant value; it keeps the block alive while it can
// still be undone.
class ParamValueRestore : public RestoreObj {
 public:
  ParamValueRestore(ParamBlockImpl* b, int index, const ParamBlockImpl::Param& before, float f, int iv)
      : block(b), serial(b->Serial()), which(index), oldF(before.f), oldI(before.i), newF(f), newI(iv) {
    block->Pin();
  }
  ~ParamValueRestore() override {
    if (Live()) block->Unpin();
  }
  void Restore(int) override {
    if (Live()) block->PutValue(which, oldF, oldI);
  }
  void Redo() override {
    if (Live()) block->PutValue(which, newF, newI);
  }
  CStr Description() override { return CStr("parameter value"); }

 private:
  bool Live() const { return IsLiveMaker(block, serial); }
  ParamBlockImpl* block;
  std::uint64_t serial;
  int which;
  float oldF;
  int oldI;
  float newF;
  int newI;
};

// Tells the block's owners of a controller assignment being undone (put before
// the assignment's own record, so it runs after it on undo) or redone (put after).
class ControllerChangeNotice : public RestoreObj {
 public:
  ControllerChangeNotice(ParamBlockImpl* b, bool undo) : block(b), serial(b->Serial()), onUndo(undo) { block->Pin(); }
  ~ControllerChangeNotice() override {
    if (Live()) block->Unpin();
  }
  void Restore(int) override {
    if (onUndo && Live()) block->NotifyChanged();
  }
  void Redo() override {
    if (!onUndo && Live()) block->NotifyChanged();
  }
  CStr Description() override { return CStr("controller"); }

 private:
  bool Live() const { return IsLiveMaker(block, serial); }
  ParamBlockImpl* block;
  std::uint64_t serial;
  bool onUndo;
};

bool IsFloat(ParamType t) { return t == TYPE_FLOAT; }
bool IsInt(ParamType t) { return t == TYPE_INT || t == TYPE_BOOL; }

}  // namespace

ParamBlockImpl::ParamBlockImpl(std::vector<Param> layout, DWORD v, bool ids)
    : params(std::move(layout)), version(v), withIds(ids) {}

Control* ParamBlockImpl::GetController(int i) {
  return Valid(i) ? dynamic_cast<Control*>(params[i].ctrl) : nullptr;
}

float ParamBlockImpl::ReadAsFloat(int i, TimeValue t, Interval& ivalid) {
  const Param& p = params[i];
  if (Control* c = GetController(i)) {
    float v = 0.0f;
    c->GetValue(t, &v, ivalid);
    return v;
  }
  return IsFloat(p.type) ? p.f : static_cast<float>(p.i);
}

BOOL ParamBlockImpl::GetValue(int i, TimeValue t, float& v, Interval& ivalid) {
  if (!Valid(i) || !IsFloat(params[i].type)) return FALSE;
  v = ReadAsFloat(i, t, ivalid);
  return TRUE;
}

BOOL ParamBlockImpl::GetValue(int i, TimeValue t, int& v, Interval& ivalid) {
  if (!Valid(i) || !IsInt(params[i].type)) return FALSE;
  // An int driven by a float controller reads its nearest whole value.
  v = GetController(i) ? static_cast<int>(std::lround(ReadAsFloat(i, t, ivalid))) : params[i].i;
  return TRUE;
}

BOOL ParamBlockImpl::SetValue(int i, TimeValue t, float v) {
  if (!Valid(i) || !IsFloat(params[i].type)) return FALSE;
  return WriteAnimated(i, t, v);
}

BOOL ParamBlockImpl::SetValue(int i, TimeValue t, int v) {
  if (!Valid(i) || !IsInt(params[i].type)) return FALSE;
  if (GetController(i) || (params[i].animatable && Animating() && t != 0))
    return WriteAnimated(i, t, static_cast<float>(v));
  return WriteConstant(i, params[i].f, v);
}

// Writes through the controller, or makes one when animating away from time 0,
// or else sets the constant.
BOOL ParamBlockImpl::WriteAnimated(int i, TimeValue t, float v) {
  Param& p = params[i];
  if (Control* c = GetController(i)) {
    c->SetValue(t, &v);
    return TRUE;
  }
  int asInt = static_cast<int>(std::lround(v));
  if (!p.animatable || !Animating() || t == 0)
    return IsFloat(p.type) ? WriteConstant(i, v, p.i) : WriteConstant(i, p.f, asInt);
  auto* made = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, BEZIER_FLOAT_CLASS_ID));
  IKeyControl* keys = GetKeyControlInterface(made);
  if (!keys) {
    if (made) made->DeleteThis();
    return IsFloat(p.type) ? WriteConstant(i, v, p.i) : WriteConstant(i, p.f, asInt);
  }
  // The new controller's keys need no undo of their own: undoing its
  // assignment takes the whole controller away.
  IBezFloatKey key;
  key.val = IsFloat(p.type) ? p.f : static_cast<float>(p.i);
  theHold.Suspend();
  keys->AppendKey(&key);
  key.time = t;
  key.val = v;
  keys->AppendKey(&key);
  keys->SortKeys();
  theHold.Resume();
  SetController(i, made, FALSE);
  return TRUE;
}

BOOL ParamBlockImpl::WriteConstant(int i, float f, int iv) {
  if (theHold.Recording()) theHold.Put(new ParamValueRestore(this, i, params[i], f, iv));
  PutValue(i, f, iv);
  return TRUE;
}

void ParamBlockImpl::PutValue(int i, float f, int iv) {
  if (!Valid(i)) return;
  params[i].f = f;
  params[i].i = iv;
  NotifyChanged();
}

// A keyless controller given with preserveFrame0Value starts at the parameter's
// value at 0; a removed controller leaves its value at 0 as the constant, so the
// parameter keeps the value it showed there. Only animatable parameters take
// controllers.
void ParamBlockImpl::SetController(int i, Control* c, BOOL preserveFrame0Value) {
  if (!Valid(i) || (c && !params[i].animatable) || params[i].ctrl == c) return;
  Interval ignored = FOREVER;
  float atZero = ReadAsFloat(i, 0, ignored);
  if (c && preserveFrame0Value) {
    IKeyControl* keys = GetKeyControlInterface(c);
    if (!keys || keys->GetNumKeys() == 0) {
      SuspendAnimate();
      c->SetValue(0, &atZero);
      ResumeAnimate();
    }
  }
  if (!c) {
    int asInt = static_cast<int>(std::lround(atZero));
    if (IsFloat(params[i].type)) WriteConstant(i, atZero, params[i].i);
    else WriteConstant(i, params[i].f, asInt);
  }
  bool holding = theHold.Recording() != 0;
  if (holding) theHold.Put(new ControllerChangeNotice(this, true));
  ReplaceReference(i, c, TRUE);
  if (holding) theHold.Put(new ControllerChangeNotice(this, false));
  NotifyChanged();
}

CStr ParamBlockImpl::GetParamNameOf(int i) {
  CStr name;
  GetParamName request(name, i);
  NotifyDependents(FOREVER, reinterpret_cast<PartID>(&request), REFMSG_GET_PARAM_NAME, NOTIFY_ALL, FALSE);
  if (name.isNull()) name = CStr("Parameter " + std::to_string(i));
  return name;
}

ParamDimension* ParamBlockImpl::GetParamDimensionOf(int i) {
  GetParamDim request(i);
  NotifyDependents(FOREVER, reinterpret_cast<PartID>(&request), REFMSG_GET_PARAM_DIM, NOTIFY_ALL, FALSE);
  return request.dim ? request.dim : defaultDim;
}

int ParamBlockImpl::ParamOfSub(int sub) const {
  if (sub < 0) return -1;
  for (std::size_t p = 0; p < params.size(); ++p)
    if (params[p].animatable && sub-- == 0) return static_cast<int>(p);
  return -1;
}

int ParamBlockImpl::NumSubs() {
  int n = 0;
  for (const Param& p : params) n += p.animatable ? 1 : 0;
  return n;
}

Animatable* ParamBlockImpl::SubAnim(int i) {
  int p = ParamOfSub(i);
  return p >= 0 ? params[p].ctrl : nullptr;
}

CStr ParamBlockImpl::SubAnimName(int i) {
  int p = ParamOfSub(i);
  return p >= 0 ? GetParamNameOf(p) : CStr();
}

IParamBlock* CreateParameterBlock(ParamBlockDesc* pdesc, int count) {
  if (count < 0 || (count > 0 && !pdesc)) return nullptr;
  std::vector<ParamBlockImpl::Param> layout(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    layout[i].type = pdesc[i].type;
    layout[i].animatable = pdesc[i].animatable;
    layout[i].id = static_cast<DWORD>(i);
  }
  return new ParamBlockImpl(std::move(layout), 0, false);
}

IParamBlock* CreateParameterBlock(ParamBlockDescID* pdesc, int count, DWORD version) {
  if (count < 0 || (count > 0 && !pdesc)) return nullptr;
  std::vector<ParamBlockImpl::Param> layout(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    layout[i].type = pdesc[i].type;
    layout[i].animatable = pdesc[i].animatable;
    layout[i].id = pdesc[i].id;
  }
  return new ParamBlockImpl(std::move(layout), version, true);
}
