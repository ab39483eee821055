// The animation range as a user action: widening it to take in imported keys,
// recorded for undo like every other change of the scene.
#include <algorithm>

#include "app/hostapp/HostApp.h"
#include "host/AnimState.h"
#include "host/Hold.h"

namespace {

class AnimRangeRestore : public RestoreObj {
 public:
  AnimRangeRestore(Interval b, Interval a) : before(b), after(a) {}
  void Restore(int) override { SetAnimRange(before); }
  void Redo() override { SetAnimRange(after); }
  CStr Description() override { return CStr("animation range"); }

 private:
  Interval before, after;
};

}  // namespace

void HostApp::CoverAnimationRange(Interval range) {
  const Interval before = GetAnimRange();
  const Interval after(std::min(before.Start(), range.Start()), std::max(before.End(), range.End()));
  if (after.Start() == before.Start() && after.End() == before.End()) return;
  if (theHold.Holding()) theHold.Put(new AnimRangeRestore(before, after));
  SetAnimRange(after);
}
