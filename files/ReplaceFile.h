// Writing a whole file so that a failure never leaves part of it where the old
// file was.
#pragma once
#include <string>

// Writes contents byte for byte to a new file in path's folder and renames it over
// path. Returns 1 on success; 0 when any step fails, with path as it was, no
// temporary file left behind and reason saying why, in the system's words.
int ReplaceFile(const std::string& path, const std::string& contents, std::string& reason);
