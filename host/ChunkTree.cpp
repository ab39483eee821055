// The check of a chunk tree before anything is built from it, and the checksum
// that covers a scene file's chunks.
#include <array>
#include <cstdio>

#include "host/SceneChunks.h"

// Splits a byte range into sibling chunks, checks a chunk with everything nested in it, and
// computes a checksum over a range. SplitChunks looks only at headers; CheckChunkTree checks one
// chunk's flags and string ending, then splits its content and calls itself on each inner chunk.
// The first failure stops the walk, and its message comes back through error.
std::string ChunkIdText(USHORT id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", static_cast<unsigned>(id));
  return buf;
}

namespace {

std::string Where(const ChunkSpan& c) { return "chunk " + ChunkIdText(c.id) + " at byte " + std::to_string(c.at); }

}  // namespace

// Appends to out, so spans found before a failure stay there. A null parent means the top level;
// parent is used only in messages.
bool SplitChunks(const std::string& bytes, std::size_t begin, std::size_t end, const ChunkSpan* parent,
                 std::vector<ChunkSpan>& out, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string inParent = parent ? " in " + Where(*parent) : "";
  // Only chooses the wording: overrunning a range that ends with the file suggests missing bytes,
  // while overrunning an inner range means the lengths disagree.
  bool atFileEnd = end == bytes.size();
  std::size_t pos = begin;
  while (pos < end) {
    if (end - pos < kChunkHeaderSize) {
      error = (atFileEnd ? "scene file is truncated in a chunk header at byte " : "scene file has a cut chunk header at byte ") +
              std::to_string(pos) + inParent;
      return false;
    }
    ChunkSpan c;
    c.id = static_cast<USHORT>(p[pos] | p[pos + 1] << 8);
    DWORD word = static_cast<DWORD>(p[pos + 2]) | static_cast<DWORD>(p[pos + 3]) << 8 |
                 static_cast<DWORD>(p[pos + 4]) << 16 | static_cast<DWORD>(p[pos + 5]) << 24;
    c.at = pos;
    c.begin = pos + kChunkHeaderSize;
    std::size_t length = word & kChunkLengthMask;
    c.hasChunks = (word & kChunkHasChunks) != 0;
    c.isString = (word & kChunkIsString) != 0;
    if (length > end - c.begin) {
      if (atFileEnd)
        error = "scene file is truncated in " + Where(c);
      else
        error = "scene file " + Where(c) + " runs past the end of " + (parent ? Where(*parent) : "the file");
      return false;
    }
    c.end = c.begin + length;
    out.push_back(c);
    // Even an empty chunk moves pos on by a header, so the loop ends.
    pos = c.end;
  }
  return true;
}

bool CheckChunkTree(const std::string& bytes, const ChunkSpan& chunk, int depth, std::string& error) {
  // Tested before anything else so that hostile or damaged nesting cannot deepen the recursion
  // without limit.
  if (depth > kMaxChunkDepth) {
    error = "scene file nests chunks more than " + std::to_string(kMaxChunkDepth) + " deep at byte " +
            std::to_string(chunk.at);
    return false;
  }
  if (chunk.hasChunks && chunk.isString) {
    error = "scene file " + Where(chunk) + " is marked as both chunks and a string";
    return false;
  }
  // The empty case comes first, so that end - 1 is a byte of this chunk's own content.
  if (chunk.isString && (chunk.end == chunk.begin || bytes[chunk.end - 1] != '\0')) {
    error = "scene file string in " + Where(chunk) + " is not terminated";
    return false;
  }
  if (!chunk.hasChunks) return true;
  std::vector<ChunkSpan> inner;
  if (!SplitChunks(bytes, chunk.begin, chunk.end, &chunk, inner, error)) return false;
  for (const ChunkSpan& c : inner)
    if (!CheckChunkTree(bytes, c, depth + 1, error)) return false;
  return true;
}

// The common reflected CRC-32 over [begin, end): the text "123456789" gives 0xCBF43926, and an
// empty range gives 0.
DWORD SceneChecksum(const std::string& bytes, std::size_t begin, std::size_t end) {
  // Built once, on the first call; entry i is the effect of shifting byte value i through eight
  // steps.
  static const std::array<DWORD, 256> table = [] {
    std::array<DWORD, 256> t{};
    for (DWORD i = 0; i < 256; ++i) {
      DWORD c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  DWORD crc = 0xFFFFFFFFu;
  for (std::size_t i = begin; i < end; ++i)
    crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}
