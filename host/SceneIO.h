// Scene files: nested chunks with 16-bit ids (ISave, ILoad) and the host's own
// saving and loading of a graph of reference targets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Where a scene file's bytes go as they are made: appended in order, and a few
// header bytes written over once every byte after them is known.
class HOSTAPI SceneSink {
 public:
  virtual ~SceneSink();
  // Each answers false when the bytes could not be written.
  virtual bool Append(const char* data, std::size_t n) = 0;
  virtual bool Overwrite(std::uint64_t at, const char* data, std::size_t n) = 0;
};

// Where a scene file's bytes come from: a known size, read from the start in order.
class HOSTAPI SceneSource {
 public:
  virtual ~SceneSource();
  virtual std::uint64_t Size() const = 0;
  // Reads the next n bytes (never past Size); false with error set when they
  // could not be read.
  virtual bool Read(char* data, std::size_t n, std::string& error) = 0;
};

// Bytes in memory as a source.
class HOSTAPI SceneBytesSource : public SceneSource {
 public:
  explicit SceneBytesSource(const std::string& bytes) : bytes(bytes) {}
  std::uint64_t Size() const override { return bytes.size(); }
  bool Read(char* data, std::size_t n, std::string& error) override;

 private:
  const std::string& bytes;
  std::size_t pos = 0;
};

// A file as a source. A regular file is read as loading goes, so only one object's
// bytes are held at a time, whatever its size; anything else (a device, a pipe) is
// read whole first and refused past kMaxStreamedSceneBytes.
class HOSTAPI SceneFileSource : public SceneSource {
 public:
  SceneFileSource() = default;
  SceneFileSource(const SceneFileSource&) = delete;
  SceneFileSource& operator=(const SceneFileSource&) = delete;
  ~SceneFileSource() override;
  // Opens path; error names it and says why when it cannot be read.
  bool Open(const std::string& path, std::string& error);
  std::uint64_t Size() const override { return size; }
  bool Read(char* data, std::size_t n, std::string& error) override;

 private:
  std::FILE* file = nullptr;
  std::string path;
  std::uint64_t size = 0;
  std::string held;  // what a device or a pipe gave
  std::size_t heldPos = 0;
  bool isHeld = false;
};

// The most read from a scene file that is no regular file: 512 MiB.
constexpr std::size_t kMaxStreamedSceneBytes = std::size_t{512} << 20;

// Writes every target reachable from roots through references: each object's class,
// its own chunks (Save) and its references by index. Every object's Save runs
// twice: once to measure, then to write, each chunk's length ahead of its payload,
// so the bytes go to the sink as they are made. Whatever stops a scene from being
// saved (an unregistered class, a Save that breaks the chunk rules) is found while
// measuring, before anything is written. A scene whose chunks all fit the first
// layout is written in it, so older readers open it; a larger one (a chunk of a
// gigabyte or more, or a file of 4 GiB or more) in the long layout. Answers false
// with a message in error.
HOSTAPI bool SaveScene(SceneSink& sink, const std::vector<RefTargetHandle>& roots, std::string& error);
// Reads a scene written by SaveScene, from the start in one pass, holding one
// object's bytes at a time: the header, lengths, strings, indices, references that
// form no cycle and the checksum are all checked; every object is created through
// the class registry with the loading flag and its own Load reads its own chunks
// (so a block knows its layout before its slots are filled); last the references
// are restored slot by slot with ReplaceReference, releasing what a constructor
// referenced and the file does not. Nothing is recorded for undo. On success roots
// holds the root objects in order; on failure every object made is deleted, roots
// is untouched and error says what is wrong.
HOSTAPI bool LoadScene(SceneSource& source, std::vector<RefTargetHandle>& roots, std::string& error);

// The same to and from a file: saving writes a temporary file beside path and
// renames it into place, so a failure never leaves a half-written file; messages
// name the path.
HOSTAPI bool SaveSceneFile(const std::string& path, const std::vector<RefTargetHandle>& roots,
                           std::string& error);
HOSTAPI bool LoadSceneFile(const std::string& path, std::vector<RefTargetHandle>& roots, std::string& error);
// The same on bytes in memory, for tests and fuzzing.
HOSTAPI bool SaveSceneBytes(std::string& bytes, const std::vector<RefTargetHandle>& roots, std::string& error);
HOSTAPI bool LoadSceneBytes(const std::string& bytes, std::vector<RefTargetHandle>& roots, std::string& error);
