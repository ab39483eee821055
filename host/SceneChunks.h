// The chunk layer of scene files: how chunks sit in the bytes, a writer (ISave)
// and a reader (ILoad) over them, and the check of a whole chunk tree.
//
// A chunk is a 16-bit id, a 32-bit length word and the payload. The length word
// holds the payload's length in its low 30 bits; bit 31 marks a chunk made of
// chunks, bit 30 a chunk holding one zero-terminated string. A chunk holds either
// raw data or chunks, never both.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "host/SceneIO.h"

constexpr std::size_t kChunkHeaderSize = 6;
constexpr DWORD kChunkHasChunks = 0x80000000u;
constexpr DWORD kChunkIsString = 0x40000000u;
constexpr DWORD kChunkLengthMask = 0x3FFFFFFFu;
// Deepest nesting of chunks that a file may have, the scene's own included.
constexpr int kMaxChunkDepth = 64;

// One chunk found in the bytes: its id, where its header starts, its payload.
struct ChunkSpan {
  USHORT id = 0;
  std::size_t at = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool hasChunks = false;
  bool isString = false;
};

// Splits bytes [begin, end) into the chunks that lie there one after another.
// parent names the enclosing chunk in messages (null at the top of the file).
// Answers false with a message when a header or a payload runs past end.
bool SplitChunks(const std::string& bytes, std::size_t begin, std::size_t end, const ChunkSpan* parent,
                 std::vector<ChunkSpan>& out, std::string& error);

// Checks a chunk and everything inside it: lengths within their parents, strings
// terminated, nesting no deeper than kMaxChunkDepth. depth is the chunk's own.
bool CheckChunkTree(const std::string& bytes, const ChunkSpan& chunk, int depth, std::string& error);

// ISave over a byte string. Misuse (data beside chunks, data outside any chunk
// below the floor, unbalanced ends, too deep or too long) is remembered as the
// first error; the bytes are then not to be used.
class ChunkWriter : public ISave {
 public:
  explicit ChunkWriter(std::string& bytes) : out(bytes) {}
  void BeginChunk(USHORT id) override;
  void EndChunk() override;
  IOResult WriteCString(const char* s) override;
  IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override;
  // From here on, data must go into chunks opened deeper than the current level,
  // and chunks below it may not be ended; the scene uses it around an object's
  // Save.
  void SetFloor() { floor = static_cast<int>(open.size()); }
  void ClearFloor() { floor = 0; }
  int Depth() const { return static_cast<int>(open.size()); }
  const std::string& Error() const { return error; }

 private:
  struct Open {
    USHORT id;
    std::size_t header;
    bool chunks = false;
    int writes = 0;
    int strings = 0;
  };
  void Fail(const std::string& what);
  bool DataAllowed();
  std::string& out;
  std::vector<Open> open;
  int floor = 0;
  std::string error;
};

// ILoad over the chunks in bytes [begin, end), which hold chunks only. Every read
// is checked against the open chunk, so a damaged payload gives IO_ERROR, never a
// read outside the bytes. Strings handed out live as long as the reader.
class ChunkReader : public ILoad {
 public:
  ChunkReader(const std::string& bytes, std::size_t begin, std::size_t end, int depth)
      : data(bytes), top{0, begin, begin, end, true, false}, baseDepth(depth) {}
  IOResult OpenChunk() override;
  USHORT CurChunkID() override;
  IOResult ReadCStringChunk(char** buf) override;
  IOResult Read(void* buf, ULONG nbytes, ULONG* nread) override;
  IOResult CloseChunk() override;

 private:
  struct Level {
    USHORT id;
    std::size_t pos;
    std::size_t begin;
    std::size_t end;
    bool hasChunks;
    bool isString;
  };
  Level& Current() { return open.empty() ? top : open.back(); }
  const std::string& data;
  Level top;
  std::vector<Level> open;
  int baseDepth;
  std::deque<std::string> strings;
};

// A chunk id as messages show it, e.g. "0x0110".
std::string ChunkIdText(USHORT id);

// CRC-32 (the zip polynomial) of bytes [begin, end).
DWORD SceneChecksum(const std::string& bytes, std::size_t begin, std::size_t end);
