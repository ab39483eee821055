// The messages of the file functions: one OK button, caption "Blendcraft".
#pragma once
#include <string>

#include "host/WinTypes.h"

constexpr const char* kErrorOpeningFile = "Error Opening File";
constexpr const char* kErrorReadingFile = "Error Reading File";
constexpr const char* kFileNotRecognised = "File Does not appear to be either Blendcraft or Corvanta";
// The readers stop at kMaxDataFileBytes (files/TextReader.h).
constexpr const char* kFileTooLarge = "File Too Large to Read (more than 16 MB)";

void ShowFileMessage(HWND owner, const char* text);
// A command that could not do its work at all (a file not written, one too large to
// read): the message carries the error icon, by which a host script tells that the
// command failed.
void ShowFileError(HWND owner, const std::string& text);
// "Error Writing File", the path and why it could not be written.
std::string WritingFileError(const std::string& path, const std::string& reason);
