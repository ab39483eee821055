// Whole-file writes through a temporary file in the same folder, renamed into place.
#include "files/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Tries fresh names beside path; "x" opens only a file that does not exist yet, so
// another file of that name is never written over. Only a name in use is tried
// again: any other failure (a folder that is missing or read-only) is the answer.
std::FILE* CreateTemporary(const std::string& path, std::string& name) {
  for (int n = 0; n < 100; ++n) {
    name = path + ".tmp" + std::to_string(n);
    if (std::FILE* f = std::fopen(name.c_str(), "wbx")) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

std::string SystemReason() { return errno ? std::strerror(errno) : "the file could not be written"; }

}  // namespace

int ReplaceFile(const std::string& path, const std::string& contents, std::string& reason) {
  if (path.empty()) {
    reason = "no file name was given";
    return 0;
  }
  std::error_code error;
  if (fs::is_directory(path, error)) {
    reason = "it is a folder";
    return 0;
  }
  std::string temporary;
  errno = 0;
  std::FILE* f = CreateTemporary(path, temporary);
  if (!f) {
    reason = SystemReason();
    return 0;
  }
  errno = 0;
  bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  written = std::fflush(f) == 0 && written;
  if (!written) reason = SystemReason();
  if (std::fclose(f) != 0 && written) {
    written = false;
    reason = SystemReason();
  }
  if (written) {
    // The new file keeps the permissions of the one it replaces.
    fs::file_status old = fs::status(path, error);
    if (!error && fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
    fs::rename(temporary, path, error);
    if (!error) return 1;
    reason = error.message();
  }
  fs::remove(temporary, error);
  return 0;
}
