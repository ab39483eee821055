// Cloning a graph of targets: the remap directory clones each original once, so
// targets shared in the original are shared in the copy.
#include "host/Reference.h"

#include <utility>

RemapDir::~RemapDir() = default;

RefTargetHandle ReferenceTarget::Clone(RemapDir&) { return nullptr; }

RefTargetHandle RemapDir::FindMapping(RefTargetHandle from) {
  for (auto& entry : map)
    if (entry.first == from) return entry.second;
  return nullptr;
}

void RemapDir::AddEntry(RefTargetHandle hfrom, RefTargetHandle hto) {
  for (auto& entry : map)
    if (entry.first == hfrom) {
      entry.second = hto;
      return;
    }
  map.emplace_back(hfrom, hto);
}

RefTargetHandle RemapDir::CloneRef(RefTargetHandle oldTarg) {
  if (!oldTarg) return nullptr;
  if (RefTargetHandle done = FindMapping(oldTarg)) return done;
  RefTargetHandle copy = oldTarg->Clone(*this);
  if (copy) AddEntry(oldTarg, copy);
  return copy;
}

RefTargetHandle CloneRefHierarchy(RefTargetHandle rt) {
  RemapDir remap;
  return remap.CloneRef(rt);
}
