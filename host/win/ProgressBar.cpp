// The progress bar class "msctls_progress32": range, step and position, with a
// count of the messages it received so a caller can see how far work was reported.
#include <algorithm>

#include "host/win/CommCtrl.h"
#include "host/win/WindowObject.h"

namespace {

// Messages to a progress bar change a clamped position, and the state counts them for the view.
// ProgressProc counts a message before acting on it, then goes through SetPosition or SetRange,
// which keep the position inside the range. PBM_STEPIT works out its own wrapped position instead.
class ProgressState : public ControlState {
 public:
  int min = 0, max = 100, position = 0, step = 10;
  int stepMessages = 0, messages = 0;

  void Fill(HWND, UserAgent::WindowView& view) const override {
    view.progress = UserAgent::ProgressView{min, max, position, step, stepMessages, messages};
  }
  int SetPosition(int value) {
    int previous = position;
    // The bounds are put in order first because std::clamp needs low not above high, and a range
    // may be set reversed.
    position = std::clamp(value, std::min(min, max), std::max(min, max));
    return previous;
  }
  void SetRange(int low, int high) {
    min = low;
    max = high;
    // Pulls the position into the new range: 80 becomes 50 when the range turns into 0 to 50.
    SetPosition(position);
  }
};

LRESULT ProgressProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgressState* s = StateOf<ProgressState>(handle);
  if (!s) return 0;
  if (message >= PBM_SETRANGE && message <= PBM_GETPOS) ++s->messages;
  int value = static_cast<int>(static_cast<std::intptr_t>(wParam));
  switch (message) {
    case PBM_SETRANGE: {
      LRESULT previous = MAKELONG(s->min, s->max);
      // The casts to short keep the sign, so a word of 0xFFFF means -1.
      s->SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return previous;
    }
    case PBM_SETRANGE32: {
      // The old limits are packed into 16 bits each, so a maximum of 100000 is reported as 34464.
      LRESULT previous = MAKELONG(s->min, s->max);
      s->SetRange(value, static_cast<int>(lParam));
      return previous;
    }
    case PBM_GETRANGE:
      return wParam ? s->min : s->max;
    case PBM_SETPOS:
      return s->SetPosition(value);
    case PBM_DELTAPOS:
      return s->SetPosition(s->position + value);
    case PBM_SETSTEP: {
      int previous = s->step;
      s->step = value;
      return previous;
    }
    case PBM_STEPIT: {
      ++s->stepMessages;
      int previous = s->position;
      int next = s->position + s->step;
      // Past the end the bar starts over from the beginning, as Windows' does.
      if (next > s->max && s->max > s->min) next = s->min + (next - s->max) % (s->max - s->min);
      s->position = std::clamp(next, std::min(s->min, s->max), std::max(s->min, s->max));
      return previous;
    }
    case PBM_GETPOS:
      return s->position;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

}  // namespace

void RegisterProgressClass() {
  RegisterBuiltInClass(PROGRESS_CLASSA, ProgressProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<ProgressState>();
  });
}

void InitCommonControls() { EnsureBuiltInClasses(); }
