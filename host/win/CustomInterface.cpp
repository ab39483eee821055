// The registry of custom-control interfaces handed out, and the count of those held.
#include "host/win/CustomInterface.h"

#include <set>

#include "host/win/CustomControls.h"

namespace {
std::set<const void*>& Live() {
  static auto* live = new std::set<const void*>;
  return *live;
}
int held = 0;
}  // namespace

void AddLiveInterface(const void* object) { Live().insert(object); }
void RemoveLiveInterface(const void* object) { Live().erase(object); }
bool IsLiveInterface(const void* object) { return Live().count(object) != 0; }
void CountAcquire(int delta) { held += delta; }
int CustomControlInterfacesHeld() { return held; }
