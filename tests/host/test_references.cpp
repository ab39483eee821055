// The reference machinery: who hears a notification, how holders move between
// targets, and when a target without holders is deleted.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "RefTestClasses.h"
#include "host/Hold.h"

namespace {

// Every test starts and ends with no probes alive and an empty undo list, so a
// target that leaks or is deleted twice shows up in the live count.
class References : public ::testing::Test {
 protected:
  void SetUp() override {
    theHold.Reset();
    base = Probe::live;
  }
  void TearDown() override {
    theHold.Reset();
    for (Probe* p : roots) delete p;
    EXPECT_EQ(Probe::live, base) << "probes leaked or deleted twice";
  }
  // A probe nobody holds; the test deletes it at the end.
  Probe* Root(int slots = 3, SClass_ID sc = Probe::kSuper) {
    roots.push_back(new Probe(slots, sc));
    return roots.back();
  }
  // A probe that the test hands to a holder straight away.
  static Probe* Held(int slots = 3, SClass_ID sc = Probe::kSuper) { return new Probe(slots, sc); }

  int base = 0;
  std::vector<Probe*> roots;
};

struct NotifyCase {
  const char* name;
  SClass_ID filter;
  BOOL propagate;
  RefResult aAnswer;
  bool senderGiven;
  // Expected log per probe: "A<-L" means A was told by L.
  std::vector<std::string> heard;
};

class NotifyGraph : public References, public ::testing::WithParamInterface<NotifyCase> {};

// L is held by A (super class 0x10) and B (0x20); C (0x10) holds A; U (0x10)
// holds an unrelated M. L notifies.
TEST_P(NotifyGraph, ReachesExactlyTheMatchingHolders) {
  const NotifyCase& c = GetParam();
  Probe* L = Held(0);
  Probe* M = Held(0);
  Probe* A = Held(1, 0x10);
  Probe* B = Root(1, 0x20);
  Probe* C = Root(1, 0x10);
  Probe* U = Root(1, 0x10);
  Probe* X = Held(0);
  A->MakeRefByID(FOREVER, 0, L);
  B->MakeRefByID(FOREVER, 0, L);
  C->MakeRefByID(FOREVER, 0, A);
  U->MakeRefByID(FOREVER, 0, M);
  roots.push_back(X);
  A->answer = c.aAnswer;
  std::map<RefTargetHandle, std::string> names{{L, "L"}, {A, "A"}, {B, "B"}, {C, "C"}, {U, "U"}, {M, "M"}, {X, "X"}};

  L->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE, c.filter, c.propagate, c.senderGiven ? X : nullptr);

  std::vector<std::string> heard;
  for (Probe* p : {A, B, C, U, M, L})
    for (const Received& r : p->log) {
      EXPECT_EQ(r.message, REFMSG_CHANGE);
      heard.push_back(names[p] + "<-" + names[r.from]);
    }
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    References, NotifyGraph,
    ::testing::Values(NotifyCase{"AllPropagated", NOTIFY_ALL, TRUE, REF_SUCCEED, false, {"A<-L", "B<-L", "C<-A"}},
                      NotifyCase{"AllNotPropagated", NOTIFY_ALL, FALSE, REF_SUCCEED, false, {"A<-L", "B<-L"}},
                      NotifyCase{"FilterGeometric", 0x10, TRUE, REF_SUCCEED, false, {"A<-L", "C<-A"}},
                      NotifyCase{"FilterSkipsTheChainBehindAMismatch", 0x20, TRUE, REF_SUCCEED, false, {"B<-L"}},
                      NotifyCase{"StopEndsTheChain", NOTIFY_ALL, TRUE, REF_STOP, false, {"A<-L", "B<-L"}},
                      NotifyCase{"GivenSenderReachesDirectHolders", NOTIFY_ALL, TRUE, REF_SUCCEED, true,
                                 {"A<-X", "B<-X", "C<-A"}}),
    [](const ::testing::TestParamInfo<NotifyCase>& p) { return std::string(p.param.name); });

TEST_F(References, PropagationAroundACycleEnds) {
  Probe* A = Root(1);
  Probe* B = Held(1);
  A->MakeRefByID(FOREVER, 0, B);
  B->MakeRefByID(FOREVER, 0, A);
  A->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  EXPECT_EQ(B->log.size(), 1u);
  EXPECT_EQ(A->log.size(), 1u);
  // The cycle keeps both alive. A has been held, so breaking the cycle frees
  // A, and with it B.
  int before = Probe::live;
  B->DeleteReference(0);
  EXPECT_EQ(Probe::live, before - 2);
  roots.clear();
}

