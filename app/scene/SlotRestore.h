// Undo record of a slot added to or taken from a maker's list of references
// (a scene's nodes, a node's stack). The reference the slot holds is recorded
// apart, by ReplaceReference: a slot is added empty before it is filled, and
// taken once emptied.
#pragma once
#include <cstdint>

#include "app/scene/RefList.h"
#include "host/Hold.h"

class SlotRestore : public RestoreObj {
 public:
  // Put when slot of list, a member of maker, was added (added true) or taken.
  SlotRestore(ReferenceMaker* owner, RefList& slots, int index, bool wasAdded)
      : maker(owner), serial(owner->Serial()), list(&slots), slot(index), added(wasAdded) {}
  void Restore(int) override { Apply(!added); }
  void Redo() override { Apply(added); }
  CStr Description() override { return CStr("reference slot"); }

  // Records the change when the host is recording.
  static void Record(ReferenceMaker* owner, RefList& slots, int index, bool wasAdded) {
    if (theHold.Recording()) theHold.Put(new SlotRestore(owner, slots, index, wasAdded));
  }

 private:
  void Apply(bool add) {
    if (!IsLiveMaker(maker, serial)) return;
    if (add) list->Insert(slot);
    else if (list->Get(slot) == nullptr) list->Erase(slot);
  }
  ReferenceMaker* maker;
  std::uint64_t serial;
  RefList* list;
  int slot;
  bool added;
};
