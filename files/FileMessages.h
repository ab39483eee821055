// The messages of the file functions: one OK button, caption "Blendcraft".
#pragma once
#include "host/WinTypes.h"

constexpr const char* kErrorOpeningFile = "Error Opening File";
constexpr const char* kErrorReadingFile = "Error Reading File";
constexpr const char* kFileNotRecognised = "File Does not appear to be either Blendcraft or Corvanta";

void ShowFileMessage(HWND owner, const char* text);
