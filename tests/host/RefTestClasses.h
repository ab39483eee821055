// Small reference classes for the host tests: a target with a few slots that
// logs what it is told, counts live instances and saves a name and a number.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/ChunkValues.h"
#include "host/ClassDesc.h"
#include "host/Reference.h"
#include "host/SceneIO.h"

// Gives the tests a reference target whose inner state is open to them. Messages arriving at a
// Probe are logged as Received entries, then passed to an optional callback, and the result is
// whatever the test put in answer. Save and Load share two chunk ids, and Clone carries the slots
// across through the remap. The class description lets the host create a Probe from its class id.
struct Received {
  RefTargetHandle from;
  RefMessage message;
};

class Probe : public ReferenceTarget {
 public:
  // Shared by all probes in the process, so a test should compare it with an earlier reading
  // rather than with zero.
  static inline int live = 0;
  static constexpr SClass_ID kSuper = 0x7701;
  static Class_ID Id() { return Class_ID(0x51a7e001, 0x2); }

  explicit Probe(int slots = 3, SClass_ID sclass = kSuper) : refs(static_cast<std::size_t>(slots), nullptr), sc(sclass) {
    ++live;
  }
  ~Probe() override { --live; }

  SClass_ID SuperClassID() override { return sc; }
  Class_ID ClassID() override { return Id(); }
  int NumRefs() override { return static_cast<int>(refs.size()); }
  RefTargetHandle GetReference(int i) override { return refs[static_cast<std::size_t>(i)]; }
  // Just stores the pointer. Tests and Clone go through ReplaceReference to change a slot, so that
  // the reference system takes part.
  void SetReference(int i, RefTargetHandle r) override { refs[static_cast<std::size_t>(i)] = r; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle hTarget, PartID&, RefMessage message) override {
    // Logged before the callback runs, so the callback already finds this message at the back of
    // the log.
    log.push_back({hTarget, message});
    if (onMessage) onMessage(this, hTarget, message);
    return answer;
  }
  RefTargetHandle Clone(RemapDir& remap) override {
    // The copy needs the same slot count, or the loop below would index past its refs. The log,
    // answer and callback are left at their defaults.
    auto* copy = new Probe(NumRefs(), sc);
    copy->name = name;
    copy->value = value;
    for (int i = 0; i < NumRefs(); ++i) copy->ReplaceReference(i, remap.CloneRef(GetReference(i)));
    return copy;
  }
  IOResult Save(ISave* isave) override {
    isave->BeginChunk(0x10);
    isave->WriteCString(name.c_str());
    isave->EndChunk();
    isave->BeginChunk(0x20);
    WriteI32(isave, value);
    isave->EndChunk();
    return IO_OK;
  }
  IOResult Load(ILoad* iload) override {
    IOResult r = IO_OK;
    // Running out of chunks ends the loop with r still IO_OK, while a failed read ends it with the
    // error. Chunks with other ids are opened and closed unread.
    while (r == IO_OK && iload->OpenChunk() == IO_OK) {
      if (iload->CurChunkID() == 0x10) {
        char* s = nullptr;
        r = iload->ReadCStringChunk(&s);
        if (r == IO_OK) name = s;
      } else if (iload->CurChunkID() == 0x20) {
        r = ReadI32(iload, value);
      }
      iload->CloseChunk();
    }
    return r;
  }
  // Slots that point at t, in order.
  std::vector<int> SlotsHolding(RefTargetHandle t) {
    std::vector<int> out;
    for (int i = 0; i < NumRefs(); ++i)
      if (GetReference(i) == t) out.push_back(i);
    return out;
  }

  std::vector<RefTargetHandle> refs;
  SClass_ID sc;
  std::vector<Received> log;
  RefResult answer = REF_SUCCEED;
  std::function<void(Probe* self, RefTargetHandle from, RefMessage message)> onMessage;
  std::string name;
  int value = 0;
};

class ProbeClassDesc : public ClassDesc {
 public:
  int IsPublic() override { return 0; }
  // The cast comes before the conversion to void*, because a void* may be turned back only into
  // the pointer type it was made from.
  void* Create(BOOL) override { return static_cast<ReferenceTarget*>(new Probe); }
  const char* ClassName() override { return "Probe"; }
  SClass_ID SuperClassID() override { return Probe::kSuper; }
  Class_ID ClassID() override { return Probe::Id(); }
  const char* Category() override { return "test"; }
};
