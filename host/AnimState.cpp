// The host's time and animation state: ticks per frame, animation range and the
// animate mode with its stack of suspensions.
#include "host/AnimState.h"

#include <vector>

namespace {

constexpr int kDefaultTicksPerFrame = 160;
constexpr TimeValue kDefaultAnimEnd = 100 * kDefaultTicksPerFrame;

int ticksPerFrame = kDefaultTicksPerFrame;
Interval animRange(0, kDefaultAnimEnd);
bool animateOn = false;
// The mode each SuspendAnimate found, innermost last.
std::vector<bool>& SavedModes() {
  static auto* saved = new std::vector<bool>;
  return *saved;
}

}  // namespace

int GetTicksPerFrame() { return ticksPerFrame; }

void SetTicksPerFrame(int ticks) {
  // A frame of no ticks (or fewer) would make every frame number infinite.
  if (ticks > 0) ticksPerFrame = ticks;
}

int GetFrameRate() { return TIME_TICKSPERSEC / ticksPerFrame; }

TimeValue GetAnimStart() { return animRange.Start(); }
TimeValue GetAnimEnd() { return animRange.End(); }
Interval GetAnimRange() { return animRange; }

void SetAnimRange(Interval range) {
  // A range that ends before it starts is refused, as the host's time dialog does.
  if (range.End() < range.Start()) return;
  animRange = range;
}

void AnimateOn() { animateOn = true; }
void AnimateOff() { animateOn = false; }
int Animating() { return animateOn ? 1 : 0; }

void SuspendAnimate() {
  SavedModes().push_back(animateOn);
  animateOn = false;
}

void ResumeAnimate() {
  auto& saved = SavedModes();
  if (saved.empty()) return;
  animateOn = saved.back();
  saved.pop_back();
}

void ResetAnimState() {
  ticksPerFrame = kDefaultTicksPerFrame;
  animRange = Interval(0, kDefaultAnimEnd);
  animateOn = false;
  SavedModes().clear();
}
