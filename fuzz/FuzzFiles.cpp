// The fuzzers' modifier and input file.
#include "FuzzFiles.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "model/MorphChannelMod.h"

MorphChannelMod* FuzzModifier() {
  static MorphChannelMod* mod = new MorphChannelMod();
  return mod;
}

// In memory when the system offers a memory file system: each input is written once
// and read at once, so a disk would only slow the run.
std::filesystem::path FuzzFolder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

std::string WriteFuzzFile(const std::string& prefix, const std::uint8_t* data, std::size_t size) {
  static const std::string path = (FuzzFolder() / ("blendcraft_fuzz_" + std::to_string(::getpid()))).string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  std::fwrite(prefix.data(), 1, prefix.size(), f);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}
