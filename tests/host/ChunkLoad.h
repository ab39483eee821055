// Chunks handed straight to an object's Load, as the scene loader would, and
// 32-bit words laid out as they are stored in chunks.
#pragma once
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "host/SceneIO.h"

// Plays back a list of in-memory chunks as a load stream. OpenChunk steps to the next chunk and
// rewinds the read position, so CurChunkID and Read need a successful OpenChunk before them.
// CloseChunk has nothing to do, since the next OpenChunk drops whatever was left unread.
class ChunkLoad : public ILoad {
 public:
  struct Chunk {
    USHORT id;
    std::string bytes;
  };
  explicit ChunkLoad(std::vector<Chunk> c) : chunks(std::move(c)) {}
  IOResult OpenChunk() override {
    if (next >= chunks.size()) return IO_END;
    open = next++;
    pos = 0;
    return IO_OK;
  }
  USHORT CurChunkID() override { return chunks[open].id; }
  IOResult ReadCStringChunk(char**) override { return IO_ERROR; }
  IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override {
    const std::string& b = chunks[open].bytes;
    // A request past the end copies what is left and fails: 4 bytes asked of a 2-byte chunk gives
    // nread 2 and IO_ERROR.
    ULONG n = static_cast<ULONG>(std::min<std::size_t>(nbytes, b.size() - pos));
    std::memcpy(buf, b.data() + pos, n);
    pos += n;
    if (nread) *nread = n;
    return n == nbytes ? IO_OK : IO_ERROR;
  }
  IOResult CloseChunk() override { return IO_OK; }

 private:
  std::vector<Chunk> chunks;
  std::size_t next = 0;
  std::size_t open = 0;
  std::size_t pos = 0;
};

// Lowest byte first, whatever the host's byte order: 0x2110 becomes the bytes 10 21 00 00.
inline std::string Words(std::initializer_list<DWORD> words) {
  std::string out;
  for (DWORD w : words)
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((w >> (8 * b)) & 0xFF));
  return out;
}
