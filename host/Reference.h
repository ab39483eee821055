// Animatable, ReferenceMaker and ReferenceTarget: the host's object graph.
//
// A maker holds targets in numbered reference slots that it stores itself
// (GetReference/SetReference); the machinery here keeps each target's list of
// dependents, carries notifications up that graph, records reference changes for
// undo, and deletes a target when its last holder lets go (unless an undo record
// still keeps it for restoring).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "host/CStr.h"
#include "host/HostApi.h"
#include "host/Interval.h"
#include "host/MaxTypes.h"

class ReferenceTarget;
class ReferenceMaker;
class ISave;
class ILoad;
class IObjParam;
using RefTargetHandle = ReferenceTarget*;
using RefMakerHandle = ReferenceMaker*;

class HOSTAPI Animatable {
 public:
  Animatable() = default;
  Animatable(const Animatable&) = delete;
  Animatable& operator=(const Animatable&) = delete;
  virtual ~Animatable();
  virtual void GetClassName(CStr& s) { s = "Animatable"; }
  virtual Class_ID ClassID() { return Class_ID(0, 0); }
  virtual SClass_ID SuperClassID() = 0;
  virtual void DeleteThis() { delete this; }
  virtual void BeginEditParams(IObjParam*, ULONG, Animatable*) {}
  virtual void EndEditParams(IObjParam*, ULONG, Animatable*) {}
  virtual int NumSubs() { return 0; }
  virtual Animatable* SubAnim(int) { return nullptr; }
  virtual CStr SubAnimName(int) { return CStr(); }
  virtual void* GetInterface(ULONG) { return nullptr; }
  // Keys at a time, answered by key controllers; others have none.
  virtual BOOL IsKeyAtTime(TimeValue, DWORD) { return FALSE; }
  virtual int GetKeyIndex(TimeValue) { return -1; }
};

class HOSTAPI ReferenceMaker : public Animatable {
 public:
  ReferenceMaker();
  // Releases whatever the maker still holds, so no target keeps a dangling holder.
  ~ReferenceMaker() override;
  virtual int NumRefs() { return 0; }
  virtual RefTargetHandle GetReference(int) { return nullptr; }
  virtual void SetReference(int, RefTargetHandle) {}
  virtual RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                                     RefMessage message) = 0;
  virtual IOResult Save(ISave*) { return IO_OK; }
  virtual IOResult Load(ILoad*) { return IO_OK; }
  // Asked by the scene loader before it restores a loaded reference: a maker
  // refuses a target it cannot work with (of the wrong kind, or none where it
  // needs one), and the whole file is then refused.
  virtual BOOL CanLoadReference(int, RefTargetHandle) { return TRUE; }

  // Makes slot which refer to htarget; the slot must be empty.
  RefResult MakeRefByID(Interval refInterval, int which, RefTargetHandle htarget);
  // Replaces whatever slot which holds by newtarg (which may be null). The old
  // target loses this holder; with delOld it is deleted once it has no holder left.
  RefResult ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld = TRUE);
  // Empties slot i; the old target is deleted once it has no holder left.
  RefResult DeleteReference(int i);
  // Index of the first slot holding rtarg, or -1.
  int FindRef(RefTargetHandle rtarg);
  RefResult DeleteAllRefsFromMe();
  // Releases every reference this maker holds; called before a maker goes away.
  void DeleteMe();
  virtual BOOL IsRefTarget() { return FALSE; }
  // A number given to each maker at construction and never reused: with
  // IsLiveMaker it tells whether a remembered pointer still names that maker.
  std::uint64_t Serial() const { return serial; }

 private:
  friend class ReferenceTarget;
  std::uint64_t serial;
  // The targets whose dependent lists name this maker, one entry per slot.
  std::vector<ReferenceTarget*> held;
};

// Whether m is a maker that exists now and is the one that had this serial.
HOSTAPI bool IsLiveMaker(const ReferenceMaker* m, std::uint64_t serial);
// The number of makers that exist now: what a test or fuzzer compares before and
// after an operation to see that everything it made was freed.
HOSTAPI std::size_t LiveMakerCount();

class RemapDir;

class HOSTAPI ReferenceTarget : public ReferenceMaker {
 public:
  // Clears the slots of any maker still holding this target.
  ~ReferenceTarget() override;
  BOOL IsRefTarget() override { return TRUE; }
  // Sends message to every dependent whose super class matches sclass (NOTIFY_ALL
  // for all); with propagate, a dependent that is itself a target passes it on to
  // its own dependents unless it answered REF_STOP.
  RefResult NotifyDependents(Interval changeInt, PartID partID, RefMessage message,
                             SClass_ID sclass = NOTIFY_ALL, BOOL propagate = TRUE,
                             RefTargetHandle hTarg = nullptr);
  // Every holder of a reference to oldTarget refers to this target instead; with
  // delOld the old target is deleted afterwards.
  void TransferReferences(RefTargetHandle oldTarget, BOOL delOld = FALSE);
  // Every holder of this target clears its reference (told by REFMSG_TARGET_DELETED);
  // the target is then deleted as any target without holders.
  RefResult DeleteAllRefsToMe();
  virtual RefTargetHandle Clone(RemapDir& remap);
  // The makers that hold a reference to this target, one entry per slot.
  const std::vector<ReferenceMaker*>& Dependents() const { return dependents; }
  bool HasDependents() const { return !dependents.empty(); }

  // Bookkeeping used by the reference machinery and undo records.
  void AddDependent(ReferenceMaker* m);
  void RemoveDependent(ReferenceMaker* m);
  void Pin() { ++pins; }
  void Unpin();
  // Deletes the target when nothing holds or pins it and something held it once;
  // answers whether it did. A target in the middle of notifying or handing over
  // its holders is deleted when that ends.
  bool MaybeAutoDelete();

 private:
  friend class ReferenceMaker;
  friend class BusyTarget;
  std::vector<ReferenceMaker*> dependents;
  int pins = 0;
  int busy = 0;
  // Set by the first holder; a target nobody has held yet belongs to its creator.
  bool everHeld = false;
  bool dying = false;
};

// Maps originals to their clones while a graph is copied, so shared targets are
// cloned once.
class HOSTAPI RemapDir {
 public:
  virtual ~RemapDir();
  virtual RefTargetHandle FindMapping(RefTargetHandle from);
  virtual void AddEntry(RefTargetHandle hfrom, RefTargetHandle hto);
  // The clone of oldTarg, made now if it has none yet.
  virtual RefTargetHandle CloneRef(RefTargetHandle oldTarg);

 private:
  std::vector<std::pair<RefTargetHandle, RefTargetHandle>> map;
};

// Clones a target with a fresh remap directory.
HOSTAPI RefTargetHandle CloneRefHierarchy(RefTargetHandle rt);
