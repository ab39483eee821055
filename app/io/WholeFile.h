// Reading and writing whole files. A write goes to a temporary file of a unique
// name beside the target, which is renamed over it only once everything is
// written; a read stops at a size limit, so a device, a pipe or a huge file is
// refused rather than read without end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most a whole-file read takes from one file: 512 MiB.
constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;

// A file written in pieces: the bytes go to a temporary file of a unique name in
// path's folder (made at the first byte), which is renamed over path only by
// Commit; a PartFile that is not committed removes its temporary file. Writers
// running at once, in this process or others, each use their own temporary file,
// so the file at path is always one writer's content whole.
class PartFile {
 public:
  explicit PartFile(std::string path);
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile();
  // Each answers false once a write failed; Error() then says why.
  bool Append(std::string_view bytes);
  // Writes over bytes already appended, at offset at.
  bool Overwrite(std::uint64_t at, std::string_view bytes);
  // The file made size bytes long, zero, and mapped for filling in place, so
  // that its bytes need no copy through the system's writes. Its blocks are
  // reserved first: a full disk fails here (Failed()), never at a store into the
  // mapping. nullptr without failing where the file system cannot reserve or
  // map, or size is 0 (and under the address sanitizer, which tells a store
  // past a heap block's end but not past a mapping's): the file is then still
  // empty, for Append. Commit unmaps it; nothing
  // else may write the file once it is mapped.
  char* Map(std::size_t size);
  // Closes the file and renames it over path; on failure nothing is left.
  bool Commit(std::string& error);
  bool Failed() const { return !why.empty(); }
  // "cannot write PATH: why".
  std::string Error() const;

 private:
  bool Opened();
  bool Fail(int err);
  std::string path;
  std::string temp;
  int fd = -1;
  char* mapped = nullptr;
  std::size_t mappedSize = 0;
  std::string why;
};

// Writes content to path; on failure no file is left at path (nor a temporary
// one) and error says why, naming the file. Writers running at once, in this
// process or others, each use their own temporary file, so the file at path is
// always one writer's content whole.
bool WriteFileWhole(const std::string& path, const std::string& content, std::string& error);
// The same for content in pieces, written one after another.
bool WriteFileWhole(const std::string& path, const std::vector<std::string_view>& pieces, std::string& error);

// Removes the temporary files that earlier writers of these paths left behind
// (a process killed outright cannot remove its own), so that a new attempt
// starts clean; answers how many it removed. Only call it where no other writer
// of the same files may still be running.
int RemoveEarlierParts(const std::vector<std::string>& paths);

// Reads the whole file at path into content; error names the file on failure.
// A file of more than limit bytes is refused, having read at most 64 KiB more
// than limit from it.
bool ReadFileWhole(const std::string& path, std::string& content, std::string& error,
                   std::size_t limit = kMaxFileBytes);
