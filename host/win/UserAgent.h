// The user agent: the one way a test, a job script or a browser acts as the person
// at the screen and observes what that person would see. Every action on a control
// that is hidden or disabled (itself or through a parent) fails with a reason, as a
// person cannot reach it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/HostApi.h"
#include "host/WinTypes.h"
#include "host/win/WinUser.h"

namespace UserAgent {

struct Result {
  bool ok = true;
  std::string reason;  // why the action could not be done; empty on success
  explicit operator bool() const { return ok; }
};

// Actions on controls.
HOSTAPI Result Click(HWND control);
HOSTAPI Result RightClick(HWND control);
// Presses a custom button's left mouse button without releasing it.
HOSTAPI Result PressButton(HWND control);
// Focuses the edit and replaces its text; a custom edit then commits it as Enter does.
HOSTAPI Result TypeText(HWND edit, const std::string& text);
HOSTAPI Result Focus(HWND control);
// Clicks a check box, radio button or check-type custom button if its state differs.
HOSTAPI Result SetChecked(HWND control, bool checked);
enum class RowClick { Plain, Control, Shift };
HOSTAPI Result ClickRow(HWND list, int row, RowClick how = RowClick::Plain);
// Selects exactly these rows: a click on the first, control-clicks on the others.
HOSTAPI Result SelectRows(HWND list, const std::vector<int>& rows);
HOSTAPI Result DoubleClickRow(HWND list, int row);
// Drags a spinner to value (kept within its limits), then releases it.
HOSTAPI Result DragSpinner(HWND spinner, float value);
HOSTAPI Result ReleaseSpinner(HWND spinner);
// Opens a custom button's fly-off and picks entry.
HOSTAPI Result PickFlyOff(HWND button, int entry);
// The close box of a window's caption; needs a system menu.
HOSTAPI Result CloseWindow(HWND window);

// What a host script or macro does: it reaches a control's command without the mouse,
// so these two bypass visibility and enablement on purpose (hidden buttons included).
// InvokeCommand sends WM_COMMAND with the control's id and code to its parent;
// InvokeContextMenu sends WM_CONTEXTMENU with the control as wParam to its parent.
// Both fail only for a window that does not exist or has no parent.
HOSTAPI Result InvokeCommand(HWND control, int code = BN_CLICKED);
HOSTAPI Result InvokeContextMenu(HWND control);

// Answers for what comes next. Each message box takes the oldest queued answer (else
// the default button); each file dialog the oldest queued path or cancel (else cancel).
HOSTAPI void QueueMessageBoxAnswer(int answer);
HOSTAPI void QueueFilePath(const std::string& path);
HOSTAPI void QueueFileCancel();
// Called with each path a file dialog is about to return, in its final form (its
// folder and default extension added): a reason refuses the path, as the dialog
// refuses a missing file, and empty lets it through. Whoever plays the person
// keeps its paths where it must with this. Null for none; Reset keeps it.
HOSTAPI void SetFilePathCheck(std::function<std::string(const std::string& path)> check);
// Called with each modal dialog once its WM_INITDIALOG has left it open.
HOSTAPI void SetModalHandler(std::function<void(HWND dialog)> handler);
// Called each time an action above has been handled (the outermost one, when
// actions nest), as the host's message loop goes idle after the person's input:
// the host draws there what the action changed. Null for none; Reset keeps it.
HOSTAPI void SetIdleHandler(std::function<void()> handler);
// Runs each outermost action (run) on its control, as the host sees one gesture
// of the person, before the idle handler; it answers what run answers. Null for
// none; Reset keeps it.
using GestureHandler = std::function<Result(HWND control, const std::function<Result()>& run)>;
HOSTAPI void SetGestureHandler(GestureHandler handler);
// Clears the queues, the modal handler and the logs.
HOSTAPI void Reset();

// Finding windows.
HOSTAPI std::vector<HWND> TopLevelWindows();
// The first top-level window, or failing that the first window anywhere, with this text.
HOSTAPI HWND FindWindowByCaption(const std::string& caption);
// A descendant of window with this id, searched breadth first.
HOSTAPI HWND FindControl(HWND window, int id);

// Observation.
struct ListRow {
  std::string text;
  bool selected = false;
  LPARAM data = 0;
};
struct SpinnerView {
  float value = 0;
  float min = 0;
  float max = 0;
  bool clamp = false;
  bool integer = false;
  float scale = 0;
  bool dragging = false;
  HWND edit = nullptr;
};
struct ButtonView {
  bool checkType = false;
  bool checked = false;
  HIMAGELIST images = nullptr;
  int outEnabled = -1, inEnabled = -1, outDisabled = -1, inDisabled = -1;
  int imageWidth = 0, imageHeight = 0;
  int shownImage = -1;  // the index drawn now, from state, enabled and fly-off entry
  bool tooltipOn = false;
  std::string tooltip;
  bool rightClickNotify = false;
  bool buttonDownNotify = false;
  int flyOffCount = 0;
  int flyOffCurrent = 0;
  int flyOffTimeOut = 0;
  int flyOffDirection = 0;
  int flyOffColumns = 0;
};
struct ProgressView {
  int min = 0, max = 0, position = 0, step = 0;
  int stepMessages = 0;  // PBM_STEPIT received
  int messages = 0;      // progress messages received in all
};
struct WindowView {
  HWND handle = nullptr;
  std::string className;
  int id = 0;
  std::string text;
  DWORD style = 0;
  bool visible = false;  // shown, with every parent shown
  bool enabled = false;  // enabled, with every parent enabled
  bool focused = false;
  bool checkable = false;
  bool checked = false;
  RECT rect{};  // in screen pixels
  std::vector<ListRow> rows;
  int caret = -1;
  int bitmapId = -1;  // a static bitmap's resource id
  std::optional<SpinnerView> spinner;
  std::optional<ButtonView> button;
  std::optional<ProgressView> progress;
  std::vector<WindowView> children;
};
HOSTAPI std::optional<WindowView> Snapshot(HWND window);
// A readable indented listing of the tree, one window a line.
HOSTAPI std::string Describe(HWND window);

struct MessageBoxShown {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};
HOSTAPI const std::vector<MessageBoxShown>& MessageBoxes();

struct FileDialogRequest {
  bool save = false;
  HWND owner = nullptr;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  DWORD filterIndex = 0;
  DWORD flags = 0;
  std::string initialDir;
  std::string defaultExt;
  std::string proposedName;         // the file buffer's text on entry
  bool answered = false;            // a path came back to the caller
  std::string path;                 // the path returned, default extension included
  bool overwriteConfirmed = false;  // the person agreed to replace an existing file
  std::string refusal;              // why the last path tried was not accepted, or empty
};
HOSTAPI const std::vector<FileDialogRequest>& FileDialogRequests();

}  // namespace UserAgent
