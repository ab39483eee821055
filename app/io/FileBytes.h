// A whole file of a size known ahead, its bytes made in place: in the file
// itself, mapped, where the file system can reserve and map it, so that the
// bytes need no copy through the system's writes; else in memory, written at
// the end. Either way the file appears at its path whole or not at all, as
// WriteFileWhole's do.
#pragma once
#include <cstddef>
#include <string>

#include "app/io/LargeArray.h"
#include "app/io/WholeFile.h"

// Where a file's bytes are made; the file is the same either way.
enum class FileBytesWay { kInPlace, kInMemory };

class FileBytes {
 public:
  FileBytes(const std::string& path, std::size_t size, FileBytesWay way = FileBytesWay::kInPlace);
  // The size bytes to fill, their content undefined.
  char* Bytes() const { return bytes; }
  // Whether no room could be made (a full disk, a file too large); Error() says why.
  bool Failed() const { return file.Failed(); }
  std::string Error() const { return file.Error(); }
  // Makes the filled bytes the file at path; on failure nothing is left.
  bool Commit(std::string& error);

 private:
  PartFile file;
  LargeArray<char> memory;
  char* bytes = nullptr;
};
