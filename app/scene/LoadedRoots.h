// The holder of what a scene file gave until the host takes it.
#pragma once
#include <cstddef>
#include <vector>

#include "host/Reference.h"

// Holds the roots a scene file gave; whatever is not taken is deleted with the
// holder, shared objects (a root named twice, a root another root refers to) once.
class LoadedRoots : public ReferenceMaker {
 public:
  explicit LoadedRoots(const std::vector<RefTargetHandle>& r) : roots(r.size(), nullptr) {
    for (std::size_t i = 0; i < r.size(); ++i) ReplaceReference(static_cast<int>(i), r[i]);
  }
  ~LoadedRoots() override { DeleteAllRefsFromMe(); }
  SClass_ID SuperClassID() override { return 0x42434c52; }
  int NumRefs() override { return static_cast<int>(roots.size()); }
  RefTargetHandle GetReference(int i) override { return roots[static_cast<std::size_t>(i)]; }
  void SetReference(int i, RefTargetHandle t) override { roots[static_cast<std::size_t>(i)] = t; }
  RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

 private:
  std::vector<RefTargetHandle> roots;
};
