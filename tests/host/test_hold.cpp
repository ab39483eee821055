// theHold: steps made of restore records, their undo and redo, and the undo of
// reference changes with the objects the records keep alive.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "RefTestClasses.h"
#include "host/Hold.h"

namespace {

// A record that writes what happens to it into a shared journal.
class Journal : public RestoreObj {
 public:
  // The tag is moved in, but the journal and the counter are borrowed pointers. Both must outlive
  // the record, because the destructor still writes to the counter.
  Journal(std::string t, std::vector<std::string>* j, int* alive) : tag(std::move(t)), journal(j), live(alive) {
    ++*live;
  }
  // Runs when the hold deletes the record, so the counter shows at any moment how many records the
  // hold still keeps.
  ~Journal() override { --*live; }
  void Restore(int) override { journal->push_back("undo " + tag); }
  void Redo() override { journal->push_back("redo " + tag); }

 private:
  std::string tag;
  std::vector<std::string>* journal;
  int* live;
};

// theHold is shared by all tests in the program, so the fixture empties it before and after each
// one. The journal shows the order in which records ran, and the counter shows whether they were
// freed.
class HoldSteps : public ::testing::Test {
 protected:
  void SetUp() override { theHold.Reset(); }
  // The reset has to come before the check, since steps left by the test still own records. It
  // also has to happen while the fixture's members exist, because dying records decrement the
  // counter.
  void TearDown() override {
    theHold.Reset();
    EXPECT_EQ(records, 0) << "records outlived the hold";
  }
  // Ownership passes to the hold with the call, whether it keeps the record or deletes it at once.
  // The caller must not touch the record afterwards.
  void Put(const std::string& tag) { theHold.Put(new Journal(tag, &journal, &records)); }

  std::vector<std::string> journal;
  int records = 0;
};

// The inner Accept closes one level without making a step, so "c" still joins "a" and "b". The
// outer Accept then makes one step of three records, and the name "inner" is dropped.
TEST_F(HoldSteps, NestedBeginsMakeOneStepNamedByTheOutermostAccept) {
  theHold.Begin();
  Put("a");
  theHold.Begin();
  Put("b");
  theHold.Accept("inner");
  EXPECT_TRUE(theHold.Holding());
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
  Put("c");
  theHold.Accept("outer");
  EXPECT_FALSE(theHold.Holding());
  EXPECT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.UndoName(), "outer");
  EXPECT_EQ(theHold.UndoStepSize(), 3);
}

// Of the three records put and one null, only "kept" ends up in the step, hence the size of 1.
// Suspend makes Holding false although the Begin is still open, and Resume lets that same hold go
// on collecting.
TEST_F(HoldSteps, RecordsPutWhenNotHoldingOrSuspendedAreDeleted) {
  Put("outside");
  EXPECT_EQ(records, 0);
  theHold.Begin();
  theHold.Suspend();
  EXPECT_FALSE(theHold.Holding());
  Put("suspended");
  EXPECT_EQ(records, 0);
  theHold.Resume();
  Put("kept");
  EXPECT_EQ(records, 1);
  theHold.Accept("step");
  theHold.Put(nullptr);
  EXPECT_EQ(theHold.UndoStepSize(), 1);
}

TEST_F(HoldSteps, UndoRunsBackwardsRedoForwards) {
  theHold.Begin();
  Put("1");
  Put("2");
  Put("3");
  theHold.Accept("three");
  theHold.Begin();
  Put("4");
  theHold.Accept("four");
  EXPECT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(theHold.Undo(), 1);
  // Both steps are already undone, so there is nothing left to take and the result is 0 instead of
  // 1.
  EXPECT_EQ(theHold.Undo(), 0);
  EXPECT_EQ(theHold.RedoName(), "three");
  EXPECT_EQ(theHold.Redo(), 1);
  EXPECT_EQ(theHold.UndoName(), "three");
  // The first undo runs step "four", the second runs "three" from its last record to its first.
  // The single redo replays "three" in the order of putting and leaves "four" as the one step
  // still to redo.
  EXPECT_EQ(journal, (std::vector<std::string>{"undo 4", "undo 3", "undo 2", "undo 1", "redo 1", "redo 2", "redo 3"}));
  EXPECT_EQ(theHold.NumRedoSteps(), 1);
}

