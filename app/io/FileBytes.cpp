// A file's bytes made in place in the file, or in memory where it cannot be.
#include "app/io/FileBytes.h"

#include <string_view>

FileBytes::FileBytes(const std::string& path, std::size_t size, FileBytesWay way) : file(path) {
  if (way == FileBytesWay::kInPlace) bytes = file.Map(size);
  if (!bytes && !file.Failed()) {
    memory.resize(size);
    bytes = memory.data();
  }
}

bool FileBytes::Commit(std::string& error) {
  if (!memory.empty() && !file.Append(std::string_view(memory.data(), memory.size()))) {
    error = file.Error();
    return false;
  }
  return file.Commit(error);
}
