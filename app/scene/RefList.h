// A list of reference slots that grows with its contents, for makers whose number
// of references follows what they hold (a node's modifiers, a scene's nodes).
#pragma once
#include <cstdint>
#include <vector>
#include "host/Reference.h"
#include "app/scene/AppChunks.h"

class RefList {
 public:
  // Slots beyond this are refused: no scene holds that many, a damaged file might ask.
  static constexpr int kMaxSlots = 1 << 16;

  int Size() const { return static_cast<int>(slots.size()); }
  RefTargetHandle Get(int i) const { return i >= 0 && i < Size() ? slots[static_cast<std::size_t>(i)] : nullptr; }
  // Stores t in slot i, growing the list when i is past its end.
  void Set(int i, RefTargetHandle t) {
    if (i < 0 || i >= kMaxSlots) return;
    if (i >= Size()) slots.resize(static_cast<std::size_t>(i) + 1, nullptr);
    slots[static_cast<std::size_t>(i)] = t;
  }
  // Removes slot i; the slots above it move down by one.
  void Erase(int i) {
    if (i >= 0 && i < Size()) slots.erase(slots.begin() + i);
  }
  void Append() { slots.push_back(nullptr); }
  // An empty slot at i; the slots from i move up by one.
  void Insert(int i) {
    if (i >= 0 && i <= Size() && Size() < kMaxSlots) slots.insert(slots.begin() + i, nullptr);
  }

  // The number of slots travels in a chunk of its own, read before the scene
  // loader restores the references, so the slots exist when it does.
  IOResult SaveSize(ISave* isave, USHORT chunkID) const {
    std::int32_t n = Size();
    return WriteBytesChunk(isave, chunkID, &n, sizeof(n));
  }
  // Reads the open chunk written by SaveSize and grows the list to that size;
  // a size out of range is an error.
  IOResult LoadSize(ILoad* iload) {
    std::int32_t n = 0;
    if (ReadBytes(iload, &n, sizeof(n)) != IO_OK) return IO_ERROR;
    if (n < Size() || n > kMaxSlots) return IO_ERROR;
    slots.resize(static_cast<std::size_t>(n), nullptr);
    return IO_OK;
  }

 private:
  std::vector<RefTargetHandle> slots;
};
