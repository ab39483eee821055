// Whole-file reads and writes; a write becomes visible only when complete.
#include "app/io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string SizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// A new temporary file in path's folder, opened for writing. Its name is made of
// the process id and a count of this process's writes, and it is created only
// if no file has the name, so no two writers ever share one.
int OpenTemporary(const std::string& path, std::string& temp) {
  static std::atomic<unsigned long> count{0};
  fs::path folder = fs::path(path).parent_path();
  for (;;) {
    std::string name = ".blendcraft-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".part";
    temp = (folder / name).string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

bool WriteAll(int fd, std::string_view content) {
  const char* at = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::string& content, std::string& error) {
  return WriteFileWhole(path, std::vector<std::string_view>{content}, error);
}

bool WriteFileWhole(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error) {
  std::string temp;
  int fd = OpenTemporary(path, temp);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = true;
  for (std::string_view piece : pieces) written = written && WriteAll(fd, piece);
  int writeErrno = errno;
  bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    std::remove(temp.c_str());
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool ReadFileWhole(const std::string& path, std::string& content, std::string& error, std::size_t limit) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "cannot read " + path + ": it is a folder";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string too = "cannot read " + path + ": it is larger than " + SizeText(limit) +
                    ", the most the program reads from one file";
  // A regular file says its size; a device or a pipe is read up to the limit.
  std::string all;
  struct stat st {};
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
    if (static_cast<unsigned long long>(st.st_size) > limit) {
      std::fclose(f);
      error = too;
      return false;
    }
    all.reserve(static_cast<std::size_t>(st.st_size));
  }
  char buf[65536];
  std::size_t n = 0;
  while (all.size() <= limit && (n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  bool failed = std::ferror(f) != 0;
  int readErrno = errno;
  std::fclose(f);
  if (failed) {
    error = "cannot read " + path + ": " + std::strerror(readErrno);
    return false;
  }
  if (all.size() > limit) {
    error = too;
    return false;
  }
  content = std::move(all);
  return true;
}
