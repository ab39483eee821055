// ISave over a byte string: chunk headers are written as placeholders and their
// length words filled in when the chunk ends.
#include <cstring>

#include "host/SceneChunks.h"

// Builds nested chunks by appending to one string. BeginChunk notes where the header starts and
// leaves its length zero, the write methods add content, and EndChunk fills in the length and
// flags. Fail keeps just the first message, and some failures let writing go on, so the result
// codes alone do not show that the output is good.
ISave::~ISave() = default;

namespace {

// Skips the two id bytes, then stores the low byte first: 0x12C becomes 2C 01 00 00.
void PutLengthWord(std::string& out, std::size_t at, DWORD word) {
  for (int k = 0; k < 4; ++k) out[at + 2 + static_cast<std::size_t>(k)] = static_cast<char>(word >> (8 * k));
}

}  // namespace

void ChunkWriter::Fail(const std::string& what) {
  if (error.empty()) error = what;
}

void ChunkWriter::BeginChunk(USHORT id) {
  // The chunk is still pushed after this failure, so the matching EndChunk pops the right one.
  if (static_cast<int>(open.size()) >= kMaxChunkDepth) {
    Fail("chunk " + ChunkIdText(id) + " is nested more than " + std::to_string(kMaxChunkDepth) + " deep");
  }
  if (!open.empty()) {
    Open& parent = open.back();
    if (parent.writes > 0) Fail("chunk " + ChunkIdText(parent.id) + " holds both data and chunks");
    parent.chunks = true;
  }
  open.push_back({id, out.size()});
  char header[kChunkHeaderSize] = {static_cast<char>(id & 0xFF), static_cast<char>(id >> 8), 0, 0, 0, 0};
  out.append(header, kChunkHeaderSize);
}

void ChunkWriter::EndChunk() {
  if (static_cast<int>(open.size()) <= floor) {
    Fail("a chunk was ended that was never begun");
    return;
  }
  Open c = open.back();
  open.pop_back();
  // Excludes the chunk's own header but counts inner ones: one inner chunk with 4 data bytes makes
  // kChunkHeaderSize + 4.
  std::size_t length = out.size() - c.header - kChunkHeaderSize;
  if (length > kChunkLengthMask) {
    Fail("chunk " + ChunkIdText(c.id) + " is longer than a chunk may be");
    return;
  }
  DWORD word = static_cast<DWORD>(length);
  if (c.chunks) word |= kChunkHasChunks;
  // Only a single WriteCString with nothing beside it earns the string mark; a second write makes
  // the chunk plain data.
  if (!c.chunks && c.writes == 1 && c.strings == 1) word |= kChunkIsString;
  PutLengthWord(out, c.header, word);
}

bool ChunkWriter::DataAllowed() {
  if (static_cast<int>(open.size()) <= floor) {
    Fail("data was written outside a chunk");
    return false;
  }
  Open& c = open.back();
  if (c.chunks) Fail("chunk " + ChunkIdText(c.id) + " holds both data and chunks");
  ++c.writes;
  return true;
}

IOResult ChunkWriter::WriteCString(const char* s) {
  if (!DataAllowed()) return IO_ERROR;
  ++open.back().strings;
  const char* text = s ? s : "";
  // The extra byte is the terminator that ReadCStringChunk and CheckChunkTree insist on; null text
  // is written as that byte alone.
  out.append(text, std::strlen(text) + 1);
  return IO_OK;
}

IOResult ChunkWriter::Write(const void* buf, ULONG nbytes, ULONG* nwrit) {
  if (nwrit) *nwrit = 0;
  if (!DataAllowed()) return IO_ERROR;
  if (nbytes > 0 && !buf) {
    Fail("data was written from a null buffer");
    return IO_ERROR;
  }
  out.append(static_cast<const char*>(buf), nbytes);
  if (nwrit) *nwrit = nbytes;
  return IO_OK;
}
