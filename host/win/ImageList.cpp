// Image lists: images of one size cut from bitmaps, with transparency from a mask
// colour or a mask bitmap in lists made with ILC_MASK.
#include "host/win/BitmapObject.h"
#include "host/win/CommCtrl.h"
#include "host/win/Handles.h"

namespace {

// Bitmaps are cut here into tiles of one size, kept as 32-bit pixels and read back by index.
// ImageList_Create refuses sizes below 1, which the later division by cx relies on. Both add calls
// then run AddImages, each with its own test for transparency. The lists sit in one handle table,
// so a handle it does not know gets a failure value or a count of 0.
constexpr DWORD kOpaque = 0xFF000000u;

struct ImageList {
  int cx = 0, cy = 0;
  bool masked = false;
  std::vector<std::vector<DWORD>> images;
};

// Allocated once and not deleted, so the table stays usable while other static objects are being
// destroyed.
HandleTable<HIMAGELIST, ImageList>& Lists() {
  static auto* lists = new HandleTable<HIMAGELIST, ImageList>;
  return *lists;
}

// Past the right or bottom edge the answer is black. Negative coordinates are not checked, so
// callers must pass zero or more.
COLORREF PixelAt(const Bitmap& bitmap, int x, int y) {
  if (x >= bitmap.width || y >= bitmap.height) return 0;
  return bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
                       static_cast<std::size_t>(x)] &
         0x00FFFFFFu;
}

// Cuts the bitmap into as many whole images as its width holds; rows below the
// bitmap's height are black. isTransparent decides per pixel of the source.
template <class Transparent>
int AddImages(HIMAGELIST handle, HBITMAP image, Transparent isTransparent) {
  ImageList* list = Lists().Find(handle);
  const Bitmap* bitmap = FindBitmap(image);
  if (!list || !bitmap) return -1;
  // Leftover columns are dropped: a bitmap 40 wide with cx 16 gives 2 images and loses the last 8
  // columns.
  int count = bitmap->width / list->cx;
  if (count == 0) return -1;
  int first = static_cast<int>(list->images.size());
  for (int i = 0; i < count; ++i) {
    std::vector<DWORD> pixels;
    pixels.reserve(static_cast<std::size_t>(list->cx) * static_cast<std::size_t>(list->cy));
    for (int y = 0; y < list->cy; ++y) {
      for (int x = 0; x < list->cx; ++x) {
        int sx = i * list->cx + x;
        COLORREF colour = PixelAt(*bitmap, sx, y);
        // The height test keeps rows below the bitmap opaque, even when the mask colour is black
        // and would match them.
        bool clear = list->masked && y < bitmap->height && isTransparent(sx, y, colour);
        // A clear pixel is 0 throughout, while opaque black is 0xFF000000, so the top byte tells
        // them apart.
        pixels.push_back(clear ? 0 : (kOpaque | colour));
      }
    }
    list->images.push_back(std::move(pixels));
  }
  return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->masked = (flags & ILC_MASK) != 0;
  return Lists().Add(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) { return Lists().Remove(list) ? TRUE : FALSE; }

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  // Without a mask bitmap nothing is transparent. Where the mask is smaller than the image,
  // PixelAt gives black, so those pixels stay opaque.
  const Bitmap* maskBitmap = FindBitmap(mask);
  return AddImages(list, image, [&](int x, int y, COLORREF) {
    return maskBitmap && PixelAt(*maskBitmap, x, y) == 0x00FFFFFFu;
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  COLORREF key = maskColour & 0x00FFFFFFu;
  return AddImages(list, image, [&](int, int, COLORREF colour) { return colour == key; });
}

int ImageList_GetImageCount(HIMAGELIST list) {
  ImageList* l = Lists().Find(list);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageList* l = Lists().Find(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

// Index -1 removes every image, as in Windows.
BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageList* l = Lists().Find(list);
  if (!l) return FALSE;
  if (index == -1) {
    l->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  // Later images move down by one, so indexes held by callers above this one change.
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

BOOL ImageList_GetImagePixels(HIMAGELIST list, int index, int* width, int* height,
                              std::vector<DWORD>* pixels) {
  ImageList* l = Lists().Find(list);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  if (width) *width = l->cx;
  if (height) *height = l->cy;
  if (pixels) *pixels = l->images[static_cast<std::size_t>(index)];
  return TRUE;
}

BOOL IsImageList(HIMAGELIST list) { return Lists().Find(list) ? TRUE : FALSE; }

int LiveImageListCount() { return Lists().Count(); }
