// One Python call that changes the scene as one user gesture of the host: all it
// changes becomes one undo step of the host's one history (the step the module
// made and named itself, when that is all it did, else one named after the
// call), and a call that raises puts back everything it changed, the scene,
// selection, time slider and history as they were.
#pragma once
#include <string>
#include <type_traits>

#include "app/hostapp/Gesture.h"
#include "python/Session.h"

template <class Work>
auto SceneChange(Session& s, const std::string& name, Work&& work) {
  Gesture gesture(s.App());
  if constexpr (std::is_void_v<decltype(work())>) {
    work();
    gesture.End(true, name);
  } else {
    auto result = work();
    gesture.End(true, name);
    return result;
  }
}
