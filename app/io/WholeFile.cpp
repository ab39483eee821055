// Whole-file reads and writes; a write becomes visible only when complete.
#include "app/io/WholeFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "app/io/LargeArray.h"
#include "host/ParallelFor.h"

namespace fs = std::filesystem;

namespace {

std::string SizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Temporary names start with the target's name, cut to leave room for the rest
// within a file name's 255 bytes.
constexpr std::size_t kTargetNameInPart = 200;
const std::string kPartMark = ".blendcraft-";

std::string PartPrefix(const fs::path& target) {
  return "." + target.filename().string().substr(0, kTargetNameInPart) + kPartMark;
}

// A new temporary file in path's folder, opened for writing (and reading, which
// a shared mapping needs). Its name is made of
// the target's name, the process id and a count of this process's writes, and it
// is created only if no file has the name, so no two writers ever share one.
int OpenTemporary(const std::string& path, std::string& temp) {
  static std::atomic<unsigned long> count{0};
  fs::path folder = fs::path(path).parent_path();
  for (;;) {
    std::string name = PartPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".part";
    temp = (folder / name).string();
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// The system's calls end a name at its first zero byte: the file they reached
// would not be the one named.
constexpr const char* kZeroByte = "the name holds a zero byte";
bool HoldsZeroByte(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace

PartFile::PartFile(std::string path) : path(std::move(path)) {}

PartFile::~PartFile() {
  if (mapped) ::munmap(mapped, mappedSize);
  if (fd >= 0) {
    ::close(fd);
    std::remove(temp.c_str());
  }
}

bool PartFile::Fail(int err) {
  if (why.empty()) why = std::strerror(err);
  return false;
}

bool PartFile::Opened() {
  if (fd >= 0) return true;
  if (!why.empty()) return false;
  if (HoldsZeroByte(path)) {
    why = kZeroByte;
    return false;
  }
  fd = OpenTemporary(path, temp);
  return fd >= 0 || Fail(errno);
}

bool PartFile::Append(std::string_view bytes) {
  if (!Opened()) return false;
  return WriteAll(fd, bytes) || Fail(errno);
}

bool PartFile::Overwrite(std::uint64_t at, std::string_view bytes) {
  if (!Opened()) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(errno);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

char* PartFile::Map(std::size_t size) {
  if (kLargeBlocksFromHeap || size == 0 || mapped || !Opened()) return nullptr;
  int err = 0;
  do err = ::fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0 ? 0 : errno;
  while (err == EINTR);
  // A file system that reserves no blocks ahead is written the plain way.
  if (err == EOPNOTSUPP || err == ENOSYS) return nullptr;
  if (err != 0) {
    Fail(err);
    return nullptr;
  }
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    if (::ftruncate(fd, 0) != 0) Fail(errno);
    return nullptr;
  }
  // Where the file system keeps files in large pages, a fault fills 2 MiB at
  // once rather than 4 KiB.
  ::madvise(at, size, MADV_HUGEPAGE);
  // Threads faulting pages of one file in at scattered places wait on each
  // other: the pages are made present ahead, in runs of 8 MiB over the host's
  // pool. Where the system cannot, the stores fault them in as they come.
  constexpr std::size_t kRun = std::size_t{8} << 20;
  ParallelFor(static_cast<int>((size + kRun - 1) / kRun), 1, [&](int begin, int end) {
    for (auto k = static_cast<std::size_t>(begin); k < static_cast<std::size_t>(end); ++k)
      ::madvise(static_cast<char*>(at) + k * kRun, std::min(kRun, size - k * kRun), MADV_POPULATE_WRITE);
  });
  mapped = static_cast<char*>(at);
  mappedSize = size;
  return mapped;
}

bool PartFile::Commit(std::string& error) {
  bool ok = Opened();
  if (mapped) {
    ::munmap(mapped, mappedSize);
    mapped = nullptr;
  }
  if (ok) {
    int closed = ::close(fd);
    int closeErrno = errno;
    fd = -1;
    if (closed != 0) ok = Fail(closeErrno);
  }
  if (ok) {
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec && why.empty()) why = ec.message();
    ok = !ec;
  }
  if (!ok) {
    if (!temp.empty()) std::remove(temp.c_str());
    error = Error();
  }
  return ok;
}

std::string PartFile::Error() const {
  std::size_t zero = path.find('\0');
  return "cannot write " + (zero == std::string::npos ? path : path.substr(0, zero) + "\\0...") + ": " + why;
}

bool WriteFileWhole(const std::string& path, const std::string& content, std::string& error) {
  return WriteFileWhole(path, std::vector<std::string_view>{content}, error);
}

bool WriteFileWhole(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error) {
  PartFile file(path);
  for (std::string_view piece : pieces)
    if (!file.Append(piece)) {
      error = file.Error();
      return false;
    }
  return file.Commit(error);
}

int RemoveEarlierParts(const std::vector<std::string>& paths) {
  std::map<fs::path, std::set<std::string>> prefixes;
  for (const std::string& p : paths) prefixes[fs::path(p).parent_path()].insert(PartPrefix(p));
  int removed = 0;
  for (const auto& [folder, wanted] : prefixes) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::size_t mark = name.find(kPartMark);
      if (name.size() < 5 || name.compare(name.size() - 5, 5, ".part") != 0 || mark == std::string::npos) continue;
      if (wanted.count(name.substr(0, mark + kPartMark.size())) && fs::remove(it->path(), ec)) ++removed;
    }
  }
  return removed;
}

bool ReadFileWhole(const std::string& path, std::string& content, std::string& error, std::size_t limit) {
  if (HoldsZeroByte(path)) {
    error = "cannot read " + path.substr(0, path.find('\0')) + "\\0...: " + kZeroByte;
    return false;
  }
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