TEST_F(HoldSteps, CancelRestoresAndDropsWithoutAStep) {
  theHold.Begin();
  Put("1");
  theHold.Begin();
  Put("2");
  // One Cancel ends both open levels, not just the inner one. The outer record "1" is therefore
  // restored too, after "2", which was put later.
  theHold.Cancel();
  EXPECT_FALSE(theHold.Holding());
  EXPECT_EQ(journal, (std::vector<std::string>{"undo 2", "undo 1"}));
  EXPECT_EQ(records, 0);
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
}

TEST_F(HoldSteps, AnAcceptWithNothingPutIsAnEmptyNamedStep) {
  theHold.Begin();
  theHold.Accept("Create Blendcraft Material");
  EXPECT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.UndoName(), "Create Blendcraft Material");
  EXPECT_EQ(theHold.UndoStepSize(), 0);
  // A step without records still counts as a step, so undoing and redoing it both report 1.
  EXPECT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(theHold.Redo(), 1);
  // Accept and Cancel without a Begin change nothing.
  theHold.Accept("stray");
  theHold.Cancel();
  EXPECT_EQ(theHold.NumUndoSteps(), 1);
}

TEST_F(HoldSteps, ANewStepDropsTheRedoList) {
  theHold.Begin();
  Put("old");
  theHold.Accept("old");
  theHold.Undo();
  // Undoing moves the step to the redo list with its record alive, since a redo would need it.
  EXPECT_EQ(records, 1);
  theHold.Begin();
  Put("new");
  theHold.Accept("new");
  EXPECT_EQ(theHold.NumRedoSteps(), 0);
  EXPECT_EQ(records, 1) << "the undone step's record goes with the redo list";
  EXPECT_EQ(theHold.Redo(), 0);
}

// A record whose restore holds and puts again, as code called from an undo
// may: nothing new is recorded and the undo list keeps its shape.
class Reentrant : public RestoreObj {
 public:
  explicit Reentrant(int* n) : puts(n) {}
  void Restore(int) override { Again(); }
  void Redo() override { Again(); }

 private:
  // Runs from both directions, so the test covers undo and redo with the same code. The record put
  // here is refused and deleted by the hold, otherwise each undo would grow the history.
  void Again() {
    theHold.Begin();
    // Read after Begin, when an ordinary hold would report true. Adding it to the counter makes
    // one wrongly opened hold enough to leave a nonzero total.
    int before = theHold.Holding();
    theHold.Put(new Reentrant(puts));
    *puts += before;
    theHold.Accept("inside");
  }
  int* puts;
};

TEST_F(HoldSteps, NothingIsRecordedWhileUndoingOrRedoing) {
  int heldInside = 0;
  theHold.Begin();
  theHold.Put(new Reentrant(&heldInside));
  theHold.Accept("step");
  theHold.Undo();
  theHold.Redo();
  EXPECT_EQ(heldInside, 0);
  EXPECT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.NumRedoSteps(), 0);
  EXPECT_EQ(theHold.UndoStepSize(), 1);
}

TEST_F(HoldSteps, UndoWaitsForAnOpenHold) {
  theHold.Begin();
  Put("a");
  theHold.Accept("a");
  theHold.Begin();
  EXPECT_EQ(theHold.Undo(), 0);
  // Nothing was put in this hold, so "b" is an empty step. The next Undo takes it, leaving "a" on
  // top.
  theHold.Accept("b");
  EXPECT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(theHold.UndoName(), "a");
}

