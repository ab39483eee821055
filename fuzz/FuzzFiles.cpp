// The fuzzers' modifier and input file.
#include "FuzzFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/Control.h"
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

namespace {

template <class Key>
void DumpKeys(IKeyControl* keys, std::string& out) {
  for (int i = 0; i < keys->GetNumKeys(); ++i) {
    Key k;
    keys->GetKey(i, &k);
    out += " " + std::to_string(k.time) + ":" + std::to_string(k.val) + "/" + std::to_string(k.flags);
  }
}

// The controllers and keys of the three animated values of channels 0 up to count.
std::string KeyDump(MorphChannelMod* mod, int count) {
  std::string out;
  for (int c = 0; c < count; ++c)
    for (int j = 0; j < 3; ++j) {
      Control* ctrl = mod->channelBlock[c]->GetController(j);
      IKeyControl* keys = GetKeyControlInterface(ctrl);
      out += "\n" + std::to_string(c) + "." + std::to_string(j);
      if (!keys) continue;
      Class_ID cls = ctrl->ClassID();
      out += " " + std::to_string(cls.PartA());
      if (cls == BEZIER_FLOAT_CLASS_ID) DumpKeys<IBezFloatKey>(keys, out);
      else if (cls == TCBINTERP_FLOAT_CLASS_ID) DumpKeys<ITCBFloatKey>(keys, out);
      else DumpKeys<ILinFloatKey>(keys, out);
    }
  return out;
}

}  // namespace

void ApplyWholeAndShorter(const std::uint8_t* data, std::size_t size, int count, FuzzApply apply) {
  if (size == 0) return;
  MorphChannelMod* mod = FuzzModifier();
  int whole = apply(mod, data[0], data + 1, size - 1);
  std::string wholeKeys = KeyDump(mod, count);
  if (size < 2) return;
  int shorter = apply(mod, data[0], data + 1, size - 2);
  std::string shorterKeys = KeyDump(mod, count);
  if (!whole || !shorter || wholeKeys == shorterKeys) return;
  std::fprintf(stderr, "the file gave%s\none byte shorter it gave%s\n", wholeKeys.c_str(), shorterKeys.c_str());
  std::abort();
}
