// The host's custom button ("CustButton"): push or check type, pictures from an
// image list for four states, a tooltip, optional button-down and right-click codes,
// and a fly-off of entries of which one is current.
#include <algorithm>

#include "host/win/CustomControls.h"
#include "host/win/CustomInterface.h"
#include "host/win/WindowObject.h"

namespace {

// Models a button that a program drives through ICustButton and a user agent through the
// ControlState methods. CustButtonState belongs to the window and holds all settings;
// CustButtonInterface finds it by window handle at each call, so calls made after the control has
// gone do nothing or give empty answers. A user's action changes the state and then notifies the
// parent. That handler may destroy the window, so Click looks the state up again before it goes
// on.
class CustButtonInterface;

class CustButtonState : public ControlState {
 public:
  CustButType type = CBT_PUSH;
  bool checked = false;
  bool pressed = false;
  // Held by handle only: nothing here destroys the list, so its owner must keep it alive while the
  // button shows it.
  HIMAGELIST images = nullptr;
  // In the order enabled out, enabled in, disabled out, disabled in, as SetImage fills them; each
  // stays -1 until then.
  FlyOffData states{-1, -1, -1, -1};
  int width = 0, height = 0;
  bool tooltipOn = false;
  std::string tooltip;
  bool rightClickNotify = false;
  bool buttonDownNotify = false;
  std::vector<FlyOffData> flyOff;
  // Must be a valid index whenever flyOff has entries, because ShownImage uses it unchecked.
  // PickFlyOff, SetFlyOff and SetCurFlyOff keep it so; with no entries it is 0 after SetFlyOff.
  int flyOffCurrent = 0;
  int flyOffTimeOut = 0;
  int flyOffDirection = 0;
  int flyOffColumns = 0;
  CustButtonInterface* iface = nullptr;

  ~CustButtonState() override;
  // A fly-off's current entry takes the place of the button's own pictures. A checked but disabled
  // button without a fly-off shows iInDis; held down or checked makes no difference to the
  // picture.
  int ShownImage(HWND self) const {
    const FlyOffData& d = flyOff.empty() ? states : flyOff[static_cast<std::size_t>(flyOffCurrent)];
    bool in = checked || pressed;
    if (IsWindowEnabled(self)) return in ? d.iInEn : d.iOutEn;
    return in ? d.iInDis : d.iOutDis;
  }
  void Fill(HWND self, UserAgent::WindowView& view) const override {
    view.checkable = type == CBT_CHECK;
    view.checked = checked;
    UserAgent::ButtonView b;
    b.checkType = type == CBT_CHECK;
    b.checked = checked;
    b.images = images;
    // These four come from SetImage even when a fly-off is in use; shownImage below gives the
    // picture in view.
    b.outEnabled = states.iOutEn;
    b.inEnabled = states.iInEn;
    b.outDisabled = states.iOutDis;
    b.inDisabled = states.iInDis;
    b.imageWidth = width;
    b.imageHeight = height;
    b.shownImage = ShownImage(self);
    b.tooltipOn = tooltipOn;
    b.tooltip = tooltip;
    b.rightClickNotify = rightClickNotify;
    b.buttonDownNotify = buttonDownNotify;
    b.flyOffCount = static_cast<int>(flyOff.size());
    b.flyOffCurrent = flyOffCurrent;
    b.flyOffTimeOut = flyOffTimeOut;
    b.flyOffDirection = flyOffDirection;
    b.flyOffColumns = flyOffColumns;
    view.button = b;
  }
  bool Checkable(HWND) const override { return type == CBT_CHECK; }
  bool Checked(HWND) const override { return checked; }

  // A press reports BN_BUTTONDOWN when asked for; the release BN_BUTTONUP when
  // asked for, then a check button toggles and the parent hears BN_CLICKED.
  UserAgent::Result Press(HWND self) override {
    if (pressed) return Failure("the button is already held down");
    // Set before the notice, so a parent that looks at the button while handling it sees it held
    // down. It stays set until Click releases it.
    pressed = true;
    if (buttonDownNotify) NotifyParent(self, BN_BUTTONDOWN);
    return UserAgent::Result{};
  }
  UserAgent::Result Click(HWND self) override {
    // A click may follow a separate Press or stand alone; alone, it makes the press itself so that
    // the parent hears the same series of notices.
    if (!pressed) {
      Press(self);
      // The parent may have destroyed the window and this object with it. The test goes through
      // the handle, and no member may be touched if it fails.
      if (!StateOf<CustButtonState>(self)) return UserAgent::Result{};
    }
    pressed = false;
    if (buttonDownNotify) {
      NotifyParent(self, BN_BUTTONUP);
      if (!StateOf<CustButtonState>(self)) return UserAgent::Result{};
    }
    // Toggled before BN_CLICKED, so a handler that calls IsChecked gets the new value.
    if (type == CBT_CHECK) checked = !checked;
    NotifyParent(self, BN_CLICKED);
    return UserAgent::Result{};
  }
  UserAgent::Result RightClick(HWND self) override {
    if (rightClickNotify) NotifyParent(self, BN_RIGHTCLICK);
    return UserAgent::Result{};
  }
  UserAgent::Result PickFlyOff(HWND self, int entry) override {
    if (flyOff.empty()) return Failure("the button has no fly-off");
    if (entry < 0 || entry >= static_cast<int>(flyOff.size()))
      return Failure("no fly-off entry " + std::to_string(entry));
    flyOffCurrent = entry;
    NotifyParent(self, BN_FLYOFF);
    return UserAgent::Result{};
  }
};

class CustButtonInterface final : public SharedInterface<ICustButton> {
 public:
  using SharedInterface::SharedInterface;
  // Null once the control has gone. The other methods go through this before they reach the window
  // or its state.
  CustButtonState* State() { return controlGone ? nullptr : StateOf<CustButtonState>(hwnd); }

