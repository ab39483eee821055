// The host's main window and its command panel: a column of rollups, each a
// frame with the rollup's title holding a page built from a module's dialog.
#pragma once
#include <string>
#include <vector>
#include "host/win/WinUser.h"

class CommandPanel {
 public:
  // Height of a rollup's title bar, and the panel's width, in pixels.
  static constexpr int kTitleHeight = 16;
  static constexpr int kPanelWidth = 220;

  struct Rollup {
    HWND frame;  // the rollup, titled
    HWND page;   // the dialog inside it, as HostAddRollup answers it
    std::string title;
    bool open;
  };

  // Makes the main window, shown, with the empty panel inside it.
  CommandPanel();
  // Destroys the main window and everything in it.
  ~CommandPanel();
  CommandPanel(const CommandPanel&) = delete;
  CommandPanel& operator=(const CommandPanel&) = delete;

  HWND MainWindow() const { return mainWnd; }
  HWND PanelWindow() const { return panelWnd; }

  // Adds a rollup at the bottom of the panel, its page made from the dialog
  // template dialogID of instance with proc and param (the page receives
  // WM_INITDIALOG before this returns). Answers the page, or null when the
  // template cannot be made.
  HWND AddRollup(HINSTANCE instance, int dialogID, DLGPROC proc, const char* title, LPARAM param, DWORD flags);
  // Removes the rollup of page, destroying it; false when page is none of them.
  bool DeleteRollup(HWND page);
  // Opens or closes the rollup of page, as a click on its title does.
  bool SetRollupOpen(HWND page, bool open);
  const std::vector<Rollup>& Rollups() const { return rollups; }

 private:
  // Stacks the rollups from the top of the panel, closed ones as a title bar.
  void Layout();

  HWND mainWnd = nullptr;
  HWND panelWnd = nullptr;
  std::vector<Rollup> rollups;
};
