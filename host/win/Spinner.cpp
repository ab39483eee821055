// The host's spinner ("SpinnerControl"): a value within limits, shown in a linked
// edit, dragged by the person with change messages to the parent.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/win/CustomControls.h"
#include "host/win/CustomInterface.h"
#include "host/win/LinkedEdit.h"
#include "host/win/WindowObject.h"

namespace {

// A spinner's value can be set by the program through SpinnerInterface, by dragging, or by text
// typed in the linked edit. All three paths store it in SpinnerState, refresh the edit with Show
// and may tell the parent through Notify. Program values are limited only when clamp is on,
// whereas dragged and typed ones are limited regardless. Notify sends synchronously, so the parent
// can destroy the spinner before it returns, and code after it must look the state up again or
// leave the members alone.
class SpinnerInterface;

class SpinnerState : public ControlState {
 public:
  float value = 0.0f;
  float min = -FLT_MAX;
  float max = FLT_MAX;
  bool clamp = false;
  float scale = 0.1f;
  bool autoScale = false;
  bool integer = false;
  bool indeterminate = false;
  bool dragging = false;
  // The edit is a separate window that may go first, so Show tests it before each use.
  HWND edit = nullptr;
  SpinnerInterface* iface = nullptr;

  ~SpinnerState() override;
  void Fill(HWND self, UserAgent::WindowView& view) const override;
  UserAgent::Result Drag(HWND self, float target) override;
  UserAgent::Result Release(HWND self) override;

  float WithinLimits(float v) const {
    // Limits given in reverse order are swapped, as std::clamp requires.
    return std::clamp(v, std::min(min, max), std::max(min, max));
  }
  // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. NaN gives 0. The work is done in double,
  // which holds both int limits exactly, and the clamp comes before the cast because an
  // out-of-range cast is undefined.
  int IntValue() const {
    if (!(value == value)) return 0;
    double rounded = std::floor(static_cast<double>(value) + 0.5);
    return static_cast<int>(std::clamp(rounded, -2147483648.0, 2147483647.0));
  }
  void Show() const {
    if (!IsWindow(edit)) return;
    char text[64];
    if (indeterminate) {
      text[0] = '\0';
    } else if (integer) {
      std::snprintf(text, sizeof text, "%d", IntValue());
    } else if (std::fabs(value) < 1e9f) {
      std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    } else {
      std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    }
    SetWindowTextA(edit, text);
  }
};

void Notify(HWND self, UINT message, BOOL flag);

class SpinnerInterface final : public SharedInterface<ISpinnerControl> {
 public:
  using SharedInterface::SharedInterface;
  // Looked up on every call, because a caller may still hold the interface after the control is
  // gone. Getters then answer zero, false or null, and setters do nothing.
  SpinnerState* State() { return controlGone ? nullptr : StateOf<SpinnerState>(hwnd); }

