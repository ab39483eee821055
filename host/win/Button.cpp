// The BUTTON class: push buttons, check boxes, radio buttons (auto radio buttons
// grouped by WS_GROUP) and group boxes.
#include "host/win/WindowObject.h"

namespace {

// Keeps the check mark of a button and turns clicks into notices to its parent. The type is read
// from the window style at each use, so a changed style takes effect at once. A user agent's click
// comes in through ButtonState::Click, which also moves the focus, and BM_CLICK through
// ButtonProc; both end in Clicked. BM_SETCHECK changes the mark without a notice, which is how a
// radio button clears its peers quietly.
DWORD ButtonType(HWND handle) {
  Window* window = FindWindowObject(handle);
  return window ? (window->style & BS_TYPEMASK) : BS_PUSHBUTTON;
}

bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

class ButtonState : public ControlState {
 public:
  UINT check = BST_UNCHECKED;

  void Fill(HWND self, UserAgent::WindowView& view) const override {
    view.checkable = Checkable(self);
    // The indeterminate state counts as not checked here and in Checked.
    view.checked = check == BST_CHECKED;
  }
  UserAgent::Result Click(HWND self) override;
  bool Checkable(HWND self) const override { return IsCheckType(ButtonType(self)); }
  bool Checked(HWND) const override { return check == BST_CHECKED; }
};

// The other radio buttons of self's group: the siblings from the nearest WS_GROUP
// at or before self up to the next WS_GROUP.
std::vector<HWND> GroupPeers(HWND self) {
  std::vector<HWND> peers;
  Window* window = FindWindowObject(self);
  Window* parent = window ? FindWindowObject(window->parent) : nullptr;
  if (!parent) return peers;
  const std::vector<HWND>& siblings = parent->children;
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != self) ++at;
  if (at == siblings.size()) return peers;
  std::size_t first = at;
  // Starts at self, so a button that itself has WS_GROUP opens its own group. For siblings A
  // (group), B, C (group) and self B, first becomes 0, A is the only candidate and C ends the
  // scan.
  while (first > 0) {
    Window* w = FindWindowObject(siblings[first]);
    if (w && (w->style & WS_GROUP)) break;
    --first;
  }
  for (std::size_t i = first; i < siblings.size(); ++i) {
    Window* w = FindWindowObject(siblings[i]);
    if (!w) continue;
    if (i > first && (w->style & WS_GROUP)) break;
    // The low style bits mean other things in other window classes, so the state's type is tested
    // before they are read as a button type.
    if (siblings[i] != self && dynamic_cast<ButtonState*>(w->state.get()) &&
        IsRadioType(w->style & BS_TYPEMASK))
      peers.push_back(siblings[i]);
  }
  return peers;
}

// What a mouse click does: the automatic types change their state, then the parent
// hears BN_CLICKED. Group boxes take no clicks.
void Clicked(HWND self) {
  ButtonState* state = StateOf<ButtonState>(self);
  if (!state) return;
  switch (ButtonType(self)) {
    case BS_GROUPBOX:
      return;
    case BS_AUTOCHECKBOX:
      state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      // Steps from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
      state->check = (state->check + 1) % 3;
      break;
    case BS_AUTORADIOBUTTON:
      state->check = BST_CHECKED;
      for (HWND peer : GroupPeers(self)) SendMessageA(peer, BM_SETCHECK, BST_UNCHECKED, 0);
      break;
    default:
      break;
  }
  // Comes last because the parent's handler may destroy the button; state is not touched
  // afterwards.
  NotifyParent(self, BN_CLICKED);
}

UserAgent::Result ButtonState::Click(HWND self) {
  // Moving the focus can run other code, so Clicked looks the state up afresh and does nothing if
  // it has gone.
  if (ButtonType(self) != BS_GROUPBOX) MoveFocus(self);
  Clicked(self);
  return UserAgent::Result{};
}

LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* state = StateOf<ButtonState>(handle);
  if (!state) return 0;
  switch (message) {
    case BM_GETCHECK:
      return IsCheckType(ButtonType(handle)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
      // Values other than the three known states are stored as unchecked, which keeps the cycle in
      // Clicked within 0 to 2.
      if (IsCheckType(ButtonType(handle)))
        state->check = wParam == BST_CHECKED || wParam == BST_INDETERMINATE
                           ? static_cast<UINT>(wParam)
                           : BST_UNCHECKED;
      return 0;
    case BM_GETSTATE:
      return state->check;
    case BM_CLICK:
      if (IsWindowEnabled(handle)) Clicked(handle);
      return 0;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

}  // namespace

void RegisterButtonClass() {
  RegisterBuiltInClass(WC_BUTTON, ButtonProc, []() -> std::unique_ptr<ControlState> {
    return std::make_unique<ButtonState>();
  });
}
