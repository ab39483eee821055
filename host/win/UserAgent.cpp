// The user agent's actions and the finding of windows.
#include "host/win/UserAgent.h"

#include <algorithm>
#include <deque>

#include "host/win/WindowObject.h"

namespace {

// Carries out a person's actions on windows by passing them to each control's state object, and
// searches the window tree for handles. Actions on a control go through Act, which tests that it
// can be reached, and RunAction, which counts nesting in a shared depth. Only an action begun at
// depth zero gets the gesture handler around it and the idle handler after it, so an action built
// from several others still counts as one.
int actionDepth = 0;

std::function<void()>& IdleHandler() {
  static std::function<void()> handler;
  return handler;
}

UserAgent::GestureHandler& Gestures() {
  static UserAgent::GestureHandler handler;
  return handler;
}

}  // namespace

UserAgent::Result RunAction(HWND control, const std::function<UserAgent::Result()>& action) {
  // The destructor lowers the count even when an action throws; a count left raised would make
  // later actions look nested and silence both handlers.
  struct Depth {
    Depth() { ++actionDepth; }
    ~Depth() { --actionDepth; }
  };
  auto run = [&] {
    Depth depth;
    return action();
  };
  // Read before run raises the depth. The idle handler is called with the depth back at zero, so
  // an action started inside it is outermost again and calls the handler again.
  bool outermost = actionDepth == 0;
  // The gesture handler has to call run itself, or the action does not happen; what it returns
  // becomes the result.
  UserAgent::Result result = outermost && Gestures() ? Gestures()(control, run) : run();
  if (outermost && IdleHandler()) IdleHandler()();
  return result;
}

