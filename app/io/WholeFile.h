// Reading and writing whole files. A write goes to a temporary file of a unique
// name beside the target, which is renamed over it only once everything is
// written; a read stops at a size limit, so a device, a pipe or a huge file is
// refused rather than read without end.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The most a whole-file read takes from one file: 512 MiB.
constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;

// Writes content to path; on failure no file is left at path (nor a temporary
// one) and error says why, naming the file. Writers running at once, in this
// process or others, each use their own temporary file, so the file at path is
// always one writer's content whole.
bool WriteFileWhole(const std::string& path, const std::string& content, std::string& error);
// The same for content in pieces, written one after another.
bool WriteFileWhole(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error);

// Reads the whole file at path into content; error names the file on failure.
// A file of more than limit bytes is refused, having read at most 64 KiB more
// than limit from it.
bool ReadFileWhole(const std::string& path, std::string& content, std::string& error,
                   std::size_t limit = kMaxFileBytes);
