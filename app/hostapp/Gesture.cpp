// Gesture: the outermost user gesture records every change into theHold and
// ends as one undo step, or puts everything back when it fails.
#include "app/hostapp/Gesture.h"

#include "app/hostapp/HostApp.h"
#include "host/Hold.h"

namespace {

Gesture*& Open() {
  static Gesture* open = nullptr;
  return open;
}

// Names a gesture that said nothing of what it did.
constexpr const char* kUnnamed = "Change";

}  // namespace

Gesture::Gesture(HostApp& a) : app(a), outer(Open()), outermost(Open() == nullptr) {
  if (!outermost) return;
  Open() = this;
  startTime = app.HostCurrentTime();
  theHold.BeginGesture();
}

Gesture::~Gesture() {
  if (!ended) End(false);
}

std::string Gesture::End(bool done, const std::string& name) {
  if (ended) return {};
  ended = true;
  if (!outermost) {
    if (outer && !name.empty()) outer->innerName = name;
    return {};
  }
  Open() = nullptr;
  std::string named = !name.empty() ? name : !innerName.empty() ? innerName : kUnnamed;
  std::string made = theHold.EndGesture(named.c_str(), done);
  // The time slider is no undo step of its own, but a failure leaves it too as
  // it was. Either way the gesture ends with the views at the slider's time, so
  // that one that evaluated at other times (a render, an export) leaves the
  // panels showing the values at the slider.
  if (!done) app.SetTime(startTime);
  else app.BackToCurrentTime();
  return made;
}