namespace UserAgent {

namespace {

// Runs an action on a control the person can reach. A mouse button pressed over a
// window (button, 0 for none) first asks it, and through it its parents, about
// activation.
template <class F>
Result Act(HWND control, UINT button, F action) {
  return RunAction(control, [&] {
    DispatchGuard guard;
    Result reachable = Reachable(control);
    if (!reachable) return reachable;
    if (button) {
      // Climbs to the window that has no parent, which WM_MOUSEACTIVATE carries as its wParam.
      HWND top = control;
      while (Window* w = FindWindowObject(top)) {
        if (!w->parent) break;
        top = w->parent;
      }
      SendMessageA(control, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                   MAKELPARAM(HTCLIENT, button));
      // Handling the message may have hidden, disabled or destroyed the control, so the earlier
      // answer no longer holds.
      reachable = Reachable(control);
      if (!reachable) return reachable;
    }
    // The window is used without a null test, which relies on Reachable failing for a handle that
    // has no window.
    return action(*FindWindowObject(control)->state);
  });
}

bool IsRadio(HWND control) {
  Window* window = FindWindowObject(control);
  if (!window || window->className != WC_BUTTON) return false;
  // Button types are numbers within the masked bits, not separate flags, so they are compared
  // whole after masking.
  DWORD type = window->style & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

}  // namespace

Result Click(HWND control) {
  return Act(control, WM_LBUTTONDOWN, [&](ControlState& s) { return s.Click(control); });
}

Result RightClick(HWND control) {
  return Act(control, WM_RBUTTONDOWN, [&](ControlState& s) { return s.RightClick(control); });
}

Result PressButton(HWND control) {
  return Act(control, WM_LBUTTONDOWN, [&](ControlState& s) { return s.Press(control); });
}

Result TypeText(HWND edit, const std::string& text) {
  return Act(edit, 0, [&](ControlState& s) { return s.Type(edit, text); });
}

Result Focus(HWND control) {
  return Act(control, 0, [&](ControlState&) {
    MoveFocus(control);
    return Result{};
  });
}

Result SetChecked(HWND control, bool checked) {
  return Act(control, WM_LBUTTONDOWN, [&](ControlState& s) {
    if (!s.Checkable(control)) return Failure("not a check box, radio button or check button");
    // Tested before the radio button rule, so clearing a radio button that is already clear
    // succeeds without a click.
    if (s.Checked(control) == checked) return Result{};
    if (!checked && IsRadio(control))
      return Failure("a radio button is cleared by choosing another of its group");
    // Clicks through the state object directly, as Act has already done the activation for this
    // action.
    return s.Click(control);
  });
}

Result ClickRow(HWND list, int row, RowClick how) {
  return Act(list, WM_LBUTTONDOWN, [&](ControlState& s) { return s.ClickRow(list, row, how); });
}

namespace {

// A click on the first row, then on each other (control-clicks, or plain clicks
// that toggle in a simple multiple-selection list).
Result SelectEachRow(HWND list, const std::vector<int>& rows) {
  // Repeats are dropped and the order kept, so {3, 1, 3} becomes {3, 1}; a second control-click on
  // row 3 would deselect it again.
  std::vector<int> wanted;
  for (int row : rows)
    if (std::find(wanted.begin(), wanted.end(), row) == wanted.end()) wanted.push_back(row);
  if (wanted.empty()) return Failure("no rows given");
  Window* window = FindWindowObject(list);
  if (window && wanted.size() > 1 && !(window->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)))
    return Failure("the list selects one row only");
  bool simple = window && (window->style & LBS_MULTIPLESEL);
  // In a simple list this click may clear a wanted row that was already selected; the pass below
  // puts it right by comparing each row's real state. With rows 1 and 2 selected and {2, 4}
  // wanted, it clears 2, then the pass clears 1 and selects 2 and 4.
  Result result = ClickRow(list, wanted.front(), RowClick::Plain);
  if (simple && result) {
    // A simple multiple-selection list toggles on every click: start from none.
    for (int row = 0; result && row < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
         ++row) {
      bool keep = std::find(wanted.begin(), wanted.end(), row) != wanted.end();
      bool selected = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
      if (keep != selected) result = ClickRow(list, row, RowClick::Plain);
    }
    return result;
  }
  // The plain click has already replaced the old selection, so only the remaining rows are added.
  // A failed click stops the loop and leaves the rows chosen so far selected.
  for (std::size_t i = 1; result && i < wanted.size(); ++i)
    result = ClickRow(list, wanted[i], RowClick::Control);
  return result;
}

}  // namespace

Result SelectRows(HWND list, const std::vector<int>& rows) {
  // The enclosing action makes each ClickRow inside it nested, so the handlers see the whole
  // selection as one gesture.
  return RunAction(list, [&] { return SelectEachRow(list, rows); });
}

Result DoubleClickRow(HWND list, int row) {
  return Act(list, WM_LBUTTONDOWN, [&](ControlState& s) { return s.DoubleClickRow(list, row); });
}

Result DragSpinner(HWND spinner, float value) {
  return Act(spinner, WM_LBUTTONDOWN, [&](ControlState& s) { return s.Drag(spinner, value); });
}

Result ReleaseSpinner(HWND spinner) {
  // No button is given, because letting go of the mouse is not a new press and asks nothing about
  // activation.
  return Act(spinner, 0, [&](ControlState& s) { return s.Release(spinner); });
}

Result PickFlyOff(HWND button, int entry) {
  return Act(button, WM_LBUTTONDOWN, [&](ControlState& s) { return s.PickFlyOff(button, entry); });
}

Result CloseWindow(HWND window) {
  return Act(window, WM_LBUTTONDOWN, [&](ControlState&) {
    if (!(FindWindowObject(window)->style & WS_SYSMENU))
      return Failure("the window has no close box");
    // Success means the message was sent; the window may answer WM_CLOSE by staying open.
    SendMessageA(window, WM_CLOSE, 0, 0);
    return Result{};
  });
}

void SetModalHandler(std::function<void(HWND dialog)> handler) {
  ModalHandler() = std::move(handler);
}

void SetIdleHandler(std::function<void()> handler) { IdleHandler() = std::move(handler); }

void SetGestureHandler(GestureHandler handler) { Gestures() = std::move(handler); }

void Reset() {
  ResetMessageBoxes();
  ResetFileDialogs();
  ModalHandler() = nullptr;
}

std::vector<HWND> TopLevelWindows() { return AllTopLevelWindows(); }

HWND FindWindowByCaption(const std::string& caption) {
  // The queue holds windows whose own text has been compared, so the loop below looks only at
  // their children. Every top-level caption is tried first, so a match there wins over a child of
  // an earlier window.
  std::deque<HWND> queue;
  for (HWND top : AllTopLevelWindows()) {
    Window* window = FindWindowObject(top);
    if (window->text == caption) return top;
    queue.push_back(top);
  }
  while (!queue.empty()) {
    Window* window = FindWindowObject(queue.front());
    queue.pop_front();
    for (HWND child : window->children) {
      if (FindWindowObject(child)->text == caption) return child;
      queue.push_back(child);
    }
  }
  return nullptr;
}

HWND FindControl(HWND window, int id) {
  // The starting window's own id is not compared. When several descendants share an id, the
  // shallowest is returned, and within a level the first in child order.
  std::deque<HWND> queue{window};
  if (!FindWindowObject(window)) return nullptr;
  while (!queue.empty()) {
    Window* w = FindWindowObject(queue.front());
    queue.pop_front();
    for (HWND child : w->children) {
      if (FindWindowObject(child)->id == id) return child;
      queue.push_back(child);
    }
  }
  return nullptr;
}

}  // namespace UserAgent
