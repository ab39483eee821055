// Fixed-size values inside scene chunks, stored little-endian whatever the
// machine, for objects that save their data with ISave::Write.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include "host/SceneIO.h"

inline IOResult WriteU32(ISave* isave, DWORD v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  ULONG n = 0;
  return isave->Write(b, 4, &n);
}
// Arrays of millions of values go a block of words to each Write or Read.
constexpr std::size_t kWordBlock = 4096;
inline IOResult WriteU32s(ISave* isave, const DWORD* words, std::size_t count) {
  unsigned char b[4 * kWordBlock];
  for (std::size_t done = 0; done < count;) {
    const std::size_t k = std::min(kWordBlock, count - done);
    for (std::size_t i = 0; i < k; ++i) {
      const DWORD v = words[done + i];
      b[4 * i] = static_cast<unsigned char>(v), b[4 * i + 1] = static_cast<unsigned char>(v >> 8);
      b[4 * i + 2] = static_cast<unsigned char>(v >> 16), b[4 * i + 3] = static_cast<unsigned char>(v >> 24);
    }
    ULONG n = 0;
    if (isave->Write(b, static_cast<ULONG>(4 * k), &n) != IO_OK) return IO_ERROR;
    done += k;
  }
  return IO_OK;
}
inline IOResult WriteI32(ISave* isave, int v) { return WriteU32(isave, static_cast<DWORD>(v)); }
inline IOResult WriteF32(ISave* isave, float v) {
  DWORD bits;
  std::memcpy(&bits, &v, 4);
  return WriteU32(isave, bits);
}

// Each read answers IO_ERROR when the chunk holds fewer than four bytes more.
inline IOResult ReadU32(ILoad* iload, DWORD& v) {
  unsigned char b[4];
  ULONG n = 0;
  IOResult r = iload->Read(b, 4, &n);
  if (r != IO_OK || n != 4) return IO_ERROR;
  v = static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 | static_cast<DWORD>(b[2]) << 16 |
      static_cast<DWORD>(b[3]) << 24;
  return IO_OK;
}
// Answers IO_ERROR when the chunk holds fewer than count words more.
inline IOResult ReadU32s(ILoad* iload, DWORD* words, std::size_t count) {
  unsigned char b[4 * kWordBlock];
  for (std::size_t done = 0; done < count;) {
    const std::size_t k = std::min(kWordBlock, count - done);
    ULONG n = 0;
    if (iload->Read(b, static_cast<ULONG>(4 * k), &n) != IO_OK || n != 4 * k) return IO_ERROR;
    for (std::size_t i = 0; i < k; ++i)
      words[done + i] = static_cast<DWORD>(b[4 * i]) | static_cast<DWORD>(b[4 * i + 1]) << 8 |
                        static_cast<DWORD>(b[4 * i + 2]) << 16 | static_cast<DWORD>(b[4 * i + 3]) << 24;
    done += k;
  }
  return IO_OK;
}
inline IOResult ReadI32(ILoad* iload, int& v) {
  DWORD u = 0;
  IOResult r = ReadU32(iload, u);
  if (r == IO_OK) v = static_cast<int>(u);
  return r;
}
inline IOResult ReadF32(ILoad* iload, float& v) {
  DWORD u = 0;
  IOResult r = ReadU32(iload, u);
  if (r == IO_OK) std::memcpy(&v, &u, 4);
  return r;
}
