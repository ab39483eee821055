// Opaque handles for the stand-in's objects (windows, bitmaps, image lists, cursors).
// A handle value is never reused, so a stale handle is simply unknown and every
// call on it fails safely instead of touching freed memory.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

std::uintptr_t NextHandleValue();

template <class Handle, class Object>
class HandleTable {
 public:
  Handle Add(std::unique_ptr<Object> object) {
    std::uintptr_t value = NextHandleValue();
    objects[value] = std::move(object);
    return reinterpret_cast<Handle>(value);
  }
  Object* Find(Handle handle) const {
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects.end() ? nullptr : it->second.get();
  }
  std::unique_ptr<Object> Remove(Handle handle) {
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == objects.end()) return nullptr;
    std::unique_ptr<Object> object = std::move(it->second);
    objects.erase(it);
    return object;
  }
  int Count() const { return static_cast<int>(objects.size()); }
  // In creation order, as the handle values grow.
  template <class F>
  void ForEach(F f) const {
    for (const auto& [value, object] : objects) f(reinterpret_cast<Handle>(value), *object);
  }

 private:
  std::map<std::uintptr_t, std::unique_ptr<Object>> objects;
};
