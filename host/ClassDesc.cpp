// The class registry: descriptors by super class and Class_ID.
#include "host/ClassDesc.h"

#include <algorithm>

ClassDesc::~ClassDesc() = default;

namespace {

// Never destroyed: descriptors register from static initialisers of several
// libraries, in no particular order, and may unregister during exit.
std::vector<ClassDesc*>& Registry() {
  static auto* registry = new std::vector<ClassDesc*>;
  return *registry;
}

}  // namespace

void RegisterClassDesc(ClassDesc* cd) {
  auto& reg = Registry();
  if (!cd || std::find(reg.begin(), reg.end(), cd) != reg.end()) return;
  reg.push_back(cd);
}

void UnregisterClassDesc(ClassDesc* cd) {
  auto& reg = Registry();
  reg.erase(std::remove(reg.begin(), reg.end(), cd), reg.end());
}

ClassDesc* FindClassDesc(SClass_ID sid, const Class_ID& cid) {
  auto& reg = Registry();
  for (auto it = reg.rbegin(); it != reg.rend(); ++it)
    if ((*it)->SuperClassID() == sid && (*it)->ClassID() == cid) return *it;
  return nullptr;
}

std::vector<ClassDesc*> RegisteredClasses() { return Registry(); }

void* CreateInstance(SClass_ID superID, Class_ID classID) {
  ClassDesc* cd = FindClassDesc(superID, classID);
  return cd ? cd->Create(FALSE) : nullptr;
}
