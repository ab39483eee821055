// ILoad over checked bytes: each level remembers where it stands, and nothing is
// read past the end of the chunk that is open.
#include <cstring>

#include "host/SceneChunks.h"

// Walks a tree of chunks held in memory, using a stack of levels. OpenChunk pushes the payload's
// bounds, the reads advance the position within them, and CloseChunk pops the level and moves its
// parent past the whole chunk, whether or not it was read. A caller can therefore skip chunks it
// does not know and loop until OpenChunk answers IO_END.
ILoad::~ILoad() = default;

IOResult ChunkReader::OpenChunk() {
  Level& level = Current();
  if (!level.hasChunks || level.pos >= level.end) return IO_END;
  if (baseDepth + static_cast<int>(open.size()) >= kMaxChunkDepth) return IO_ERROR;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + level.pos;
  USHORT id = 0;
  std::uint64_t length = 0;
  bool hasChunks = false, isString = false;
  std::size_t header = ReadChunkHeader(p, level.end - level.pos, longLengths, id, length, hasChunks, isString);
  if (header == 0) return IO_ERROR;
  std::size_t begin = level.pos + header;
  // Comparing with the bytes left, not adding length to begin, keeps a huge 64-bit length from
  // wrapping around.
  if (length > level.end - begin) return IO_ERROR;
  open.push_back({id, begin, begin, begin + static_cast<std::size_t>(length), hasChunks, isString});
  return IO_OK;
}

USHORT ChunkReader::CurChunkID() { return open.empty() ? 0 : open.back().id; }

IOResult ChunkReader::ReadCStringChunk(char** buf) {
  if (buf) *buf = nullptr;
  if (open.empty() || !buf) return IO_ERROR;
  Level& c = open.back();
  if (c.hasChunks || c.end == c.begin || data[c.end - 1] != '\0') return IO_ERROR;
  strings.emplace_back(data.data() + c.begin);
  c.pos = c.end;
  *buf = strings.back().data();
  return IO_OK;
}

IOResult ChunkReader::Read(void* buf, ULONG nbytes, ULONG* nread) {
  if (nread) *nread = 0;
  if (open.empty() || open.back().hasChunks) return IO_ERROR;
  Level& c = open.back();
  // A request for 10 bytes with 6 left copies 6, reports 6 in nread and answers IO_ERROR.
  std::size_t k = c.end - c.pos < nbytes ? c.end - c.pos : nbytes;
  if (k > 0 && !buf) return IO_ERROR;
  if (k > 0) std::memcpy(buf, data.data() + c.pos, k);
  c.pos += k;
  if (nread) *nread = static_cast<ULONG>(k);
  return k == nbytes ? IO_OK : IO_ERROR;
}

IOResult ChunkReader::CloseChunk() {
  if (open.empty()) return IO_ERROR;
  std::size_t end = open.back().end;
  open.pop_back();
  Current().pos = end;
  return IO_OK;
}
