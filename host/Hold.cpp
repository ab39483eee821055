// theHold: restore records gathered between Begin and Accept become one named
// undo step; Undo and Redo replay whole steps.
#include "host/Hold.h"

#include <utility>

// Records put while Recording answers 1 gather in one list, open. The outermost Accept moves that
// list into a new undo step or, within a gesture, only notes which range of it the step covers and
// leaves the closing to EndGesture. Undo and Redo pass a step between the two stacks while
// restoring is set, so records put during the replay are deleted instead of stored.
HOSTAPI Hold theHold;

RestoreObj::~RestoreObj() = default;

namespace {

using Records = std::vector<std::unique_ptr<RestoreObj>>;

// Drops records newest first; a record that goes may delete the objects it kept.
void Discard(Records& records) {
  while (!records.empty()) {
    // The record leaves the list before it is destroyed, so a destructor that reaches the list
    // doesn't find it there.
    std::unique_ptr<RestoreObj> r = std::move(records.back());
    records.pop_back();
  }
}

template <class Steps>
void DiscardSteps(Steps& steps) {
  while (!steps.empty()) {
    Discard(steps.back().records);
    steps.pop_back();
  }
}

}  // namespace

void Hold::Begin() {
  // Within a gesture open may already have, say, 3 records; holdStart is then 3, and Cancel leaves
  // those 3 alone.
  if (nesting++ == 0) holdStart = open.size();
}

int Hold::Holding() const { return nesting > 0 && suspended == 0 && !restoring ? 1 : 0; }

int Hold::Recording() const { return (nesting > 0 || gesture) && suspended == 0 && !restoring ? 1 : 0; }

void Hold::Put(RestoreObj* rob) {
  std::unique_ptr<RestoreObj> record(rob);
  if (record && Recording()) open.push_back(std::move(record));
}

void Hold::CloseStep(std::string name) {
  // Records of a step accepted inside a gesture get their second EndHold here, so EndHold must
  // bear repeating.
  for (auto& r : open) r->EndHold();
  Step step;
  step.name = std::move(name);
  step.records = std::move(open);
  open.clear();
  undoSteps.push_back(std::move(step));
  DiscardSteps(redoSteps);
}

void Hold::Accept(const char* name) {
  if (nesting == 0) return;
  if (--nesting > 0 || restoring) return;
  if (!gesture) {
    CloseStep(name ? name : "");
    return;
  }
  // Inside a gesture the step's records stay open with the gesture's; the
  // gesture's end decides what step they make.
  for (std::size_t i = holdStart; i < open.size(); ++i) open[i]->EndHold();
  accepted.push_back({name ? name : "", holdStart, open.size()});
}

void Hold::RestoreFrom(std::size_t first) {
  restoring = true;
  // Newest first, so overlapping changes end at the oldest state; the argument is 0 because no
  // Redo will follow.
  for (std::size_t i = open.size(); i > first; --i) open[i - 1]->Restore(0);
  restoring = false;
  while (open.size() > first) {
    std::unique_ptr<RestoreObj> r = std::move(open.back());
    open.pop_back();
  }
}

void Hold::Cancel() {
  if (nesting == 0) return;
  if (restoring) {
    --nesting;
    return;
  }
  // One Cancel ends every nested level, so an outer Accept then finds nesting 0 and does nothing.
  nesting = 0;
  RestoreFrom(holdStart);
}

void Hold::BeginGesture() {
  if (gesture || nesting > 0) return;
  gesture = true;
  accepted.clear();
}

std::string Hold::EndGesture(const char* name, bool ok) {
  if (!gesture) return {};
  gesture = false;
  nesting = 0;
  std::vector<Accepted> steps = std::move(accepted);
  accepted.clear();
  if (!ok) {
    RestoreFrom(0);
    return {};
  }
  if (open.empty() && steps.empty()) return {};
  std::string made = name ? name : "";
  // With one accepted step covering 0 to 4, exactly 4 open records keep its name; a fifth put
  // outside it gives the step the gesture's name.
  if (steps.size() == 1 && steps[0].begin == 0 && steps[0].end == open.size()) made = steps[0].name;
  CloseStep(made);
  return made;
}

void Hold::Suspend() { ++suspended; }

void Hold::Resume() {
  if (suspended > 0) --suspended;
}

int Hold::IsSuspended() const { return suspended > 0 ? 1 : 0; }

int Hold::Undo() {
  if (restoring || nesting > 0 || !open.empty() || undoSteps.empty()) return 0;
  Step step = std::move(undoSteps.back());
  undoSteps.pop_back();
  restoring = true;
  for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) (*it)->Restore(1);
  restoring = false;
  redoSteps.push_back(std::move(step));
  return 1;
}

int Hold::Redo() {
  if (restoring || nesting > 0 || !open.empty() || redoSteps.empty()) return 0;
  Step step = std::move(redoSteps.back());
  redoSteps.pop_back();
  restoring = true;
  // Oldest first, the order in which the changes were made and the reverse of Undo.
  for (auto& r : step.records) r->Redo();
  restoring = false;
  undoSteps.push_back(std::move(step));
  return 1;
}

int Hold::NumUndoSteps() const { return static_cast<int>(undoSteps.size()); }

int Hold::NumRedoSteps() const { return static_cast<int>(redoSteps.size()); }

std::string Hold::UndoName() const { return undoSteps.empty() ? std::string() : undoSteps.back().name; }

std::string Hold::RedoName() const { return redoSteps.empty() ? std::string() : redoSteps.back().name; }

int Hold::UndoStepSize() const {
  return undoSteps.empty() ? 0 : static_cast<int>(undoSteps.back().records.size());
}

void Hold::Reset() {
  // Cleared before the discards, so Recording answers 0 and a record put by a destructor is not
  // stored.
  nesting = 0;
  suspended = 0;
  gesture = false;
  accepted.clear();
  Discard(open);
  DiscardSteps(redoSteps);
  DiscardSteps(undoSteps);
}
