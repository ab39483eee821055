// The main window, the command panel and its rollups, built on the platform's
// windows and dialogs.
#include "app/ui/CommandPanel.h"

#include <algorithm>
#include "plugin/HostInterface.h"

namespace {

// Builds a main window with a panel along its right edge and keeps the rollups in a vector whose
// order is their order on screen. Adding, deleting, opening or closing a rollup changes the vector
// and then runs Layout, which works out every position again from the top. Callers name a rollup
// by its page, while its frame identifies it until the page exists.
constexpr const char* kMainClass = "BlendcraftMain";
constexpr const char* kPanelClass = "BlendcraftCommandPanel";
constexpr const char* kRollupClass = "BlendcraftRollup";
constexpr int kMainWidth = 1280;
constexpr int kMainHeight = 800;

// The host's own window classes draw nothing and answer as plain windows do.
void RegisterHostClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* name : {kMainClass, kPanelClass, kRollupClass}) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}

}  // namespace

CommandPanel::CommandPanel() {
  RegisterHostClasses();
  mainWnd = CreateWindowExA(0, kMainClass, "Blendcraft", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kMainWidth,
                            kMainHeight, nullptr, nullptr, nullptr, nullptr);
  panelWnd = CreateWindowExA(0, kPanelClass, "Command Panel", WS_CHILD | WS_VISIBLE, kMainWidth - kPanelWidth, 0,
                             kPanelWidth, kMainHeight, mainWnd, nullptr, nullptr, nullptr);
}

CommandPanel::~CommandPanel() {
  // DefWindowProcA destroys a window on WM_CLOSE, so the main window may be gone before this
  // object is.
  if (IsWindow(mainWnd)) DestroyWindow(mainWnd);
}

HWND CommandPanel::AddRollup(HINSTANCE instance, int dialogID, DLGPROC proc, const char* title, LPARAM param,
                             DWORD flags) {
  bool open = (flags & APPENDROLL_CLOSED) == 0;
  HWND frame = CreateWindowExA(0, kRollupClass, title ? title : "", WS_CHILD | WS_VISIBLE, 0, 0, kPanelWidth,
                               kTitleHeight, panelWnd, nullptr, nullptr, nullptr);
  if (!frame) return nullptr;
  // The rollup is listed before its page is made: the page's WM_INITDIALOG
  // may already ask the host about it.
  rollups.push_back({frame, nullptr, title ? title : "", open});
  HWND page = CreateDialogParamA(instance, MAKEINTRESOURCE(dialogID), frame, proc, param);
  // Searched for again by frame, because code run by the page's WM_INITDIALOG may have changed the
  // vector, and an iterator taken earlier could be stale.
  auto it = std::find_if(rollups.begin(), rollups.end(), [&](const Rollup& r) { return r.frame == frame; });
  if (!page) {
    if (it != rollups.end()) rollups.erase(it);
    DestroyWindow(frame);
    Layout();
    return nullptr;
  }
  if (it != rollups.end()) it->page = page;
  Layout();
  return page;
}

bool CommandPanel::DeleteRollup(HWND page) {
  // Testing page first keeps a null argument from matching a rollup whose page is still being
  // made.
  auto it = std::find_if(rollups.begin(), rollups.end(), [&](const Rollup& r) { return page && r.page == page; });
  if (it == rollups.end()) return false;
  HWND frame = it->frame;
  // The entry goes before its window, so a handler that runs during the destruction no longer
  // finds it. The frame is copied first because erase ends the iterator's life.
  rollups.erase(it);
  DestroyWindow(frame);
  Layout();
  return true;
}

bool CommandPanel::SetRollupOpen(HWND page, bool open) {
  auto it = std::find_if(rollups.begin(), rollups.end(), [&](const Rollup& r) { return page && r.page == page; });
  if (it == rollups.end()) return false;
  it->open = open;
  Layout();
  return true;
}

void CommandPanel::Layout() {
  int y = 0;
  for (const Rollup& r : rollups) {
    int pageHeight = 0;
    RECT rect{};
    if (r.page && GetWindowRect(r.page, &rect)) pageHeight = static_cast<int>(rect.bottom - rect.top);
    // An open rollup with a page 100 pixels high takes 116, a closed one 16, and the next frame
    // starts right below.
    int height = kTitleHeight + (r.open ? pageHeight : 0);
    MoveWindow(r.frame, 0, y, kPanelWidth, height, TRUE);
    if (r.page) {
      // SWP_NOSIZE makes the zero width and height ignored, so the page keeps the size that later
      // layouts measure.
      SetWindowPos(r.page, nullptr, 0, kTitleHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(r.page, r.open ? SW_SHOW : SW_HIDE);
    }
    y += height;
  }
}
