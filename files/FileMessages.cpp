// Message boxes of the file functions.
#include "files/FileMessages.h"

#include "host/win/WinUser.h"

// Shows the file commands' modal message boxes, which return once the user closes them, and builds
// the failed-write text.
void ShowFileMessage(HWND owner, const char* text) { MessageBoxA(owner, text, "Blendcraft", MB_OK); }

void ShowFileError(HWND owner, const std::string& text) {
  MessageBoxA(owner, text.c_str(), "Blendcraft", MB_OK | MB_ICONERROR);
}

// Path "a.bc" with reason "disk full" gives "Error Writing File a.bc: disk full".
std::string WritingFileError(const std::string& path, const std::string& reason) {
  return "Error Writing File " + path + ": " + reason;
}