TEST_F(References, AHolderWithTwoSlotsIsToldOnceAndKeepsTheTargetUntilBothGo) {
  Probe* H = Root(3);
  Probe* T = Held(0);
  H->MakeRefByID(FOREVER, 0, T);
  H->MakeRefByID(FOREVER, 2, T);
  EXPECT_EQ(T->Dependents().size(), 2u);
  EXPECT_EQ(H->FindRef(T), 0);
  T->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  EXPECT_EQ(H->log.size(), 1u);
  int before = Probe::live;
  H->DeleteReference(0);
  EXPECT_EQ(Probe::live, before);
  EXPECT_EQ(H->FindRef(T), 2);
  H->DeleteReference(2);
  EXPECT_EQ(Probe::live, before - 1);
}

// Holders that change the dependent list while they are told: the one deleted
// by an earlier holder is not called, the others still are.
TEST_F(References, HoldersThatChangeTheListWhileNotifiedAreHandled) {
  Probe* T = Held(0);
  Probe* H1 = Root(1);
  Probe* H2 = Held(1);
  Probe* H3 = Root(1);
  Probe* H4 = Root(1);
  for (Probe* h : {H1, H2, H3, H4}) h->MakeRefByID(FOREVER, 0, T);
  H1->onMessage = [H2](Probe*, RefTargetHandle, RefMessage) { delete H2; };
  H3->onMessage = [](Probe* self, RefTargetHandle, RefMessage) { self->DeleteReference(0); };
  T->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  EXPECT_EQ(H1->log.size(), 1u);
  EXPECT_EQ(H3->log.size(), 1u);
  EXPECT_EQ(H4->log.size(), 1u);
  EXPECT_EQ(T->Dependents().size(), 2u);
  EXPECT_EQ(H3->GetReference(0), nullptr);
}

// A target that loses its last holder while it notifies is deleted when the
// notification ends, not in the middle of it.
TEST_F(References, ATargetReleasedWhileNotifyingIsDeletedAfterwards) {
  Probe* T = Held(0);
  Probe* H1 = Root(1);
  Probe* H2 = Root(1);
  H1->MakeRefByID(FOREVER, 0, T);
  H2->MakeRefByID(FOREVER, 0, T);
  auto release = [](Probe* self, RefTargetHandle, RefMessage) { self->DeleteReference(0); };
  H1->onMessage = release;
  H2->onMessage = release;
  int before = Probe::live;
  T->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  EXPECT_EQ(H2->log.size(), 1u);
  EXPECT_EQ(Probe::live, before - 1);
}

enum class Release { Delete, ReplaceByNull, ReplaceByOther, AllFromMe, DeleteMe, HolderDestroyed };

class LastHolder : public References, public ::testing::WithParamInterface<Release> {};

TEST_P(LastHolder, DeletesTheTargetAndNothingElse) {
  Probe* H = Root(2);
  Probe* T = Held(1);
  Probe* child = Held(0);
  T->MakeRefByID(FOREVER, 0, child);
  H->MakeRefByID(FOREVER, 0, T);
  Probe* other = Held(0);
  int before = Probe::live;
  switch (GetParam()) {
    case Release::Delete: H->DeleteReference(0); break;
    case Release::ReplaceByNull: H->ReplaceReference(0, nullptr); break;
    case Release::ReplaceByOther: H->ReplaceReference(0, other); break;
    case Release::AllFromMe: H->DeleteAllRefsFromMe(); break;
    case Release::DeleteMe: H->DeleteMe(); break;
    case Release::HolderDestroyed:
      roots.pop_back();
      delete H;
      --before;
      break;
  }
  // T and the child only T held are gone.
  EXPECT_EQ(Probe::live, before - 2);
  if (GetParam() != Release::ReplaceByOther) delete other;
}

INSTANTIATE_TEST_SUITE_P(References, LastHolder,
                         ::testing::Values(Release::Delete, Release::ReplaceByNull, Release::ReplaceByOther,
                                           Release::AllFromMe, Release::DeleteMe, Release::HolderDestroyed));

TEST_F(References, TargetsNobodyHeldYetOrHandedBackStayAlive) {
  Probe* H = Root(1);
  Probe* fresh = Root(0);
  // Notifying and asking about a fresh target does not delete it.
  fresh->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  fresh->DeleteAllRefsToMe();
  EXPECT_FALSE(fresh->MaybeAutoDelete());
  // Without delOld the old target goes back to the caller.
  Probe* kept = Held(0);
  H->MakeRefByID(FOREVER, 0, kept);
  int before = Probe::live;
  H->ReplaceReference(0, nullptr, FALSE);
  EXPECT_EQ(Probe::live, before);
  EXPECT_FALSE(kept->HasDependents());
  roots.push_back(kept);
}

TEST_F(References, MakeRefByIDOnAFilledSlotReleasesTheOldTarget) {
  Probe* H = Root(1);
  Probe* a = Held(0);
  Probe* b = Held(0);
  H->MakeRefByID(FOREVER, 0, a);
  int before = Probe::live;
  H->MakeRefByID(FOREVER, 0, b);
  EXPECT_EQ(Probe::live, before - 1);
  EXPECT_EQ(b->Dependents().size(), 1u);
  EXPECT_EQ(H->ReplaceReference(5, b), REF_FAIL) << "a slot beyond NumRefs is refused";
}

