// What the float key controllers share: the key table with its undo and change
// notification, the key-control interface, reading and setting the value at a
// time, saving, loading and cloning. Each kind adds only its interpolation.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/AnimState.h"
#include "host/ChunkValues.h"
#include "host/Control.h"
#include "host/Hold.h"
#include "host/SceneIO.h"

// The float fields of each key record after its time and flags, in stored order.
template <class Key>
struct KeyFloats;
template <>
struct KeyFloats<IBezFloatKey> {
  template <class K, class F>
  static void Each(K& k, F f) { f(k.intan); f(k.outtan); f(k.val); }
};
template <>
struct KeyFloats<ITCBFloatKey> {
  template <class K, class F>
  static void Each(K& k, F f) { f(k.tens); f(k.cont); f(k.bias); f(k.easeIn); f(k.easeOut); f(k.val); }
};
template <>
struct KeyFloats<ILinFloatKey> {
  template <class K, class F>
  static void Each(K& k, F f) { f(k.val); }
};

// Chunk ids of a key controller's data.
constexpr USHORT kCtrlValueChunk = 0x2100;
constexpr USHORT kCtrlKeysChunk = 0x2110;

template <class Key>
class KeyedFloatControl : public Control, public IKeyControl {
 public:
  // The keys as set (not necessarily in time order) and the value the
  // controller holds while it has none.
  struct State {
    std::vector<Key> keys;
    float value = 0.0f;
  };

  void GetValue(TimeValue t, void* val, Interval& valid, GetSetMethod method = CTRL_ABSOLUTE) override {
    if (!val) return;
    Interval range = FOREVER;
    float v = ValueAt(t, range);
    valid &= range;
    float* out = static_cast<float*>(val);
    *out = method == CTRL_RELATIVE ? *out + v : v;
  }

  // With CTRL_RELATIVE the value is added to the current one at t. An animated
  // change of a controller without keys at t != 0 keys the old value at 0 as
  // well, so the times before t keep it.
  void SetValue(TimeValue t, void* val, int = 1, GetSetMethod method = CTRL_ABSOLUTE) override {
    if (!val) return;
    Interval ignored = FOREVER;
    float current = ValueAt(t, ignored);
    float v = *static_cast<float*>(val);
    if (method == CTRL_RELATIVE) v += current;
    Edit([&] {
      if (Animating()) {
        int at = GetKeyIndex(t);
        if (at >= 0) {
          state.keys[at].val = v;
          return;
        }
        if (state.keys.empty() && t != 0) state.keys.push_back(NewKey(0, state.value));
        state.keys.push_back(NewKey(t, v));
        SortTable();
      } else if (state.keys.empty()) {
        state.value = v;
      } else {
        for (Key& k : state.keys) k.val += v - current;
      }
    });
  }

  void* GetInterface(ULONG id) override {
    return id == I_KEYCONTROL ? static_cast<IKeyControl*>(this) : Control::GetInterface(id);
  }
  BOOL IsKeyAtTime(TimeValue t, DWORD) override { return GetKeyIndex(t) >= 0 ? TRUE : FALSE; }
  int GetKeyIndex(TimeValue t) override {
    for (std::size_t i = 0; i < state.keys.size(); ++i)
      if (state.keys[i].time == t) return static_cast<int>(i);
    return -1;
  }

  int GetNumKeys() override { return static_cast<int>(state.keys.size()); }
  void SetNumKeys(int n) override {
    std::size_t want = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (want == state.keys.size()) return;
    Edit([&] {
      float last = state.keys.empty() ? state.value : state.keys.back().val;
      if (want < state.keys.size()) state.keys.resize(want);
      while (state.keys.size() < want) state.keys.push_back(NewKey(0, last));
    });
  }
  // An index out of range leaves the record as it was.
  void GetKey(int i, IKey* key) override {
    if (key && ValidIndex(i)) *static_cast<Key*>(key) = state.keys[i];
  }
  void SetKey(int i, IKey* key) override {
    if (!key || !ValidIndex(i)) return;
    Edit([&] { state.keys[i] = *static_cast<const Key*>(key); });
  }
  int AppendKey(IKey* key) override {
    if (!key) return -1;
    Edit([&] { state.keys.push_back(*static_cast<const Key*>(key)); });
    return static_cast<int>(state.keys.size()) - 1;
  }
  void SortKeys() override {
    Edit([&] { SortTable(); });
  }
  DWORD GetKeySize() override { return sizeof(Key); }

  IOResult Save(ISave* isave) override {
    isave->BeginChunk(kCtrlValueChunk);
    IOResult r = WriteF32(isave, state.value);
    isave->EndChunk();
    if (r != IO_OK) return r;
    isave->BeginChunk(kCtrlKeysChunk);
    r = WriteU32(isave, static_cast<DWORD>(state.keys.size()));
    for (Key& k : state.keys) {
      if (r != IO_OK) break;
      r = WriteKey(isave, k);
    }
    isave->EndChunk();
    return r;
  }

  // Reads into a fresh state, so a damaged chunk leaves the controller as it was.
  IOResult Load(ILoad* iload) override {
    State loaded;
    IOResult r = IO_OK;
    while (r == IO_OK && iload->OpenChunk() == IO_OK) {
      switch (iload->CurChunkID()) {
        case kCtrlValueChunk: r = ReadF32(iload, loaded.value); break;
        case kCtrlKeysChunk: r = ReadKeys(iload, loaded.keys); break;
        default: break;
      }
      if (iload->CloseChunk() != IO_OK) r = IO_ERROR;
    }
    if (r != IO_OK) return IO_ERROR;
    state = std::move(loaded);
    return IO_OK;
  }

