// Chunk headers, the check of a chunk tree before anything is built from it, and
// the checksum that covers a scene file's chunks.
#include <array>
#include <cstdio>

#include "host/SceneChunks.h"

// Reads and writes chunk headers, checks chunk trees and computes the CRC-32 of a scene. A header
// is a two-byte id and a four-byte word holding the length and two flags, both little-endian, with
// eight more bytes for a long length. SplitChunks cuts a range into sibling chunks, and
// CheckChunkTree calls it again on each payload that holds chunks. The first problem found stops
// the check and leaves a message giving its byte position, counted from layout.base.
std::string ChunkIdText(USHORT id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", static_cast<unsigned>(id));
  return buf;
}

// Answers the header's size, which is where the payload begins, or 0 when the bytes available
// cannot hold it.
std::size_t ReadChunkHeader(const unsigned char* p, std::size_t available, bool longLengths, USHORT& id,
                            std::uint64_t& length, bool& hasChunks, bool& isString) {
  if (available < kChunkHeaderSize) return 0;
  id = static_cast<USHORT>(p[0] | p[1] << 8);
  DWORD word = static_cast<DWORD>(p[2]) | static_cast<DWORD>(p[3]) << 8 | static_cast<DWORD>(p[4]) << 16 |
               static_cast<DWORD>(p[5]) << 24;
  hasChunks = (word & kChunkHasChunks) != 0;
  isString = (word & kChunkIsString) != 0;
  length = word & kChunkLengthMask;
  // With longLengths, a length field equal to kChunkLongLength is a marker that the true length
  // follows in eight bytes. Without it, the same value is an ordinary length.
  if (!longLengths || length != kChunkLongLength) return kChunkHeaderSize;
  if (available < kChunkLongHeaderSize) return 0;
  length = 0;
  for (int k = 7; k >= 0; --k) length = length << 8 | p[kChunkHeaderSize + static_cast<std::size_t>(k)];
  return kChunkLongHeaderSize;
}

std::size_t PutChunkHeader(unsigned char* p, USHORT id, std::uint64_t length, bool hasChunks, bool isString,
                           bool longLengths) {
  // A length of exactly kChunkLongLength must take the long form too, or a reader would mistake it
  // for the marker.
  bool isLong = longLengths && length >= kChunkLongLength;
  DWORD word = isLong ? kChunkLongLength : static_cast<DWORD>(length);
  if (hasChunks) word |= kChunkHasChunks;
  if (isString) word |= kChunkIsString;
  p[0] = static_cast<unsigned char>(id & 0xFF);
  p[1] = static_cast<unsigned char>(id >> 8);
  for (int k = 0; k < 4; ++k) p[2 + k] = static_cast<unsigned char>(word >> (8 * k));
  if (!isLong) return kChunkHeaderSize;
  for (int k = 0; k < 8; ++k) p[kChunkHeaderSize + static_cast<std::size_t>(k)] = static_cast<unsigned char>(length >> (8 * k));
  return kChunkLongHeaderSize;
}

namespace {

std::string Where(const ChunkSpan& c, const ChunkLayout& layout) {
  return "chunk " + ChunkIdText(c.id) + " at byte " + std::to_string(layout.base + c.at);
}

}  // namespace

bool SplitChunks(std::string_view bytes, std::size_t begin, std::size_t end, const ChunkSpan* parent,
                 bool atFileEnd, const ChunkLayout& layout, std::vector<ChunkSpan>& out, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string inParent = parent ? " in " + Where(*parent, layout) : "";
  std::size_t pos = begin;
  // Siblings lie back to back, so each chunk's end is the next one's start. An empty range gives
  // no chunks and succeeds.
  while (pos < end) {
    ChunkSpan c;
    std::uint64_t length = 0;
    std::size_t header = ReadChunkHeader(p + pos, end - pos, layout.longLengths, c.id, length, c.hasChunks, c.isString);
    if (header == 0) {
      error = (atFileEnd ? "scene file is truncated in a chunk header at byte " : "scene file has a cut chunk header at byte ") +
              std::to_string(layout.base + pos) + inParent;
      return false;
    }
    c.at = pos;
    c.begin = pos + header;
    if (length > end - c.begin) {
      if (atFileEnd)
        error = "scene file is truncated in " + Where(c, layout);
      else
        error = "scene file " + Where(c, layout) + " runs past the end of " + (parent ? Where(*parent, layout) : "the file");
      return false;
    }
    c.end = c.begin + static_cast<std::size_t>(length);
    out.push_back(c);
    pos = c.end;
  }
  return true;
}

bool CheckChunkTree(std::string_view bytes, const ChunkSpan& chunk, int depth, const ChunkLayout& layout,
                    std::string& error) {
  // Tested before going any deeper, so the file's nesting cannot drive the recursion past
  // kMaxChunkDepth.
  if (depth > kMaxChunkDepth) {
    error = "scene file nests chunks more than " + std::to_string(kMaxChunkDepth) + " deep at byte " +
            std::to_string(layout.base + chunk.at);
    return false;
  }
  if (chunk.hasChunks && chunk.isString) {
    error = "scene file " + Where(chunk, layout) + " is marked as both chunks and a string";
    return false;
  }
  // The test for an empty payload comes first, as there is then no last byte to look at.
  if (chunk.isString && (chunk.end == chunk.begin || bytes[chunk.end - 1] != '\0')) {
    error = "scene file string in " + Where(chunk, layout) + " is not terminated";
    return false;
  }
  if (!chunk.hasChunks) return true;
  std::vector<ChunkSpan> inner;
  if (!SplitChunks(bytes, chunk.begin, chunk.end, &chunk, false, layout, inner, error)) return false;
  for (const ChunkSpan& c : inner)
    if (!CheckChunkTree(bytes, c, depth + 1, layout, error)) return false;
  return true;
}

// Takes and answers the running value without the final inversion, so data can be summed in
// pieces: 3 bytes and then 5 give the same result as all 8 at once.
DWORD SceneChecksumUpdate(DWORD crc, const void* data, std::size_t n) {
  // Eight bytes a step through eight tables (each the one before advanced by a
  // byte), so a scene of gigabytes is summed at memory speed.
  static const std::array<std::array<DWORD, 256>, 8> table = [] {
    std::array<std::array<DWORD, 256>, 8> t{};
    for (DWORD i = 0; i < 256; ++i) {
      DWORD c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    // Entry i of table s is the effect of byte i followed by s zero bytes. Below, the first of
    // eight bytes has seven after it and so uses table 7, and the last uses table 0.
    for (std::size_t s = 1; s < 8; ++s)
      for (std::size_t i = 0; i < 256; ++i) t[s][i] = t[0][t[s - 1][i] & 0xFF] ^ (t[s - 1][i] >> 8);
    return t;
  }();
  const auto* p = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, p += 8) {
    // The running value is folded into the first four bytes only, because it is 32 bits wide.
    DWORD lo = crc ^ (static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
                      static_cast<DWORD>(p[3]) << 24);
    crc = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^ table[4][lo >> 24] ^
          table[3][p[4]] ^ table[2][p[5]] ^ table[1][p[6]] ^ table[0][p[7]];
  }
  // The last 0 to 7 bytes go one at a time through the first table.
  for (; n > 0; --n, ++p) crc = table[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc;
}

DWORD SceneChecksum(std::string_view bytes, std::size_t begin, std::size_t end) {
  // Starts from all ones and inverts the result, as CRC-32 does; ChunkStream::Checksum applies the
  // same inversion.
  return SceneChecksumUpdate(0xFFFFFFFFu, bytes.data() + begin, end - begin) ^ 0xFFFFFFFFu;
}
