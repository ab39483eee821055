// Reading and writing the chunks of the host program's own objects in scene
// files: one loop over a level's chunks, and chunks holding a string or bytes.
#pragma once
#include <string>
#include "host/SceneIO.h"

// Opens every chunk at this level in turn and hands its id to read while it is
// open; read answers IO_OK, or IO_ERROR to refuse the object.
template <typename Read>
IOResult ReadChunks(ILoad* iload, Read read) {
  IOResult res;
  while ((res = iload->OpenChunk()) == IO_OK) {
    if (read(iload->CurChunkID()) != IO_OK) return IO_ERROR;
    if (iload->CloseChunk() != IO_OK) return IO_ERROR;
  }
  return res == IO_END ? IO_OK : res;
}

inline IOResult ReadStringChunk(ILoad* iload, std::string& text) {
  char* s = nullptr;
  if (iload->ReadCStringChunk(&s) != IO_OK || !s) return IO_ERROR;
  text = s;
  return IO_OK;
}

// Reads exactly size bytes of the open chunk.
inline IOResult ReadBytes(ILoad* iload, void* buf, ULONG size) {
  ULONG read = 0;
  return iload->Read(buf, size, &read) == IO_OK && read == size ? IO_OK : IO_ERROR;
}

inline IOResult WriteStringChunk(ISave* isave, USHORT id, const char* text) {
  isave->BeginChunk(id);
  IOResult res = isave->WriteCString(text);
  isave->EndChunk();
  return res;
}

inline IOResult WriteBytesChunk(ISave* isave, USHORT id, const void* buf, ULONG size) {
  ULONG written = 0;
  isave->BeginChunk(id);
  IOResult res = isave->Write(buf, size, &written);
  isave->EndChunk();
  return res == IO_OK && written == size ? IO_OK : IO_ERROR;
}