TEST_F(References, DeleteAllRefsToMeClearsEveryHolderAndDeletesTheTarget) {
  Probe* T = Held(0);
  Probe* H1 = Root(3);
  Probe* H2 = Root(1);
  Probe* selfClearing = Root(1);
  H1->MakeRefByID(FOREVER, 0, T);
  H1->MakeRefByID(FOREVER, 2, T);
  H2->MakeRefByID(FOREVER, 0, T);
  selfClearing->MakeRefByID(FOREVER, 0, T);
  // This holder drops its pointer itself when told, without the machinery.
  selfClearing->onMessage = [](Probe* self, RefTargetHandle, RefMessage m) {
    if (m == REFMSG_TARGET_DELETED) self->refs[0] = nullptr;
  };
  int before = Probe::live;
  T->DeleteAllRefsToMe();
  EXPECT_EQ(Probe::live, before - 1);
  for (Probe* h : {H1, H2, selfClearing}) {
    ASSERT_EQ(h->log.size(), 1u);
    EXPECT_EQ(h->log[0].message, REFMSG_TARGET_DELETED);
    for (RefTargetHandle r : h->refs) EXPECT_EQ(r, nullptr);
  }
}

TEST_F(References, TransferReferencesMovesEverySlot) {
  for (BOOL delOld : {TRUE, FALSE}) {
    SCOPED_TRACE(delOld ? "delOld" : "keep old");
    Probe* oldT = Held(0);
    Probe* newT = Held(0);
    Probe* H1 = Root(3);
    Probe* H2 = Root(1);
    H1->MakeRefByID(FOREVER, 0, oldT);
    H1->MakeRefByID(FOREVER, 2, oldT);
    H2->MakeRefByID(FOREVER, 0, oldT);
    int before = Probe::live;
    newT->TransferReferences(oldT, delOld);
    EXPECT_EQ(H1->SlotsHolding(newT), (std::vector<int>{0, 2}));
    EXPECT_EQ(H2->SlotsHolding(newT), (std::vector<int>{0}));
    EXPECT_EQ(newT->Dependents().size(), 3u);
    if (delOld) {
      EXPECT_EQ(Probe::live, before - 1);
    } else {
      EXPECT_EQ(Probe::live, before);
      EXPECT_FALSE(oldT->HasDependents());
      roots.push_back(oldT);
    }
  }
}

TEST_F(References, TransferWithDelOldDeletesAnOldTargetThatHadNoHolder) {
  Probe* oldT = Held(0);
  Probe* newT = Root(0);
  int before = Probe::live;
  newT->TransferReferences(oldT, TRUE);
  EXPECT_EQ(Probe::live, before - 1);
}

// Deleting objects directly, as careless code may, leaves no dangling entries:
// holders lose the slot, targets lose the holder (and go if it was the last).
TEST_F(References, DirectDeletionLeavesNoDanglingEntries) {
  Probe* H = Root(2);
  Probe* T = Held(1);
  Probe* leaf = Held(0);
  H->MakeRefByID(FOREVER, 0, T);
  H->MakeRefByID(FOREVER, 1, T);
  T->MakeRefByID(FOREVER, 0, leaf);
  int before = Probe::live;
  delete T;
  EXPECT_EQ(H->GetReference(0), nullptr);
  EXPECT_EQ(H->GetReference(1), nullptr);
  EXPECT_EQ(Probe::live, before - 2);
  // Notifying after the deletion reaches nobody stale.
  Probe* other = Held(0);
  H->MakeRefByID(FOREVER, 0, other);
  other->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  EXPECT_EQ(H->log.size(), 1u);
}

TEST_F(References, CloneRefHierarchyClonesSharedTargetsOnce) {
  Probe* top = Root(2);
  Probe* shared = Held(1);
  Probe* leaf = Held(0);
  top->MakeRefByID(FOREVER, 0, shared);
  top->MakeRefByID(FOREVER, 1, shared);
  shared->MakeRefByID(FOREVER, 0, leaf);
  shared->value = 7;
  auto* copy = static_cast<Probe*>(CloneRefHierarchy(top));
  ASSERT_NE(copy, nullptr);
  roots.push_back(copy);
  auto* sharedCopy = static_cast<Probe*>(copy->GetReference(0));
  ASSERT_NE(sharedCopy, nullptr);
  EXPECT_NE(sharedCopy, shared);
  EXPECT_EQ(copy->GetReference(1), sharedCopy);
  EXPECT_EQ(sharedCopy->value, 7);
  EXPECT_NE(sharedCopy->GetReference(0), leaf);
  EXPECT_NE(sharedCopy->GetReference(0), nullptr);
  EXPECT_EQ(CloneRefHierarchy(nullptr), nullptr);
}

}  // namespace