  void SetType(CustButType t) override {
    if (State()) State()->type = t;
  }
  void SetCheck(BOOL on) override {
    if (State()) State()->checked = on != 0;
  }
  BOOL IsChecked() override { return State() && State()->checked ? TRUE : FALSE; }
  void SetImage(HIMAGELIST list, int outEn, int inEn, int outDis, int inDis, int w,
                int h) override {
    CustButtonState* s = State();
    if (!s) return;
    s->images = list;
    s->states = FlyOffData{outEn, inEn, outDis, inDis};
    s->width = w;
    s->height = h;
  }
  void SetTooltip(BOOL on, const char* text) override {
    CustButtonState* s = State();
    if (!s) return;
    s->tooltipOn = on != 0;
    // Null text keeps the old tooltip, so SetTooltip(FALSE, nullptr) turns it off without losing
    // the words.
    if (text) s->tooltip = text;
  }
  void SetRightClickNotify(BOOL on) override {
    if (State()) State()->rightClickNotify = on != 0;
  }
  void SetButtonDownNotify(BOOL on) override {
    if (State()) State()->buttonDownNotify = on != 0;
  }
  void SetFlyOff(int count, const FlyOffData* data, int timeOut, int init, int dir,
                 int columns) override {
    CustButtonState* s = State();
    if (!s) return;
    s->flyOff.clear();
    // The entries are copied, so the caller's array need not outlive the call. A count of 0 or
    // null data removes the fly-off.
    if (count > 0 && data) s->flyOff.assign(data, data + count);
    s->flyOffTimeOut = timeOut;
    s->flyOffDirection = dir;
    s->flyOffColumns = columns;
    // With three entries an init of 7 becomes 2 and -1 becomes 0. The empty case is split off
    // because clamp is undefined when its upper bound, here -1, is below its lower.
    s->flyOffCurrent =
        s->flyOff.empty() ? 0 : std::clamp(init, 0, static_cast<int>(s->flyOff.size()) - 1);
  }
  void SetCurFlyOff(int entry, BOOL notify) override {
    DispatchGuard guard;
    CustButtonState* s = State();
    if (!s || entry < 0 || entry >= static_cast<int>(s->flyOff.size())) return;
    s->flyOffCurrent = entry;
    // Only this path can be silent; a pick by the user agent through PickFlyOff notifies each
    // time.
    if (notify) NotifyParent(hwnd, BN_FLYOFF);
  }
  int GetCurFlyOff() override { return State() ? State()->flyOffCurrent : 0; }
  void Enable(BOOL enable) override {
    DispatchGuard guard;
    if (State()) EnableWindow(hwnd, enable);
  }
  BOOL IsEnabled() override { return State() ? IsWindowEnabled(hwnd) : FALSE; }
  void SetText(const char* text) override {
    DispatchGuard guard;
    if (State()) SetWindowTextA(hwnd, text);
  }
  void GetText(char* buffer, int size) override {
    // Emptied first, so the caller gets an empty string rather than old contents when the control
    // has gone.
    if (buffer && size > 0) buffer[0] = '\0';
    if (State()) GetWindowTextA(hwnd, buffer, size);
  }
  HWND GetHwnd() override { return State() ? hwnd : nullptr; }
};

// Defined below CustButtonInterface, where that type is complete. A program may still hold the
// interface when the window's state is destroyed, so the two are parted here.
CustButtonState::~CustButtonState() { DetachInterface(iface); }

LRESULT CustButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace

void RegisterCustButtonClass() {
  RegisterBuiltInClass(
      CUSTBUTTONWINDOWCLASS, CustButtonProc,
      []() -> std::unique_ptr<ControlState> { return std::make_unique<CustButtonState>(); });
}

ICustButton* GetICustButton(HWND control) {
  CustButtonState* s = StateOf<CustButtonState>(control);
  // The state's own iface is passed in, so the interface is tied to this control and its
  // destructor can detach it.
  return s ? Acquire(s->iface, control) : nullptr;
}

void ReleaseICustButton(ICustButton* button) {
  // Tested before the cast, so a pointer that is not a live interface is ignored.
  if (!IsLiveInterface(button)) return;
  ReleaseInterface(static_cast<CustButtonInterface*>(button));
}
