// Fuzzes the scene file reader with the module's class and the host program's
// classes registered, so real scenes (nodes, objects, stacks, the modifier's
// blocks and keys) are built from the input. The input's checksum is made to
// match its contents, so mutations reach every object's own loading rather than
// stopping at the checksum. Whatever an input builds is released again through
// the host's holder, so a leak or a double release shows as a failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/scene/AppClasses.h"
#include "app/scene/LoadedRoots.h"
#include "host/SceneChunks.h"
#include "host/SceneIO.h"
#include "plugin/MorphChannelClassDesc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterClassDesc(&morphChannelClassDesc);
  RegisterAppClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t kChecksumAt = 16, kHeaderSize = 20;
  if (size >= kHeaderSize) {
    DWORD sum = SceneChecksum(bytes, kHeaderSize, size);
    for (std::size_t i = 0; i < 4; ++i) bytes[kChecksumAt + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
  }
  std::vector<RefTargetHandle> roots;
  std::string error;
  if (!LoadSceneBytes(bytes, roots, error)) return 0;
  LoadedRoots holder(roots);
  return 0;
}
