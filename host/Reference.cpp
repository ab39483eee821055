// The reference machinery: dependent lists, notification through the graph,
// reference changes recorded for undo, and deletion of targets nobody holds.
#include "host/Reference.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "host/Hold.h"

namespace {

// Live makers by address with their serials. Never destroyed, so makers that go
// away during static destruction can still sign off. The addresses are kept
// inverted: the registry names every maker, and a leak checker that took its
// entries for pointers would see no maker as leaked.
std::unordered_map<std::uintptr_t, std::uint64_t>& LiveMakers() {
  static auto* live = new std::unordered_map<std::uintptr_t, std::uint64_t>;
  return *live;
}

std::uintptr_t Key(const ReferenceMaker* m) { return ~reinterpret_cast<std::uintptr_t>(m); }

std::uint64_t nextSerial = 1;

// Targets inside NotifyDependents with the message they send: a propagation that
// comes back to one of them with the same message is a cycle and stops there.
std::vector<std::pair<const ReferenceTarget*, RefMessage>>& NotifyChain() {
  static auto* chain = new std::vector<std::pair<const ReferenceTarget*, RefMessage>>;
  return *chain;
}

template <class T>
void EraseOne(std::vector<T*>& v, const T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

template <class T>
bool Contains(const std::vector<T*>& v, const T* p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

// Makers named once each, in the order they first appear.
std::vector<ReferenceMaker*> Distinct(const std::vector<ReferenceMaker*>& v) {
  std::vector<ReferenceMaker*> out;
  for (ReferenceMaker* m : v)
    if (!Contains(out, m)) out.push_back(m);
  return out;
}

// A pointer to a maker together with its serial, to tell later whether it lives.
struct MakerRef {
  ReferenceMaker* ptr = nullptr;
  std::uint64_t serial = 0;
  explicit MakerRef(ReferenceMaker* m) : ptr(m), serial(m ? m->Serial() : 0) {}
  bool Live() const { return ptr && IsLiveMaker(ptr, serial); }
  ReferenceTarget* Target() const { return Live() ? static_cast<ReferenceTarget*>(ptr) : nullptr; }
};

// Undo record of one slot change: puts back the old target, or again the new
// one. It pins both targets (and the maker, when it is a target) so none of them
// is deleted while the record can still bring it back.
class RefRestore : public RestoreObj {
 public:
  RefRestore(ReferenceMaker* m, int slot, ReferenceTarget* from, ReferenceTarget* to)
      : maker(m), which(slot), oldTarg(from), newTarg(to) {
    PinAll(+1);
  }
  ~RefRestore() override { PinAll(-1); }
  void Restore(int) override { Put(oldTarg); }
  void Redo() override { Put(newTarg); }
  CStr Description() override { return CStr("reference"); }

 private:
  void Put(const MakerRef& to) {
    if (!maker.Live() || (to.ptr && !to.Live())) return;
    maker.ptr->ReplaceReference(which, to.Target(), TRUE);
  }
  void PinAll(int step) {
    ReferenceTarget* self = maker.Live() && maker.ptr->IsRefTarget() ? static_cast<ReferenceTarget*>(maker.ptr) : nullptr;
    for (ReferenceTarget* t : {oldTarg.Target(), newTarg.Target(), self}) {
      if (!t) continue;
      if (step > 0) t->Pin();
      else t->Unpin();
    }
  }
  MakerRef maker;
  int which;
  MakerRef oldTarg;
  MakerRef newTarg;
};

}  // namespace

// Keeps a target from being deleted while one of its own operations runs; on
// leaving, a target that lost its last holder meanwhile is deleted.
class BusyTarget {
 public:
  explicit BusyTarget(ReferenceTarget* t) : target(t) {
    if (target) ++target->busy;
  }
  ~BusyTarget() {
    if (!target) return;
    --target->busy;
    target->MaybeAutoDelete();
  }
  BusyTarget(const BusyTarget&) = delete;
  BusyTarget& operator=(const BusyTarget&) = delete;

 private:
  ReferenceTarget* target;
};

bool IsLiveMaker(const ReferenceMaker* m, std::uint64_t serial) {
  auto it = LiveMakers().find(Key(m));
  return it != LiveMakers().end() && it->second == serial;
}

std::size_t LiveMakerCount() { return LiveMakers().size(); }

Animatable::~Animatable() = default;

ReferenceMaker::ReferenceMaker() : serial(nextSerial++) { LiveMakers()[Key(this)] = serial; }

ReferenceMaker::~ReferenceMaker() {
  // Each release may delete a target, whose own destructor removes itself from
  // held; so take one entry at a time from the live list.
  while (!held.empty()) {
    ReferenceTarget* t = held.back();
    held.pop_back();
    EraseOne(t->dependents, static_cast<const ReferenceMaker*>(this));
    t->MaybeAutoDelete();
  }
  LiveMakers().erase(Key(this));
}

RefResult ReferenceMaker::MakeRefByID(Interval, int which, RefTargetHandle htarget) {
  return ReplaceReference(which, htarget, TRUE);
}

RefResult ReferenceMaker::ReplaceReference(int which, RefTargetHandle newtarg, BOOL delOld) {
  if (which < 0 || which >= NumRefs()) return REF_FAIL;
  ReferenceTarget* old = GetReference(which);
  if (old == newtarg) return REF_SUCCEED;
  // Releasing the old target may delete objects that hold this maker.
  BusyTarget keepSelf(IsRefTarget() ? static_cast<ReferenceTarget*>(this) : nullptr);
  BusyTarget keepOld(old);
  if (theHold.Recording()) theHold.Put(new RefRestore(this, which, old, newtarg));
  if (newtarg) newtarg->AddDependent(this);
  SetReference(which, newtarg);
  if (old) {
    old->RemoveDependent(this);
    // Without delOld the caller keeps the old target: it is no longer anybody's.
    if (!delOld && old->dependents.empty()) old->everHeld = false;
  }
  return REF_SUCCEED;
}

RefResult ReferenceMaker::DeleteReference(int i) { return ReplaceReference(i, nullptr, TRUE); }

int ReferenceMaker::FindRef(RefTargetHandle rtarg) {
  int n = NumRefs();
  for (int i = 0; i < n; ++i)
    if (GetReference(i) == rtarg) return i;
  return -1;
}

RefResult ReferenceMaker::DeleteAllRefsFromMe() {
  BusyTarget keepSelf(IsRefTarget() ? static_cast<ReferenceTarget*>(this) : nullptr);
  int n = NumRefs();
  for (int i = 0; i < n; ++i)
    if (GetReference(i)) DeleteReference(i);
  return REF_SUCCEED;
}

void ReferenceMaker::DeleteMe() { DeleteAllRefsFromMe(); }

ReferenceTarget::~ReferenceTarget() {
  dying = true;
  // Holders that did not let go (the target was deleted directly) lose it here.
  // They are not told: the target is already half taken apart.
  while (!dependents.empty()) {
    ReferenceMaker* m = dependents.back();
    dependents.pop_back();
    EraseOne(m->held, static_cast<const ReferenceTarget*>(this));
    int n = m->NumRefs();
    for (int i = 0; i < n; ++i)
      if (m->GetReference(i) == this) m->SetReference(i, nullptr);
  }
}

void ReferenceTarget::AddDependent(ReferenceMaker* m) {
  if (!m) return;
  dependents.push_back(m);
  m->held.push_back(this);
  everHeld = true;
}

void ReferenceTarget::RemoveDependent(ReferenceMaker* m) {
  auto it = std::find(dependents.begin(), dependents.end(), m);
  if (it == dependents.end()) return;
  dependents.erase(it);
  EraseOne(m->held, static_cast<const ReferenceTarget*>(this));
}

void ReferenceTarget::Unpin() {
  if (pins > 0) --pins;
  MaybeAutoDelete();
}

bool ReferenceTarget::MaybeAutoDelete() {
  if (dying || busy > 0 || pins > 0 || !everHeld || !dependents.empty()) return false;
  dying = true;
  DeleteThis();
  return true;
}

RefResult ReferenceTarget::NotifyDependents(Interval changeInt, PartID partID, RefMessage message,
                                            SClass_ID sclass, BOOL propagate, RefTargetHandle hTarg) {
  auto& chain = NotifyChain();
  BusyTarget keepSelf(this);
  chain.emplace_back(this, message);
  ReferenceTarget* sender = hTarg ? hTarg : this;
  // A dependent may let go of this target or of others while it is told, so each
  // one is checked against the current list before it is called.
  for (ReferenceMaker* m : Distinct(dependents)) {
    if (!Contains(dependents, m)) continue;
    if (sclass != NOTIFY_ALL && m->SuperClassID() != sclass) continue;
    MakerRef alive(m);
    PartID part = partID;
    RefResult r = m->NotifyRefChanged(changeInt, sender, part, message);
    if (!propagate || r == REF_STOP || !alive.Live() || !m->IsRefTarget()) continue;
    auto* next = static_cast<ReferenceTarget*>(m);
    std::pair<const ReferenceTarget*, RefMessage> step(next, message);
    if (std::find(chain.begin(), chain.end(), step) == chain.end()) next->NotifyDependents(changeInt, partID, message, sclass, propagate, nullptr);
  }
  chain.pop_back();
  return REF_SUCCEED;
}

void ReferenceTarget::TransferReferences(RefTargetHandle oldTarget, BOOL delOld) {
  if (!oldTarget || oldTarget == this) return;
  BusyTarget keepSelf(this);
  {
    BusyTarget keepOld(oldTarget);
    for (ReferenceMaker* m : Distinct(oldTarget->dependents)) {
      if (!Contains(oldTarget->dependents, m)) continue;
      int n = m->NumRefs();
      for (int i = 0; i < n; ++i)
        if (m->GetReference(i) == oldTarget) m->ReplaceReference(i, this, FALSE);
    }
    if (delOld) oldTarget->everHeld = true;
  }
}

RefResult ReferenceTarget::DeleteAllRefsToMe() {
  BusyTarget keepSelf(this);
  for (ReferenceMaker* m : Distinct(dependents)) {
    if (!Contains(dependents, m)) continue;
    MakerRef alive(m);
    PartID part = PART_ALL;
    m->NotifyRefChanged(FOREVER, this, part, REFMSG_TARGET_DELETED);
    if (!alive.Live()) continue;
    int n = m->NumRefs();
    for (int i = 0; i < n; ++i)
      if (m->GetReference(i) == this) m->ReplaceReference(i, nullptr, TRUE);
    // A holder that dropped its pointer itself, without the machinery, is
    // released here all the same.
    while (Contains(dependents, m)) RemoveDependent(m);
  }
  return REF_SUCCEED;
}
