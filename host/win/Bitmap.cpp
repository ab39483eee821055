// Bitmaps: loaded from the resources a module bound to its instance, kept as
// pixel copies until deleted.
#include <cstring>

#include "host/win/BitmapObject.h"
#include "host/win/Handles.h"
#include "host/win/Resource.h"
#include "host/win/WinGdi.h"

namespace {
// Turns bitmap resources into handles and answers size and pixel queries through them. LoadBitmapA
// copies the pixels into a new entry of one shared table, the query functions look the handle up
// there, and DeleteObject takes the entry out. The table is made on first use and never deleted,
// so it can still be used while other statics are being destroyed at exit.
HandleTable<HBITMAP, Bitmap>& Bitmaps() {
  static auto* bitmaps = new HandleTable<HBITMAP, Bitmap>;
  return *bitmaps;
}
}  // namespace

const Bitmap* FindBitmap(HBITMAP handle) { return Bitmaps().Find(handle); }

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  auto value = reinterpret_cast<ULONG_PTR>(name);
  // Only numeric names from 1 to 65535 pass; a value such as 0x12345 leaves 1 after the shift and
  // is refused, as a pointer to a string would be.
  if (!instance || value == 0 || (value >> 16) != 0) return nullptr;
  const BitmapResource* resource = FindBitmapResource(instance, static_cast<int>(value));
  if (!resource || resource->width <= 0 || resource->height <= 0 || !resource->pixels)
    return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = resource->width;
  bitmap->height = resource->height;
  bitmap->resourceId = resource->id;
  // Both sides are widened before multiplying, because 50,000 x 50,000 would overflow an int.
  bitmap->pixels.assign(resource->pixels,
                        resource->pixels + static_cast<std::size_t>(resource->width) *
                                               static_cast<std::size_t>(resource->height));
  return Bitmaps().Add(std::move(bitmap));
}

BOOL DeleteObject(HGDIOBJ object) {
  return Bitmaps().Remove(static_cast<HBITMAP>(object)) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  const Bitmap* bitmap = FindBitmap(static_cast<HBITMAP>(object));
  if (!bitmap) return 0;
  // A null buffer asks for the size needed, so this comes before size is looked at.
  if (!buffer) return static_cast<int>(sizeof(BITMAP));
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  // Rows are four bytes a pixel, in one plane of 32 bits. The pixel pointer is null; callers get
  // the pixels from GetBitmapPixels.
  BITMAP info{0, bitmap->width, bitmap->height, bitmap->width * 4, 1, 32, nullptr};
  std::memcpy(buffer, &info, sizeof info);
  return static_cast<int>(sizeof info);
}

BOOL GetBitmapPixels(HBITMAP handle, int* width, int* height, std::vector<COLORREF>* pixels) {
  const Bitmap* bitmap = FindBitmap(handle);
  if (!bitmap) return FALSE;
  if (width) *width = bitmap->width;
  if (height) *height = bitmap->height;
  if (pixels) *pixels = bitmap->pixels;
  return TRUE;
}

int LiveBitmapCount() { return Bitmaps().Count(); }