  float GetFVal() override { return State() ? State()->value : 0.0f; }
  int GetIVal() override { return State() ? State()->IntValue() : 0; }
  void SetAutoScale(BOOL on) override {
    if (State()) State()->autoScale = on != 0;
  }
  void SetScale(float s) override {
    if (State()) State()->scale = s;
  }
  void SetValue(float v, int notify) override {
    DispatchGuard guard;
    SpinnerState* s = State();
    if (!s) return;
    // An integer field keeps the fraction here: 2.6 shows as 3, yet GetFVal still returns 2.6.
    s->value = s->clamp ? s->WithinLimits(v) : v;
    s->indeterminate = false;
    s->Show();
    if (notify) Notify(hwnd, CC_SPINNER_CHANGE, FALSE);
  }
  // Whole numbers beyond 16777216 may be rounded, as a float has 24 bits of precision.
  void SetValue(int v, int notify) override { SetValue(static_cast<float>(v), notify); }
  void SetLimits(int lo, int hi, int limitClamp) override {
    SetLimits(static_cast<float>(lo), static_cast<float>(hi), limitClamp);
  }
  void SetLimits(float lo, float hi, int limitClamp) override {
    DispatchGuard guard;
    SpinnerState* s = State();
    if (!s) return;
    s->min = lo;
    s->max = hi;
    s->clamp = limitClamp != 0;
    // Without clamping the current value stays as it is, but the new limits still bind later drags
    // and typed text. The parent is not notified.
    if (s->clamp) {
      s->value = s->WithinLimits(s->value);
      s->Show();
    }
  }
  void LinkToEdit(HWND editWindow, EditSpinnerType type) override {
    DispatchGuard guard;
    SpinnerState* s = State();
    if (!s) return;
    s->edit = IsWindow(editWindow) ? editWindow : nullptr;
    // Set before Show so that the first text already has the right format. A handle that is not a
    // window unlinks the edit but still sets the type.
    s->integer = type == EDITTYPE_INT;
    if (s->edit) LinkEditToSpinner(s->edit, hwnd);
    s->Show();
  }
  void SetIndeterminate(BOOL on) override {
    DispatchGuard guard;
    if (State()) {
      State()->indeterminate = on != 0;
      State()->Show();
    }
  }
  BOOL IsIndeterminate() override { return State() && State()->indeterminate ? TRUE : FALSE; }
  void Enable(BOOL enable) override {
    DispatchGuard guard;
    SpinnerState* s = State();
    if (!s) return;
    // Copied first because EnableWindow may run code that destroys the spinner, after which s
    // would be invalid.
    HWND linked = s->edit;
    EnableWindow(hwnd, enable);
    EnableWindow(linked, enable);
  }
  BOOL IsEnabled() override { return State() ? IsWindowEnabled(hwnd) : FALSE; }
  HWND GetHwnd() override { return State() ? hwnd : nullptr; }
};

// Defined here, not in the class, because SpinnerInterface is still incomplete there.
SpinnerState::~SpinnerState() { DetachInterface(iface); }

void Notify(HWND self, UINT message, BOOL flag) {
  SpinnerState* s = StateOf<SpinnerState>(self);
  Window* window = FindWindowObject(self);
  if (!s || !window || !window->parent) return;
  ISpinnerControl* spinner = InterfaceOf(s->iface, self);
  // The control id is in the low word and the flag in the high word. A change made by dragging
  // carries TRUE, one made by the program or by typing FALSE.
  SendMessageA(window->parent, message, MAKEWPARAM(static_cast<WORD>(window->id), flag),
               reinterpret_cast<LPARAM>(spinner));
}

void SpinnerState::Fill(HWND, UserAgent::WindowView& view) const {
  view.spinner = UserAgent::SpinnerView{value, min, max, clamp, integer, scale, dragging, edit};
}

// What the person sets is always kept within the limits, and whole for an integer field.
UserAgent::Result SpinnerState::Drag(HWND self, float target) {
  if (!dragging) {
    dragging = true;
    Notify(self, CC_SPINNER_BUTTONDOWN, FALSE);
    // The button-down handler may have destroyed this object, so the handle is checked before any
    // member is used.
    if (!StateOf<SpinnerState>(self)) return Failure("the spinner went away");
  }
  float v = WithinLimits(target);
  // Rounded after limiting: within 0 to 10, a target of 7.5 gives 8.
  value = integer ? std::floor(v + 0.5f) : v;
  indeterminate = false;
  Show();
  Notify(self, CC_SPINNER_CHANGE, TRUE);
  return UserAgent::Result{};
}

UserAgent::Result SpinnerState::Release(HWND self) {
  if (!dragging) return Failure("the spinner is not being dragged");
  // Cleared before notifying, so the parent's handler sees the drag as finished.
  dragging = false;
  Notify(self, CC_SPINNER_BUTTONUP, TRUE);
  return UserAgent::Result{};
}

LRESULT SpinnerProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace

UserAgent::Result SpinnerTakeTypedText(HWND spinner, const std::string& text) {
  SpinnerState* s = StateOf<SpinnerState>(spinner);
  if (!s) return Failure("the linked spinner is gone");
  char* end = nullptr;
  double parsed = std::strtod(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // The whole text must be a finite number, apart from blanks around it: "12.5 " is taken, "12mm"
  // and "inf" are refused. Refusal keeps the old value and sends no message.
  if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(parsed)) {
    s->Show();
    return Failure("not a number: the field shows the spinner's value again");
  }
  // Narrowed to float range first, since converting a double such as 1e300 to float is undefined.
  float v = s->WithinLimits(static_cast<float>(
      std::clamp(parsed, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))));
  s->value = s->integer ? std::floor(v + 0.5f) : v;
  s->indeterminate = false;
  s->Show();
  Notify(spinner, CC_SPINNER_CHANGE, FALSE);
  return UserAgent::Result{};
}

void RegisterSpinnerClass() {
  RegisterBuiltInClass(SPINNERWINDOWCLASS, SpinnerProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<SpinnerState>();
  });
}

ISpinnerControl* GetISpinner(HWND control) {
  SpinnerState* s = StateOf<SpinnerState>(control);
  return s ? Acquire(s->iface, control) : nullptr;
}

void ReleaseISpinner(ISpinnerControl* spinner) {
  // Checked before the cast, so null or an interface no longer live is not touched.
  if (!IsLiveInterface(spinner)) return;
  ReleaseInterface(static_cast<SpinnerInterface*>(spinner));
}
