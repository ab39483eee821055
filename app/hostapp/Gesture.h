// Gesture: one outermost user gesture of the host program (a job step, a page's
// message, a Python call, an action of the user agent) made one undo step.
// Gestures nest: only the outermost one records and decides; the last inner one
// that names what it did gives the outermost its name when it has none.
#pragma once
#include <string>

#include "host/Interval.h"

class HostApp;

class Gesture {
 public:
  // Opens the gesture, unless one is open already: then this one is part of it.
  explicit Gesture(HostApp& app);
  // A gesture left without End (an exception went through it) failed.
  ~Gesture();
  Gesture(const Gesture&) = delete;
  Gesture& operator=(const Gesture&) = delete;

  // Ends the gesture. Done, its changes become one undo step named name (or the
  // name the last inner gesture gave, when name is empty), unless all it did is one
  // step the module made and named itself, which stands as it is. Failed,
  // every change it made is put back: scene, selection, time slider and history
  // are as they were before it. Answers the name of the step made; empty when it made none
  // or is part of an outer gesture.
  std::string End(bool done, const std::string& name = {});
  bool Outermost() const { return outermost; }

 private:
  HostApp& app;
  Gesture* outer;
  bool outermost;
  bool ended = false;
  std::string innerName;
  TimeValue startTime = 0;  // the time slider's, put back by a failure
};
