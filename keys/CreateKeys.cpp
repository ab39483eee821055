// Key creation: fixes the chosen channel values at the current time with keys,
// giving a value without a controller one of the default key type.
#include <type_traits>

#include "host/AnimState.h"
#include "host/ClassDesc.h"
#include "host/Hold.h"
#include "host/win/WinUser.h"
#include "keys/BezierTangents.h"
#include "keys/KeyTypes.h"
#include "model/BlockValues.h"
#include "model/MorphChannelMod.h"
#include "plugin/HostCalls.h"

namespace {

// The value a channel's rest key holds at the animation start: the default
// Progression reaches the last target; Percent and Smoothing rest at 0.
float RestValue(int which) { return which == kChanProgression ? 100.0f : 0.0f; }

bool IsKeyedValue(int which) { return which >= kChanPercent && which <= kChanSmoothing; }

// Where a controller stood before keying: its key at t (index, or -1) and
// whether it had a key at the animation start.
struct KeysFound {
  int indexAtT = -1;
  bool atStart = false;
};

template <class Key>
void ApplyTangents(Key& key, int inType, int outType) {
  if constexpr (std::is_same_v<Key, IBezFloatKey>) SetBezierTangentTypes(inType, outType, key);
}

// Writes the value key at t (replacing the key there, else appended) and, unless
// the start already had a key or t is the start, a rest key at the start made
// from the same record. A fresh record starts with the controller's neutral
// fields: zero tangent slopes, tension, continuity, bias and easing.
template <class Key>
void PutKeys(IKeyControl* keys, KeysFound found, TimeValue t, float value, TimeValue animStart, float rest,
             int inType, int outType) {
  Key key;
  if (found.indexAtT >= 0) {
    keys->GetKey(found.indexAtT, &key);
    key.val = value;
    ApplyTangents(key, inType, outType);
    keys->SetKey(found.indexAtT, &key);
  } else {
    key.time = t;
    key.val = value;
    ApplyTangents(key, inType, outType);
    keys->AppendKey(&key);
  }
  if (!found.atStart && t != animStart) {
    key.time = animStart;
    key.val = rest;
    ApplyTangents(key, inType, outType);
    keys->AppendKey(&key);
  }
  keys->SortKeys();
}

// Keys a controller of one of the three key classes; other classes get no key.
void KeyController(Control* ctrl, IKeyControl* keys, KeysFound found, TimeValue t, float value,
                   TimeValue animStart, float rest, int inType, int outType) {
  Class_ID cid = ctrl->ClassID();
  if (cid == BEZIER_FLOAT_CLASS_ID)
    PutKeys<IBezFloatKey>(keys, found, t, value, animStart, rest, inType, outType);
  else if (cid == TCBINTERP_FLOAT_CLASS_ID)
    PutKeys<ITCBFloatKey>(keys, found, t, value, animStart, rest, inType, outType);
  else if (cid == LININTERP_FLOAT_CLASS_ID)
    PutKeys<ILinFloatKey>(keys, found, t, value, animStart, rest, inType, outType);
}

int TargetCountAt(IParamBlock* block, TimeValue t) {
  Interval valid = FOREVER;
  return ReadInt(block, kChanTargetCount, t, valid);
}

}  // namespace

void MorphChannelMod::SetChannelKey(int c, int which, TimeValue t, float value, TimeValue animStart) {
  if (c < 0 || c >= kMaxChannels || !IsKeyedValue(which)) return;
  IParamBlock* block = channelBlock[c];
  if (!block) return;
  float rest = RestValue(which);
  Control* ctrl = block->GetController(which);
  KeysFound found;
  if (ctrl) {
    if (!GetKeyControlInterface(ctrl)) return;
    if (ctrl->IsKeyAtTime(t, 0)) found.indexAtT = ctrl->GetKeyIndex(t);
    found.atStart = ctrl->IsKeyAtTime(animStart, 0) != FALSE;
  } else {
    Class_ID cid;
    if (!KeyTypeClass(keyType, cid)) return;
    ctrl = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, cid));
    if (!ctrl) return;
    block->SetController(which, ctrl, TRUE);
    // A block that refused the controller leaves it without an owner.
    if (block->GetController(which) != ctrl) {
      ctrl->DeleteThis();
      return;
    }
  }
  IKeyControl* keys = GetKeyControlInterface(ctrl);
  if (!keys) return;
  KeyController(ctrl, keys, found, t, value, animStart, rest, keyInType, keyOutType);
}

void MorphChannelMod::CreateKeys() {
  TimeValue t = PanelTime();
  TimeValue start = GetAnimStart();
  int wasAnimating = Animating();
  theHold.Begin();
  SuspendAnimate();
  AnimateOn();

  auto keyChannel = [&](int ch) {
    if (keyPercent == 1) SetChannelKey(ch, kChanPercent, t, GetPercent(ch, t), start);
    if (keyProgression == 1) SetChannelKey(ch, kChanProgression, t, GetProgression(ch, t), start);
    if (keySmoothing == 1) SetChannelKey(ch, kChanSmoothing, t, GetSmoothing(ch, t), start);
  };
  int inUse = ChannelsInUse();
  if (keyAllWithTargets)
    for (int ch = 0; ch < inUse; ++ch)
      if (TargetCountAt(channelBlock[ch], t) != 0) keyChannel(ch);
  if (keyCurrentOnly) {
    bool exists = currentChannel >= 0 && currentChannel < kMaxChannels;
    if (!exists || TargetCountAt(channelBlock[currentChannel], t) == 0)
      MessageBoxA(nullptr, "Selected channel does not contain a target", "Set Key Error", MB_OK);
    else
      keyChannel(currentChannel);
  }
  if (keySelectedOnly)
    for (int ch = 0; ch < inUse; ++ch)
      if (GetKeySelected(ch)) keyChannel(ch);

  if (wasAnimating) AnimateOn();
  else AnimateOff();
  ResumeAnimate();
  theHold.Accept("Create Keyframe");
}