// A gesture: what the host records outside any hold, and the named steps an
// operation makes inside it; "the gesture's" records are put outside any hold.
struct GestureCase {
  const char* name;
  std::vector<const char*> work;  // "put X", "step NAME: X Y" (a hold of its own), "cancel-step: X"
  bool done;
  const char* step;               // the step made, or "" for none
  int records;                    // records in it
  std::vector<std::string> undone;  // journal after an undo of the step (or after the failure)
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class HoldGesture : public HoldSteps, public ::testing::WithParamInterface<GestureCase> {
 protected:
  // Plays one entry of a case's work list. Words are split at whitespace, so neither a step name
  // nor a tag can contain a space.
  void Work(const std::string& w) {
    std::istringstream in(w);
    std::string verb;
    in >> verb;
    std::vector<std::string> tags{std::istream_iterator<std::string>(in), {}};
    if (verb == "put") {
      for (const auto& t : tags) Put(t);
      return;
    }
    // "step" NAME: tags, or "cancel-step:" tags, the way the module makes its
    // own step when no hold is open.
    ASSERT_FALSE(theHold.Holding()) << "a gesture alone opens no hold";
    bool cancel = verb == "cancel-step:";
    // The first word after "step" is the name with its colon, which is cut off: "Pick: a b" gives
    // the name "Pick" and, once that word is erased, the tags "a" and "b".
    std::string name = cancel ? "" : tags.front().substr(0, tags.front().size() - 1);
    if (!cancel) tags.erase(tags.begin());
    theHold.Begin();
    for (const auto& t : tags) Put(t);
    if (cancel) theHold.Cancel();
    else theHold.Accept(name.c_str());
  }
};

TEST_P(HoldGesture, EndsAsOneStepOrAsNothing) {
  const GestureCase& c = GetParam();
  // A finished step stands before the gesture, so the test can tell whether a gesture that makes
  // no step leaves the history untouched.
  theHold.Begin();
  Put("earlier");
  theHold.Accept("Earlier");
  theHold.BeginGesture();
  EXPECT_TRUE(theHold.Recording());
  for (const char* w : c.work) Work(w);
  std::string made = theHold.EndGesture("Gesture", c.done);
  EXPECT_FALSE(theHold.InGesture());
  EXPECT_EQ(made, c.step);
  if (made.empty()) {
    EXPECT_EQ(theHold.NumUndoSteps(), 1) << "the history is as it was";
    EXPECT_EQ(theHold.UndoName(), "Earlier");
  } else {
    EXPECT_EQ(theHold.NumUndoSteps(), 2);
    EXPECT_EQ(theHold.UndoName(), c.step);
    EXPECT_EQ(theHold.UndoStepSize(), c.records);
    // A cancelled hold inside the gesture has already written its own undo lines, which are not
    // part of undoing the step. In the branch without a step the journal is kept, because there it
    // shows what EndGesture itself put back.
    journal.clear();
    ASSERT_TRUE(theHold.Undo());
  }
  EXPECT_EQ(journal, c.undone);
  // The 1 is the record of "Earlier". The step's own records still count after the undo, as they
  // wait in the redo list.
  EXPECT_EQ(records, 1 + c.records) << "a failed gesture keeps no record";
}

// A module's step keeps its name when it is the gesture's sole content; with anything beside it,
// the records merge under "Gesture". In the cancelled case "b" is already undone inside, so
// undoing the step runs just "c" and "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, HoldGesture,
    ::testing::Values(
        GestureCase{"changes_of_the_host", {"put a b"}, true, "Gesture", 2, {"undo b", "undo a"}},
        GestureCase{"the_modules_step_alone_keeps_its_name", {"step Pick: a b"}, true, "Pick", 2, {"undo b", "undo a"}},
        GestureCase{"an_empty_step_of_the_module_stands", {"step Keys:"}, true, "Keys", 0, {}},
        GestureCase{"the_modules_step_with_more_is_the_gestures", {"put a", "step Pick: b"}, true, "Gesture", 2,
                    {"undo b", "undo a"}},
        GestureCase{"two_steps_of_the_module_are_the_gestures", {"step Pick: a", "step Keys: b"}, true, "Gesture", 2,
                    {"undo b", "undo a"}},
        GestureCase{"a_cancelled_hold_inside_keeps_the_rest", {"put a", "cancel-step: b", "put c"}, true, "Gesture", 2,
                    {"undo c", "undo a"}},
        GestureCase{"nothing_changed_makes_no_step", {}, true, "", 0, {}},
        GestureCase{"a_failure_puts_everything_back", {"put a", "step Pick: b", "put c"}, false, "", 0,
                    {"undo c", "undo b", "undo a"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HoldSteps, UndoWithinAGestureOnlyBeforeItChangesAnything) {
  theHold.Begin();
  Put("a");
  theHold.Accept("a");
  theHold.BeginGesture();
  EXPECT_EQ(theHold.Undo(), 1) << "an undo is a gesture of its own";
  EXPECT_EQ(theHold.Redo(), 1);
  // Put outside any hold, yet recorded because a gesture is open. From here on the gesture has
  // changes of its own, which is what makes the next Undo return 0.
  Put("b");
  EXPECT_EQ(theHold.Undo(), 0) << "not while the gesture's own changes are open";
  EXPECT_EQ(theHold.EndGesture("b", true), "b");
  EXPECT_EQ(theHold.NumRedoSteps(), 0);
}

TEST_F(HoldSteps, ResetEndsAGestureAndRecordsNothingMore) {
  theHold.BeginGesture();
  Put("a");
  theHold.Reset();
  EXPECT_EQ(records, 0);
  Put("b");
  EXPECT_EQ(records, 0) << "what a new scene does is not recorded";
  // Reset has already closed the gesture, so ending it now makes no step and returns an empty
  // name, even with the flag for success.
  EXPECT_EQ(theHold.EndGesture("g", true), "");
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
}

// Reference changes under the hold.
class RefUndo : public ::testing::Test {
 protected:
  // The live count is taken after the reset, so that probes kept by older records are not counted
  // in. The holder with its three slots then accounts for one probe above the base.
  void SetUp() override {
    theHold.Reset();
    base = Probe::live;
    holder = new Probe(3);
  }
  // Dropping the records frees targets that only they kept, and deleting the holder releases those
  // in its slots. After both, the count must be back at the base.
  void TearDown() override {
    theHold.Reset();
    delete holder;
    EXPECT_EQ(Probe::live, base);
  }
  // Returns a copy, so a comparison sees the slots as they were at the call.
  std::vector<RefTargetHandle> Slots() { return holder->refs; }

  int base = 0;
  Probe* holder = nullptr;
};

TEST_F(RefUndo, UndoAndRedoRestoreExactlyWhatWasHeld) {
  Probe* a = new Probe(0);
  Probe* b = new Probe(0);
  Probe* c = new Probe(0);
  holder->ReplaceReference(0, a);
  // Not held: stays whatever is undone.
  holder->ReplaceReference(2, c);
  theHold.Begin();
  holder->ReplaceReference(0, b);
  holder->ReplaceReference(1, a);
  theHold.Accept("Pick Target");
  std::vector<RefTargetHandle> after{b, a, c};
  ASSERT_EQ(Slots(), after);

  ASSERT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(Slots(), (std::vector<RefTargetHandle>{a, nullptr, c}));
  // b has no holder now but the redo list can bring it back.
  EXPECT_FALSE(b->HasDependents());
  // The four are the holder, a, b and c; b lives on through the record alone.
  EXPECT_EQ(Probe::live, base + 4);
  ASSERT_EQ(theHold.Redo(), 1);
  EXPECT_EQ(Slots(), after);
  EXPECT_EQ(b->Dependents().size(), 1u);
  // The redo moved a from slot 0 back to slot 1, so it has one dependent entry and not two.
  EXPECT_EQ(a->Dependents().size(), 1u);
}

TEST_F(RefUndo, ObjectsKeptOnlyByDiscardedRecordsAreDeleted) {
  Probe* old = new Probe(0);
  holder->ReplaceReference(0, old);
  theHold.Begin();
  holder->DeleteReference(0);
  theHold.Accept("delete");
  EXPECT_EQ(Probe::live, base + 2) << "an undo record keeps the released target";
  theHold.Undo();
  EXPECT_EQ(holder->GetReference(0), old);
  // A new step drops the redo list; old is still held, so it stays.
  theHold.Begin();
  theHold.Accept("other");
  // The two are the holder and old. Deleting the undone record must not take old with it, since
  // slot 0 holds it again.
  EXPECT_EQ(Probe::live, base + 2);
  // Now release it for good under the hold and forget the steps.
  theHold.Begin();
  holder->DeleteReference(0);
  theHold.Accept("delete again");
  EXPECT_EQ(Probe::live, base + 2);
  theHold.Reset();
  // Slot 0 is empty and the records are gone, so nothing keeps old and only the holder is left.
  EXPECT_EQ(Probe::live, base + 1);
}

TEST_F(RefUndo, AnObjectCreatedInAnUndoneStepGoesWithTheRedoList) {
  theHold.Begin();
  holder->ReplaceReference(1, new Probe(0));
  theHold.Accept("Create Compound Target");
  theHold.Undo();
  EXPECT_EQ(holder->GetReference(1), nullptr);
  // The new probe is in no slot after the undo, but the redo list still keeps it beside the
  // holder. The empty step accepted next clears that list and the probe goes.
  EXPECT_EQ(Probe::live, base + 2);
  theHold.Begin();
  theHold.Accept("next");
  EXPECT_EQ(Probe::live, base + 1);
}

TEST_F(RefUndo, DeleteAllRefsToMeIsUndoneForEveryHolder) {
  Probe* other = new Probe(1);
  Probe* t = new Probe(0);
  holder->ReplaceReference(0, t);
  holder->ReplaceReference(2, t);
  other->ReplaceReference(0, t);
  holder->ReplaceReference(1, other);
  theHold.Begin();
  t->DeleteAllRefsToMe();
  theHold.Accept("reset");
  EXPECT_EQ(holder->FindRef(t), -1);
  EXPECT_EQ(Probe::live, base + 3) << "the records keep the target for undo";
  theHold.Undo();
  // The target sat in three slots of two holders, and the undo has to refill exactly those: 0 and
  // 2 of holder, 0 of other.
  EXPECT_EQ(holder->SlotsHolding(t), (std::vector<int>{0, 2}));
  EXPECT_EQ(other->GetReference(0), t);
  theHold.Redo();
  EXPECT_EQ(holder->FindRef(t), -1);
  EXPECT_EQ(other->GetReference(0), nullptr);
  theHold.Reset();
  EXPECT_EQ(Probe::live, base + 2);
}

TEST_F(RefUndo, TransferReferencesIsUndone) {
  Probe* oldT = new Probe(0);
  Probe* newT = new Probe(0);
  holder->ReplaceReference(0, oldT);
  holder->ReplaceReference(1, oldT);
  theHold.Begin();
  // TRUE asks for the old target to be deleted once its holders have moved. Under the hold the
  // records keep it, which is why the undo can hand both slots back to it.
  newT->TransferReferences(oldT, TRUE);
  theHold.Accept("upgrade");
  EXPECT_EQ(holder->SlotsHolding(newT), (std::vector<int>{0, 1}));
  theHold.Undo();
  EXPECT_EQ(holder->SlotsHolding(oldT), (std::vector<int>{0, 1}));
  theHold.Redo();
  EXPECT_EQ(holder->SlotsHolding(newT), (std::vector<int>{0, 1}));
  theHold.Reset();
  // The reset comes after a redo, so newT is in the slots and oldT is freed with the records,
  // leaving the holder and newT.
  EXPECT_EQ(Probe::live, base + 2);
}

TEST_F(RefUndo, CancelPutsBackTheOldTargetAndFreesTheNewOne) {
  Probe* a = new Probe(0);
  holder->ReplaceReference(0, a);
  theHold.Begin();
  holder->ReplaceReference(0, new Probe(0));
  EXPECT_EQ(Probe::live, base + 3);
  // The slot gets a back first, then the dropped record releases the new probe, taking the count
  // from three to two.
  theHold.Cancel();
  EXPECT_EQ(holder->GetReference(0), a);
  EXPECT_EQ(Probe::live, base + 2);
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
}

// Undo after the maker itself was deleted directly does nothing rather than
// touching freed memory.
TEST_F(RefUndo, UndoSkipsAMakerThatNoLongerExists) {
  Probe* gone = new Probe(1);
  Probe* t = new Probe(0);
  theHold.Begin();
  gone->ReplaceReference(0, t);
  theHold.Accept("step");
  // The record pins gone (it is a target), so only a direct delete removes it.
  delete gone;
  // The step still moves between the lists and counts as undone, although its record finds no
  // maker to change.
  EXPECT_EQ(theHold.Undo(), 1);
  EXPECT_EQ(theHold.Redo(), 1);
  theHold.Reset();
  // With its maker deleted, t was kept by the record alone, so the reset frees it and the
  // fixture's holder remains.
  EXPECT_EQ(Probe::live, base + 1);
}

}  // namespace
