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

}  // namespace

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

void CheckSameRead(int fullResult, const std::string& fullKeys, int shortResult, const std::string& shortKeys) {
  if (!fullResult || !shortResult || fullKeys == shortKeys) return;
  std::fprintf(stderr, "the file gave%s\none byte shorter it gave%s\n", fullKeys.c_str(), shortKeys.c_str());
  std::abort();
}
