// Scene files: nested chunks with 16-bit ids (ISave, ILoad) and the host's own
// saving and loading of a graph of reference targets.
#pragma once
#include <string>
#include <vector>
#include "host/HostApi.h"
#include "host/MaxTypes.h"
#include "host/Reference.h"

// An object's Save writes chunks; raw data (Write, WriteCString) goes inside a
// chunk, and a chunk holds either data or chunks, not both.
class HOSTAPI ISave {
 public:
  virtual ~ISave();
  virtual void BeginChunk(USHORT id) = 0;
  virtual void EndChunk() = 0;
  virtual IOResult WriteCString(const char* s) = 0;
  virtual IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit) = 0;
};

class HOSTAPI ILoad {
 public:
  virtual ~ILoad();
  // Opens the next chunk at this level: IO_OK, or IO_END when none is left.
  virtual IOResult OpenChunk() = 0;
  virtual USHORT CurChunkID() = 0;
  // Reads the open chunk as a zero-terminated string; the loader keeps the memory.
  virtual IOResult ReadCStringChunk(char** buf) = 0;
  virtual IOResult Read(void* buf, ULONG nbytes, ULONG* nread) = 0;
  virtual IOResult CloseChunk() = 0;
};

// Writes every target reachable from roots through references: each object's class,
// its own chunks (Save) and its references by index. The file is written to a
// temporary file beside path and renamed into place, so a failure never leaves a
// half-written file. Answers false with a message in error.
HOSTAPI bool SaveSceneFile(const std::string& path, const std::vector<RefTargetHandle>& roots,
                           std::string& error);
// Reads a file written by SaveSceneFile, of at most 512 MB. The whole file is checked
// first (chunk lengths, strings, indices, references that form no cycle, checksum);
// then every object is created through the
// class registry with the loading flag, each object's Load reads its own chunks
// (so a block knows its layout before its slots are filled), and last the
// references are restored slot by slot with ReplaceReference, releasing what a
// constructor referenced and the file does not. Nothing is recorded for undo.
// On success roots holds the root objects in order; on failure every object made
// is deleted, roots is untouched and error says what is wrong.
HOSTAPI bool LoadSceneFile(const std::string& path, std::vector<RefTargetHandle>& roots,
                           std::string& error);
// The same on bytes in memory, for tests and fuzzing.
HOSTAPI bool SaveSceneBytes(std::string& bytes, const std::vector<RefTargetHandle>& roots, std::string& error);
HOSTAPI bool LoadSceneBytes(const std::string& bytes, std::vector<RefTargetHandle>& roots, std::string& error);
