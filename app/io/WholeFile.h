// Reading and writing whole files. A write goes to a temporary file beside the
// target, which is renamed over it only once everything is written.
#pragma once
#include <string>

// Writes content to path; on failure no file is left at path (nor a temporary
// one) and error says why, naming the file.
bool WriteFileWhole(const std::string& path, const std::string& content, std::string& error);

// Reads the whole file at path into content; error names the file on failure.
bool ReadFileWhole(const std::string& path, std::string& content, std::string& error);
