// ParameterKeys: key tables edited through the key-control interface.
#include "app/hostapp/ParameterKeys.h"

#include <algorithm>
#include <array>

#include "host/AnimState.h"
#include "host/ClassDesc.h"
#include "host/Control.h"

namespace {

// Edits keys through one generic key table, with the record type chosen by the controller's kind.
// Both public functions check everything that can refuse the request before they touch existing
// keys. Putting merges into the table and sorts it; deleting rebuilds it from the keys that stay,
// or drops the controller when none do.
const std::array<Class_ID, 3> kKindClasses = {BEZIER_FLOAT_CLASS_ID, TCBINTERP_FLOAT_CLASS_ID,
                                              LININTERP_FLOAT_CLASS_ID};

// A type below 0 keeps the record's own.
void SetTangentType(IBezFloatKey& key, int type, DWORD shift) {
  if (type < 0) return;
  // The old type is cleared first: or-ing 2 over a 5 would leave 7. The other tangent's type
  // stays.
  key.flags = (key.flags & ~(BEZKEY_TYPEMASK << shift)) | (static_cast<DWORD>(type) << shift);
}

// Writes each key over the table's key at its time, else appends it, then sorts.
// A fresh record starts with the controller's neutral fields.
template <class Key>
void Put(IKeyControl* table, Control* control, const std::vector<ParameterKey>& keys) {
  for (const ParameterKey& k : keys) {
    Key key;
    int at = control->GetKeyIndex(k.time);
    // Reading the old record first preserves the fields not set below, such as a tangent whose
    // type is -1.
    if (at >= 0) table->GetKey(at, &key);
    key.time = k.time;
    key.val = k.value;
    if constexpr (std::is_same_v<Key, IBezFloatKey>) {
      SetTangentType(key, k.inType, BEZKEY_INTYPESHIFT);
      SetTangentType(key, k.outType, BEZKEY_OUTTYPESHIFT);
    }
    if (at >= 0) table->SetKey(at, &key);
    else table->AppendKey(&key);
  }
  table->SortKeys();
}

// Keeps the keys whose times are not in gone, in order.
template <class Key>
void Keep(IKeyControl* table, const std::vector<TimeValue>& gone) {
  std::vector<Key> kept;
  for (int i = 0; i < table->GetNumKeys(); ++i) {
    Key key;
    table->GetKey(i, &key);
    if (std::find(gone.begin(), gone.end(), key.time) == gone.end()) kept.push_back(key);
  }
  // The survivors were copied out beforehand because shrinking cuts the tail. With keys at 0, 10
  // and 20 and 10 gone, the table drops to two slots and 20 moves into slot 1.
  table->SetNumKeys(static_cast<int>(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i) table->SetKey(static_cast<int>(i), &kept[i]);
}

}  // namespace

std::optional<KeyKind> KeyKindOf(Control* control) {
  if (!control) return std::nullopt;
  // The index found becomes the KeyKind, so kKindClasses must keep the enum's order.
  for (std::size_t i = 0; i < kKindClasses.size(); ++i)
    if (control->ClassID() == kKindClasses[i] && GetKeyControlInterface(control)) return static_cast<KeyKind>(i);
  return std::nullopt;
}

bool PutParameterKeys(IParamBlock* block, int param, KeyKind kind, const std::vector<ParameterKey>& keys,
                      std::string& error) {
  Control* control = block->GetController(param);
  // An empty kind also differs from kind, so a controller without keys is refused here too.
  if (control && KeyKindOf(control) != kind) {
    error = KeyKindOf(control) ? "the keys there are of another kind" : "its controller takes no keys";
    return false;
  }
  if (!control) {
    control = static_cast<Control*>(CreateInstance(CTRL_FLOAT_CLASS_ID, kKindClasses[static_cast<std::size_t>(kind)]));
    if (!control) {
      error = "the host has no controller of that kind";
      return false;
    }
    block->SetController(param, control, TRUE);
    // Reading the controller back shows whether the block took it; if not, it is still ours to
    // delete.
    if (block->GetController(param) != control) {
      control->DeleteThis();
      error = "the parameter takes no controller";
      return false;
    }
  }
  IKeyControl* table = GetKeyControlInterface(control);
  switch (kind) {
    case KeyKind::kBezier: Put<IBezFloatKey>(table, control, keys); break;
    case KeyKind::kTcb: Put<ITCBFloatKey>(table, control, keys); break;
    case KeyKind::kLinear: Put<ILinFloatKey>(table, control, keys); break;
  }
  return true;
}

bool DeleteParameterKeys(IParamBlock* block, int param, std::vector<TimeValue> times, TimeValue now,
                         std::string& error) {
  std::sort(times.begin(), times.end());
  // Duplicates would spoil the count compared below: 10 given twice would look like both keys of a
  // two-key table.
  times.erase(std::unique(times.begin(), times.end()), times.end());
  Control* control = block->GetController(param);
  std::optional<KeyKind> kind = KeyKindOf(control);
  for (TimeValue t : times)
    if (!kind || control->GetKeyIndex(t) < 0) {
      error = "there is no key at tick " + std::to_string(t);
      return false;
    }
  if (!control) return true;
  IKeyControl* table = GetKeyControlInterface(control);
  // No times, or as many as there are keys, means nothing stays, and control falls through to
  // removing the controller.
  if (kind && !times.empty() && static_cast<int>(times.size()) < table->GetNumKeys()) {
    switch (*kind) {
      case KeyKind::kBezier: Keep<IBezFloatKey>(table, times); break;
      case KeyKind::kTcb: Keep<ITCBFloatKey>(table, times); break;
      case KeyKind::kLinear: Keep<ILinFloatKey>(table, times); break;
    }
    return true;
  }
  float value = 0.0f;
  Interval valid = FOREVER;
  // The value must be read while the controller still drives the parameter.
  block->GetValue(param, now, value, valid);
  block->SetController(param, nullptr);
  // Animate mode is suspended so that this write sets a plain value, not a new key.
  SuspendAnimate();
  block->SetValue(param, 0, value);
  ResumeAnimate();
  return true;
}
