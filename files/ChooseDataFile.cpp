// The file chooser over the host's open and save file dialogs.
#include "files/ChooseDataFile.h"

#include "host/win/CommDlg.h"
#include "host/win/FilterList.h"
#include "host/win/WinUser.h"
#include "plugin/PanelState.h"
#include "plugin/HostInterface.h"

namespace {

// The host's folder for animation data files.
constexpr int kAnimationDirectory = 3;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

// One name for both modes, never cleared: each chooser proposes the last path chosen.
char dataFileNameBuffer[256] = "";

}  // namespace

int ChooseDataFile(CStr& destination, int saveMode) {
  HWND owner = GetActiveWindow();
  FilterList filter;
  filter.Append("Blendcraft *.bc");
  filter.Append("*.bc");
  if (!saveMode) {
    filter.Append("Corvanta/Alias files *.rec");
    filter.Append("*.rec");
  }
  filter.Append("All files *.*");
  filter.Append("*.*");

  OPENFILENAMEA request{};
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400A_WIN32;
  request.hwndOwner = owner;
  request.hInstance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongA(owner, GWL_HINSTANCE)) : nullptr;
  request.lpstrFilter = filter;
  request.nFilterIndex = 1;
  request.lpstrFile = dataFileNameBuffer;
  request.nMaxFile = sizeof dataFileNameBuffer;
  request.lpstrInitialDir = hostInterface ? hostInterface->HostDirectory(kAnimationDirectory) : nullptr;
  request.lpstrTitle = "Save/Load Blendcraft Data";
  request.Flags = saveMode ? kSaveFlags : kOpenFlags;
  request.lpstrDefExt = "bc";

  BOOL chosen = saveMode ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
  if (!chosen) return 0;
  dataFileNameBuffer[sizeof dataFileNameBuffer - 1] = '\0';
  destination = dataFileNameBuffer;
  return 1;
}
