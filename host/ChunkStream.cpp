// ISave in two passes: a plan that counts every chunk's length, then a stream
// that writes each header with its length ahead of the payload, so a scene of any
// size goes straight to its file without a copy in memory.
#include <cstring>

#include "host/SceneChunks.h"

// Runs the same save twice, first through ChunkPlan to measure and then through ChunkStream to
// write. Both build on ChunkRules, which keeps the stack of open chunks, the byte count and the
// first error. Chunks are matched between the passes by the order in which they begin, so the save
// must make the same calls both times, and EndChunk reports a difference. Output gathers in
// pending until Flush sums it and hands it to the sink, so a last Flush has to come before
// Checksum is read.
ISave::~ISave() = default;

void ChunkRules::Fail(const std::string& what) {
  // Only the first error is kept, since later ones may just follow from it.
  if (error.empty()) error = what;
}

bool ChunkRules::Begin(USHORT id) {
  bool ok = true;
  if (static_cast<int>(open.size()) >= kMaxChunkDepth) {
    Fail("chunk " + ChunkIdText(id) + " is nested more than " + std::to_string(kMaxChunkDepth) + " deep");
    ok = false;
  }
  if (!open.empty()) {
    Open& parent = open.back();
    if (parent.writes > 0) {
      Fail("chunk " + ChunkIdText(parent.id) + " holds both data and chunks");
      ok = false;
    }
    parent.chunks = true;
  }
  // The chunk is pushed even after a failure, so that its matching End still finds it and the
  // stack stays balanced.
  open.push_back({id, begun++, written});
  return ok;
}

bool ChunkRules::End(Open& closed) {
  if (static_cast<int>(open.size()) <= floor) {
    Fail("a chunk was ended that was never begun");
    return false;
  }
  closed = open.back();
  open.pop_back();
  return true;
}

bool ChunkRules::DataAllowed(bool isString) {
  if (static_cast<int>(open.size()) <= floor) {
    Fail("data was written outside a chunk");
    return false;
  }
  Open& c = open.back();
  if (c.chunks) Fail("chunk " + ChunkIdText(c.id) + " holds both data and chunks");
  ++c.writes;
  if (isString) ++c.strings;
  return true;
}

void ChunkPlan::BeginChunk(USHORT id) {
  Begin(id);
  // One entry is added per Begin, in step with the index Begin gives out. Inner chunks end before
  // outer ones, so EndChunk fills entries by index and not in order.
  chunks.emplace_back();
}

void ChunkPlan::EndChunk() {
  Open c{};
  if (!End(c)) return;
  PlannedChunk& planned = chunks[c.index];
  planned.length = written - c.start;
  planned.hasChunks = c.chunks;
  // Only a chunk made of exactly one WriteCString counts as a string; two strings, or a string and
  // other data, make plain data.
  planned.isString = !c.chunks && c.writes == 1 && c.strings == 1;
  if (planned.length > longest) longest = planned.length;
  // The header is counted once its length is known: a long chunk's is longer.
  written += planned.length >= kChunkLongLength ? kChunkLongHeaderSize : kChunkHeaderSize;
}

IOResult ChunkPlan::WriteCString(const char* s) {
  if (!DataAllowed(true)) return IO_ERROR;
  // A null string counts as an empty one and takes one byte for its terminator, as it does in
  // ChunkStream.
  written += std::strlen(s ? s : "") + 1;
  return IO_OK;
}

IOResult ChunkPlan::Write(const void* buf, ULONG nbytes, ULONG* nwrit) {
  if (nwrit) *nwrit = 0;
  if (!DataAllowed(false)) return IO_ERROR;
  if (nbytes > 0 && !buf) {
    Fail("data was written from a null buffer");
    return IO_ERROR;
  }
  written += nbytes;
  if (nwrit) *nwrit = nbytes;
  return IO_OK;
}

bool ChunkStream::Put(const void* data, std::size_t n) {
  if (sinkFailed) return false;
  written += n;
  pending.append(static_cast<const char*>(data), n);
  return pending.size() < kPendingBytes || Flush();
}

bool ChunkStream::Flush() {
  if (sinkFailed) return false;
  crc = SceneChecksumUpdate(crc, pending.data(), pending.size());
  if (!sink.Append(pending.data(), pending.size())) {
    // The failure is remembered, so every later Put and Flush answers false without trying the
    // sink again.
    sinkFailed = true;
    Fail("its bytes could not be written");
    return false;
  }
  pending.clear();
  return true;
}

void ChunkStream::BeginChunk(USHORT id) {
  Begin(id);
  std::size_t index = open.back().index;
  if (index >= plan.Chunks().size()) {
    Fail("chunk " + ChunkIdText(id) + " was not there when the scene was measured");
    return;
  }
  const PlannedChunk& planned = plan.Chunks()[index];
  unsigned char header[kChunkLongHeaderSize];
  Put(header, PutChunkHeader(header, id, planned.length, planned.hasChunks, planned.isString, true));
  // Begin noted the start before the header was put. Moving it past the header makes written -
  // start the payload alone, which is what the plan measured.
  open.back().start = written;
}

void ChunkStream::EndChunk() {
  Open c{};
  if (!End(c) || c.index >= plan.Chunks().size()) return;
  const PlannedChunk& planned = plan.Chunks()[c.index];
  bool isString = !c.chunks && c.writes == 1 && c.strings == 1;
  if (written - c.start != planned.length || c.chunks != planned.hasChunks || isString != planned.isString)
    Fail("chunk " + ChunkIdText(c.id) + " came out otherwise than when the scene was measured");
}

IOResult ChunkStream::WriteCString(const char* s) {
  if (!DataAllowed(true)) return IO_ERROR;
  const char* text = s ? s : "";
  return Put(text, std::strlen(text) + 1) ? IO_OK : IO_ERROR;
}

IOResult ChunkStream::Write(const void* buf, ULONG nbytes, ULONG* nwrit) {
  if (nwrit) *nwrit = 0;
  if (!DataAllowed(false)) return IO_ERROR;
  if (nbytes > 0 && !buf) {
    Fail("data was written from a null buffer");
    return IO_ERROR;
  }
  if (nbytes > 0 && !Put(buf, nbytes)) return IO_ERROR;
  if (nwrit) *nwrit = nbytes;
  return IO_OK;
}

DWORD ChunkStream::Checksum() const { return crc ^ 0xFFFFFFFFu; }
