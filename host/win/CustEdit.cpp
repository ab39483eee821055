// The host's custom edit ("CustEdit"): a text field read as text or number. It
// tells its parent when the person commits a typed text (WM_CUSTEDIT_ENTER) and
// passes that text to the spinner linked to it. Set by a program it stays silent.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/win/CustomControls.h"
#include "host/win/CustomInterface.h"
#include "host/win/LinkedEdit.h"
#include "host/win/WindowObject.h"

namespace {

// Models an edit field whose text is kept in the window and read as text, int or float through
// ICustEdit. Typed text enters at CustEditState::Type, which sets the window text, hands it to the
// linked spinner and then tells the parent. Text set through the interface goes to the window
// alone. LinkEditToSpinner has to store the spinner before typed text can reach it.
class CustEditInterface;

class CustEditState : public ControlState {
 public:
  // May be null or name a window already destroyed, so Type tests it with IsWindow before use.
  HWND spinner = nullptr;
  CustEditInterface* iface = nullptr;

  ~CustEditState() override;
  UserAgent::Result Type(HWND self, const std::string& text) override {
    MoveFocus(self);
    // Moving the focus can run handlers that destroy the field, and this object with it.
    if (!IsWindow(self)) return Failure("the field went away when focused");
    SetWindowTextA(self, text.c_str());
    UserAgent::Result result;
    // The spinner comes before the parent, so a parent that reads it on WM_CUSTEDIT_ENTER finds
    // the typed value taken. Its answer becomes the result; without a spinner the default result
    // stands.
    if (IsWindow(spinner)) result = SpinnerTakeTypedText(spinner, text);
    Window* window = FindWindowObject(self);
    if (window && window->parent)
      SendMessageA(window->parent, WM_CUSTEDIT_ENTER, static_cast<WPARAM>(window->id),
                   reinterpret_cast<LPARAM>(self));
    return result;
  }
};

std::string TextOf(HWND handle) {
  Window* window = FindWindowObject(handle);
  return window ? window->text : std::string();
}

class CustEditInterface final : public SharedInterface<ICustEdit> {
 public:
  using SharedInterface::SharedInterface;
  bool Alive() { return !controlGone && StateOf<CustEditState>(hwnd); }

  void GetText(char* buffer, int size) override {
    if (buffer && size > 0) buffer[0] = '\0';
    if (Alive()) GetWindowTextA(hwnd, buffer, size);
  }
  void SetText(const char* text) override {
    DispatchGuard guard;
    if (Alive()) SetWindowTextA(hwnd, text);
  }
  void SetText(int value) override {
    // The longest int, -2147483648, takes 11 characters and the ending NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetText(text);
  }
  void SetText(float value, int precision) override {
    // The largest float has 39 digits before the point; a text longer than 63 characters is cut
    // off by snprintf.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", precision < 0 ? 0 : precision,
                  static_cast<double>(value));
    SetText(text);
  }
  int GetInt(BOOL* valid) override {
    std::string text = TextOf(hwnd);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" passes and "12x" fails at the x. Empty text needs its
    // own test, since strtol then stops at the NUL as if all had been read. Where long has 64
    // bits, the bounds refuse 3000000000.
    bool ok = Alive() && !text.empty() && *end == '\0' && value >= -2147483647L - 1 &&
              value <= 2147483647L;
    if (valid) *valid = ok ? TRUE : FALSE;
    return ok ? static_cast<int>(value) : 0;
  }
  float GetFloat(BOOL* valid) override {
    std::string text = TextOf(hwnd);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Tested after narrowing, because 1e39 is finite as a double but too large for a float. The
    // words inf and nan, which strtod accepts, are refused as well.
    bool ok = Alive() && !text.empty() && *end == '\0' && std::isfinite(static_cast<float>(value));
    if (valid) *valid = ok ? TRUE : FALSE;
    return ok ? static_cast<float>(value) : 0.0f;
  }
  void Enable(BOOL enable) override {
    DispatchGuard guard;
    if (Alive()) EnableWindow(hwnd, enable);
  }
  BOOL IsEnabled() override { return Alive() ? IsWindowEnabled(hwnd) : FALSE; }
  HWND GetHwnd() override { return Alive() ? hwnd : nullptr; }
};

// Parts the interface from the state, since a program may hold it longer than the window lives.
CustEditState::~CustEditState() { DetachInterface(iface); }

LRESULT CustEditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace

// Answers false when edit is not a live CustEdit. A null spinner undoes the link.
bool LinkEditToSpinner(HWND edit, HWND spinner) {
  CustEditState* s = StateOf<CustEditState>(edit);
  if (!s) return false;
  s->spinner = spinner;
  return true;
}

void RegisterCustEditClass() {
  RegisterBuiltInClass(CUSTEDITWINDOWCLASS, CustEditProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<CustEditState>();
  });
}

ICustEdit* GetICustEdit(HWND control) {
  CustEditState* s = StateOf<CustEditState>(control);
  return s ? Acquire(s->iface, control) : nullptr;
}

void ReleaseICustEdit(ICustEdit* edit) {
  if (!IsLiveInterface(edit)) return;
  ReleaseInterface(static_cast<CustEditInterface*>(edit));
}
