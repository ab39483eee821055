// Keys of an animatable parameter put and removed as data, the way the host's
// track view edits a key table: many keys at once, of one controller kind, with
// Bezier tangent types per key. Changes record undo while the hold is open.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/ParamBlock.h"

enum class KeyKind { kBezier = 0, kTcb = 1, kLinear = 2 };

struct ParameterKey {
  TimeValue time = 0;
  float value = 0.0f;
  // Bezier tangent types 0 to 5 (smooth .. custom); -1 keeps those of the key
  // replaced, or smooth for a new one.
  int inType = -1, outType = -1;
};

// The kind of a key controller, or none for another controller or none at all.
std::optional<KeyKind> KeyKindOf(Control* control);

// Puts keys on parameter param of block, giving it a controller of kind when it
// has none. A key at a time the table already holds replaces that key; the others
// stay; the table ends in time order. False with error set, and nothing changed,
// when the parameter's controller is of another kind or no key controller.
bool PutParameterKeys(IParamBlock* block, int param, KeyKind kind, const std::vector<ParameterKey>& keys,
                      std::string& error);

// Removes the keys at times (every key when times is empty). When no key is left
// the controller goes and the parameter keeps, unanimated, its value at now.
// False with error set, and nothing changed, when a time holds no key.
bool DeleteParameterKeys(IParamBlock* block, int param, std::vector<TimeValue> times, TimeValue now,
                         std::string& error);