  RefTargetHandle Clone(RemapDir&) override {
    KeyedFloatControl* copy = NewEmpty();
    copy->state = state;
    return copy;
  }

  const State& CurrentState() const { return state; }
  // Puts a whole state back (undo and redo) and tells the dependents.
  void PutState(const State& s) {
    state = s;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  }

 protected:
  // The value strictly between keys seg and seg + 1 of a table in time order.
  virtual float Interpolate(const std::vector<Key>& keys, std::size_t seg, TimeValue t) = 0;
  // Whether the value holds key seg's value all the way to the next key.
  virtual bool HoldsSegment(const std::vector<Key>&, std::size_t) { return false; }
  virtual KeyedFloatControl* NewEmpty() = 0;

  // Segment parameter 0..1 of t between keys seg and seg + 1.
  static double SegmentParameter(const std::vector<Key>& keys, std::size_t seg, TimeValue t) {
    double span = static_cast<double>(keys[seg + 1].time) - keys[seg].time;
    return span > 0 ? (static_cast<double>(t) - keys[seg].time) / span : 0.0;
  }

 private:
  // Restores the whole key table and value of the controller; it keeps the
  // controller alive while it can still be undone or redone. One record stands for
  // every change within a hold: it keeps the state from before the first, and
  // takes the state to redo when it is undone.
  class KeysRestore : public RestoreObj {
   public:
    KeysRestore(KeyedFloatControl* c, State b) : ctrl(c), serial(c->Serial()), before(std::move(b)) {
      ctrl->Pin();
      ctrl->openRecord = this;
    }
    ~KeysRestore() override {
      if (!Live()) return;
      EndHold();
      ctrl->Unpin();
    }
    void Restore(int isUndo) override {
      if (!Live()) return;
      if (isUndo) after = ctrl->state;
      ctrl->PutState(before);
    }
    void Redo() override {
      if (Live()) ctrl->PutState(after);
    }
    void EndHold() override {
      if (Live() && ctrl->openRecord == this) ctrl->openRecord = nullptr;
    }
    CStr Description() override { return CStr("keys"); }

   private:
    bool Live() const { return IsLiveMaker(ctrl, serial); }
    KeyedFloatControl* ctrl;
    std::uint64_t serial;
    State before;
    State after;
  };

  static Key NewKey(TimeValue t, float v) {
    Key k;
    k.time = t;
    k.val = v;
    return k;
  }

  bool ValidIndex(int i) const { return i >= 0 && static_cast<std::size_t>(i) < state.keys.size(); }

  void SortTable() {
    std::stable_sort(state.keys.begin(), state.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  }

  // Every change of keys or value goes through here: the first change within a
  // hold records the state before it, so a hold of n changes keeps one copy of the
  // table, not n; the dependents are told of each.
  template <class F>
  void Edit(F change) {
    if (!openRecord && theHold.Recording()) theHold.Put(new KeysRestore(this, state));
    change();
    NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  }

  // The value at t; range is narrowed to the times over which it stays the same.
  float ValueAt(TimeValue t, Interval& range) {
    const std::vector<Key>& keys = TimeOrdered();
    if (keys.empty()) return state.value;
    if (keys.size() == 1) return keys.front().val;
    if (t <= keys.front().time) {
      range &= Interval(TIME_NegInfinity, keys.front().time);
      return keys.front().val;
    }
    if (t >= keys.back().time) {
      range &= Interval(keys.back().time, TIME_PosInfinity);
      return keys.back().val;
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](TimeValue v, const Key& k) { return v < k.time; });
    std::size_t seg = static_cast<std::size_t>(next - keys.begin()) - 1;
    if (HoldsSegment(keys, seg)) {
      range &= Interval(keys[seg].time, keys[seg + 1].time - 1);
      return keys[seg].val;
    }
    range &= Interval(t, t);
    if (keys[seg].time == t) return keys[seg].val;
    return Interpolate(keys, seg, t);
  }

  // The keys in time order: the table itself once sorted, else a sorted copy,
  // so keys appended but not yet sorted are still read in order.
  const std::vector<Key>& TimeOrdered() {
    auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    if (std::is_sorted(state.keys.begin(), state.keys.end(), earlier)) return state.keys;
    ordered = state.keys;
    std::stable_sort(ordered.begin(), ordered.end(), earlier);
    return ordered;
  }

  static IOResult WriteKey(ISave* isave, Key& k) {
    IOResult r = WriteI32(isave, k.time);
    if (r == IO_OK) r = WriteU32(isave, k.flags);
    KeyFloats<Key>::Each(k, [&](float& f) {
      if (r == IO_OK) r = WriteF32(isave, f);
    });
    return r;
  }

  static IOResult ReadKeys(ILoad* iload, std::vector<Key>& keys) {
    DWORD count = 0;
    if (ReadU32(iload, count) != IO_OK) return IO_ERROR;
    // The count comes from the file: the keys themselves must be there too, so
    // a damaged count fails on the first missing key instead of allocating.
    for (DWORD i = 0; i < count; ++i) {
      Key k;
      int time = 0;
      IOResult r = ReadI32(iload, time);
      if (r == IO_OK) r = ReadU32(iload, k.flags);
      k.time = time;
      KeyFloats<Key>::Each(k, [&](float& f) {
        if (r == IO_OK) r = ReadF32(iload, f);
      });
      if (r != IO_OK) return IO_ERROR;
      keys.push_back(k);
    }
    return IO_OK;
  }

  State state;
  std::vector<Key> ordered;
  // The record of the hold now open, while it takes this controller's changes.
  KeysRestore* openRecord = nullptr;
};
