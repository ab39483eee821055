// Message boxes of the file functions.
#include "files/FileMessages.h"

#include "host/win/WinUser.h"

void ShowFileMessage(HWND owner, const char* text) { MessageBoxA(owner, text, "Blendcraft", MB_OK); }
