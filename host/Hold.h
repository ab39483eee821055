// theHold: the host's undo system. Operations put restore records while holding;
// Accept closes them into one named undo step.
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
  // Takes ownership of the record when holding, else deletes it.
  void Put(RestoreObj* rob);
  // Closes the hold as one undo step with this name; clears the redo list.
  void Accept(const char* name);
  // Restores and discards everything put since the outermost Begin.
  void Cancel();
  // True between Begin and the outermost Accept or Cancel, unless suspended or
  // in the middle of an Undo or Redo.
  int Holding() const;
  // While suspended nothing is recorded.
  void Suspend();
  void Resume();
  int IsSuspended() const;

  // The host's Undo and Redo of whole steps; each answers 0 when there is none.
  int Undo();
  int Redo();
  int NumUndoSteps() const;
  int NumRedoSteps() const;
  // Name of the step the next Undo (or Redo) would take back, or empty.
  std::string UndoName() const;
  std::string RedoName() const;
  // Number of records in the step that the next Undo would take back.
  int UndoStepSize() const;
  // Forgets every step (records release what they keep). The host calls it
  // before unloading a module whose objects the steps may still keep.
  void Reset();

 private:
  struct Step {
    std::string name;
    std::vector<std::unique_ptr<RestoreObj>> records;
  };
  int nesting = 0;
  int suspended = 0;
  bool restoring = false;
  std::vector<std::unique_ptr<RestoreObj>> open;
  std::vector<Step> undoSteps;
  std::vector<Step> redoSteps;
};

extern HOSTAPI Hold theHold;
