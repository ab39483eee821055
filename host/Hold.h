// theHold: the host's undo system. Operations put restore records while holding;
// Accept closes them into one named undo step. The host program also records
// whole user gestures: every change made between BeginGesture and EndGesture is
// kept, and the gesture ends as one step.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "host/CStr.h"
#include "host/HostApi.h"

class HOSTAPI RestoreObj {
 public:
  virtual ~RestoreObj();
  // Puts back the state from before the change (isUndo 1) ...
  virtual void Restore(int isUndo) = 0;
  // ... and the state after it.
  virtual void Redo() = 0;
  // Called when the hold that took the record is accepted: a record that stands
  // for every change of its object within one hold stops taking more here.
  virtual void EndHold() {}
  virtual CStr Description() { return CStr("restore"); }
};

class HOSTAPI Hold {
 public:
  // Starts (or nests into) a hold; records are gathered until the outermost
  // Accept or Cancel.
  void Begin();
  // Takes ownership of the record when recording, else deletes it.
  void Put(RestoreObj* rob);
  // Closes the hold as one undo step with this name; clears the redo list.
  void Accept(const char* name);
  // Restores and discards everything put since the outermost Begin.
  void Cancel();
  // True between Begin and the outermost Accept or Cancel, unless suspended or
  // in the middle of an Undo or Redo.
  int Holding() const;
  // True while changes are recorded: when holding, and within a gesture outside
  // any hold, unless suspended or in the middle of an Undo or Redo. The host's
  // own records are put when this is true.
  int Recording() const;

  // A user gesture of the host program (one click, one drag from press to
  // release, one command). Between the two calls every change is recorded,
  // though Holding answers 0 until someone begins a hold, so an operation that
  // makes its own named step when no step is open still makes it. A step
  // accepted inside the gesture joins the gesture's records.
  void BeginGesture();
  // Ends the gesture. With ok false everything it recorded is restored and
  // dropped, and no step is made. Otherwise, when the records are exactly those
  // of one step accepted inside it, that step stands under its own name; when
  // there are other records, they all become one step named name; when nothing
  // was recorded and no step accepted, no step is made. Answers the name of the
  // step made, or empty. Does nothing outside a gesture.
  std::string EndGesture(const char* name, bool ok);
  int InGesture() const { return gesture ? 1 : 0; }
  // While suspended nothing is recorded.
  void Suspend();
  void Resume();
  int IsSuspended() const;

  // The host's Undo and Redo of whole steps; each answers 0 when there is none,
  // or while a hold is open or a gesture has recorded something.
  int Undo();
  int Redo();
  int NumUndoSteps() const;
  int NumRedoSteps() const;
  // Name of the step the next Undo (or Redo) would take back, or empty.
  std::string UndoName() const;
  std::string RedoName() const;
  // Number of records in the step that the next Undo would take back.
  int UndoStepSize() const;
  // Forgets every step (records release what they keep) and ends an open
  // gesture without recording more of it. The host calls it before unloading a
  // module whose objects the steps may still keep, and when a scene replaces
  // the open one.
  void Reset();

 private:
  struct Step {
    std::string name;
    std::vector<std::unique_ptr<RestoreObj>> records;
  };
  // A step accepted inside a gesture: its name and its records open[begin, end).
  struct Accepted {
    std::string name;
    std::size_t begin;
    std::size_t end;
  };
  void RestoreFrom(std::size_t first);
  void CloseStep(std::string name);

  int nesting = 0;
  int suspended = 0;
  bool restoring = false;
  bool gesture = false;
  std::size_t holdStart = 0;  // where the records of the outermost open hold begin in open
  std::vector<Accepted> accepted;
  std::vector<std::unique_ptr<RestoreObj>> open;
  std::vector<Step> undoSteps;
  std::vector<Step> redoSteps;
};

extern HOSTAPI Hold theHold;
