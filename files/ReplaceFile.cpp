// Whole-file writes through a temporary file in the same folder, renamed into place.
#include "files/ReplaceFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Tries fresh names beside path; "x" opens only a file that does not exist yet, so
// another file of that name is never written over.
std::FILE* CreateTemporary(const std::string& path, std::string& name) {
  for (int n = 0; n < 100; ++n) {
    name = path + ".tmp" + std::to_string(n);
    if (std::FILE* f = std::fopen(name.c_str(), "wbx")) return f;
  }
  return nullptr;
}

}  // namespace

int ReplaceFile(const std::string& path, const std::string& contents) {
  if (path.empty()) return 0;
  std::error_code error;
  if (fs::is_directory(path, error)) return 0;
  std::string temporary;
  std::FILE* f = CreateTemporary(path, temporary);
  if (!f) return 0;
  bool written = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  written = std::fflush(f) == 0 && written;
  written = std::fclose(f) == 0 && written;
  if (written) {
    // The new file keeps the permissions of the one it replaces.
    fs::file_status old = fs::status(path, error);
    if (!error && fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
    fs::rename(temporary, path, error);
    if (!error) return 1;
  }
  fs::remove(temporary, error);
  return 0;
}
