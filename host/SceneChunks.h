// The chunk layer of scene files: how chunks sit in the bytes, the writer that
// streams them (ISave) and the reader over them (ILoad), and the check of a whole
// chunk tree.
//
// A chunk is a 16-bit id, a 32-bit length word and the payload. The length word
// holds the payload's length in its low 30 bits; bit 31 marks a chunk made of
// chunks, bit 30 a chunk holding one zero-terminated string. A chunk holds either
// raw data or chunks, never both. Files of the long layout may hold chunks of a
// gigabyte and more: there, low bits all set (kChunkLongLength) say that the real
// length follows the header as a 64-bit word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host/SceneIO.h"

constexpr std::size_t kChunkHeaderSize = 6;
constexpr std::size_t kChunkLongHeaderSize = kChunkHeaderSize + 8;
constexpr DWORD kChunkHasChunks = 0x80000000u;
constexpr DWORD kChunkIsString = 0x40000000u;
constexpr DWORD kChunkLengthMask = 0x3FFFFFFFu;
constexpr DWORD kChunkLongLength = kChunkLengthMask;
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

// How the chunks of a piece of a file are read: longLengths says whether the
// file's layout has long chunks; base is where the piece starts in the file, so
// that messages give file offsets.
struct ChunkLayout {
  bool longLengths = false;
  std::size_t base = 0;
};

// Splits bytes [begin, end) into the chunks that lie there one after another.
// parent names the enclosing chunk in messages (null at the top of the file);
// atFileEnd says that end is the end of the file, so a cut chunk is a truncated
// file. Answers false with a message when a header or a payload runs past end.
bool SplitChunks(std::string_view bytes, std::size_t begin, std::size_t end, const ChunkSpan* parent,
                 bool atFileEnd, const ChunkLayout& layout, std::vector<ChunkSpan>& out, std::string& error);

// Checks a chunk and everything inside it: lengths within their parents, strings
// terminated, nesting no deeper than kMaxChunkDepth. depth is the chunk's own.
bool CheckChunkTree(std::string_view bytes, const ChunkSpan& chunk, int depth, const ChunkLayout& layout,
                    std::string& error);

// Reads a chunk header at p (at least kChunkHeaderSize bytes, and 8 more when
// the length is long). Answers the header's size, or 0 when more bytes are
// needed than available.
std::size_t ReadChunkHeader(const unsigned char* p, std::size_t available, bool longLengths, USHORT& id,
                            std::uint64_t& length, bool& hasChunks, bool& isString);

// Writes a chunk header for a payload of length bytes; answers its size.
std::size_t PutChunkHeader(unsigned char* p, USHORT id, std::uint64_t length, bool hasChunks, bool isString,
                           bool longLengths);

// Where an object's Save stands as chunks open and close: the rules of the layout
// (data beside chunks, data outside any chunk below the floor, unbalanced ends,
// too deep) are checked here, and the first misuse is remembered as the error.
// A ChunkPlan first runs over an object's Save to learn every chunk's length; a
// ChunkStream then runs over the same Save and writes, each header whole
// before its payload, so nothing written is ever gone back over.
class ChunkRules : public ISave {
 public:
  // From here on, data must go into chunks opened deeper than the current level,
  // and chunks below it may not be ended; the scene uses it around an object's
  // Save.
  void SetFloor() { floor = static_cast<int>(open.size()); }
  void ClearFloor() { floor = 0; }
  int Depth() const { return static_cast<int>(open.size()); }
  const std::string& Error() const { return error; }
  void Fail(const std::string& what);

 protected:
  struct Open {
    USHORT id;
    std::size_t index;       // the chunk's place in the order chunks were begun
    std::uint64_t start = 0;  // bytes of payload written before it began
    bool chunks = false;
    int writes = 0;
    int strings = 0;
  };
  // Each answers false when the call breaks a rule.
  bool Begin(USHORT id);
  bool End(Open& closed);
  bool DataAllowed(bool isString);
  std::vector<Open> open;
  std::size_t begun = 0;
  std::uint64_t written = 0;  // payload bytes and headers so far

 private:
  int floor = 0;
  std::string error;
};

// One chunk as the plan found it: its payload's length and what it holds.
struct PlannedChunk {
  std::uint64_t length = 0;
  bool hasChunks = false;
  bool isString = false;
};

// The counting pass: lengths of every chunk, in the order they were begun, and the
// bytes the whole would take. Headers are counted as the long layout writes them,
// which is the short layout's as long as no chunk is long.
class ChunkPlan : public ChunkRules {
 public:
  void BeginChunk(USHORT id) override;
  void EndChunk() override;
  IOResult WriteCString(const char* s) override;
  IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override;
  const std::vector<PlannedChunk>& Chunks() const { return chunks; }
  std::uint64_t Bytes() const { return written; }
  // The longest payload of any chunk: above kChunkLengthMask - 1 only the long
  // layout can hold it.
  std::uint64_t Longest() const { return longest; }

 private:
  std::vector<PlannedChunk> chunks;
  std::uint64_t longest = 0;
};

// The writing pass over a plan: headers carry the planned lengths, bytes go to the
// sink as they come, with the running checksum of what was written, and a Save
// that writes other lengths than it planned fails.
class ChunkStream : public ChunkRules {
 public:
  ChunkStream(const ChunkPlan& plan, SceneSink& sink) : plan(plan), sink(sink) {}
  void BeginChunk(USHORT id) override;
  void EndChunk() override;
  IOResult WriteCString(const char* s) override;
  IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) override;
  // Hands what is still held to the sink; the checksum covers what was handed.
  bool Flush();
  DWORD Checksum() const;

 private:
  // Objects save a few bytes a call: they are gathered into writes of this size.
  static constexpr std::size_t kPendingBytes = std::size_t{1} << 20;
  bool Put(const void* data, std::size_t n);
  const ChunkPlan& plan;
  SceneSink& sink;
  std::string pending;
  DWORD crc = 0xFFFFFFFFu;
  bool sinkFailed = false;
};

// ILoad over the chunks in bytes [begin, end), which hold chunks only. Every read
// is checked against the open chunk, so a damaged payload gives IO_ERROR, never a
// read outside the bytes. Strings handed out live as long as the reader.
class ChunkReader : public ILoad {
 public:
  ChunkReader(std::string_view bytes, std::size_t begin, std::size_t end, int depth, bool longLengths)
      : data(bytes), top{0, begin, begin, end, true, false}, baseDepth(depth), longLengths(longLengths) {}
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
  std::string_view data;
  Level top;
  std::vector<Level> open;
  int baseDepth;
  bool longLengths;
  std::deque<std::string> strings;
};

// A chunk id as messages show it, e.g. "0x0110".
std::string ChunkIdText(USHORT id);

// CRC-32 (the zip polynomial): SceneChecksumUpdate carries a running value over
// pieces (start it at 0xFFFFFFFF, finish with a final xor of 0xFFFFFFFF).
DWORD SceneChecksumUpdate(DWORD crc, const void* data, std::size_t n);
// The CRC-32 of bytes [begin, end), whole.
DWORD SceneChecksum(std::string_view bytes, std::size_t begin, std::size_t end);
