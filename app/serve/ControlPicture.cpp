// Pictures from the headless window tree: statics answer STM_GETIMAGE with their
// bitmap; custom buttons show one image of their image list.
#include "app/serve/ControlPicture.h"

#include <charconv>
#include <vector>

#include "app/serve/PngImage.h"
#include "host/win/CommCtrl.h"
#include "host/win/UserAgent.h"
#include "host/win/WinGdi.h"
#include "host/win/WinUser.h"

namespace {

// A COLORREF is 0x00BBGGRR.
void PutRgb(std::vector<std::uint8_t>& rgba, DWORD c, std::uint8_t alpha) {
  // Takes the low byte first, giving R, G, B, A: 0x00FF8000 becomes 00, 80, FF and alpha.
  rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
                           static_cast<std::uint8_t>((c >> 16) & 0xFF), alpha});
}

std::vector<std::uint8_t> FromColours(const std::vector<COLORREF>& pixels) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.size() * 4);
  // A COLORREF's top byte is 0 and says nothing of opacity, so alpha is fixed at 255.
  for (COLORREF c : pixels) PutRgb(rgba, c, 255);
  return rgba;
}

// Image list pixels are 0xFF000000 | COLORREF where opaque and 0 where clear.
std::vector<std::uint8_t> FromImageList(const std::vector<DWORD>& pixels) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.size() * 4);
  // Here the top byte decides alpha: 0xFF0000FF is opaque red, 0 a fully clear pixel.
  for (DWORD p : pixels) PutRgb(rgba, p, (p & 0xFF000000u) ? 255 : 0);
  return rgba;
}

}  // namespace

bool ControlPicturePng(HWND control, std::string& png) {
  auto view = UserAgent::Snapshot(control);
  if (!view) return false;
  int width = 0, height = 0;
  // A bitmap takes precedence over a button image; once a branch is taken, its failure is the
  // answer and the other is not tried.
  if (view->bitmapId >= 0) {
    auto bitmap = reinterpret_cast<HBITMAP>(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
    std::vector<COLORREF> pixels;
    return GetBitmapPixels(bitmap, &width, &height, &pixels) && EncodePng(width, height, FromColours(pixels), png);
  }
  // A button without an image list, or with a negative image index, has no picture.
  if (view->button && view->button->images && view->button->shownImage >= 0) {
    std::vector<DWORD> pixels;
    return ImageList_GetImagePixels(view->button->images, view->button->shownImage, &width, &height, &pixels) &&
           EncodePng(width, height, FromImageList(pixels), png);
  }
  return false;
}

HWND ControlFromNumber(const std::string& number) {
  std::uintptr_t value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole string must be the number: "12x", an empty string and a value too large for a
  // pointer give null.
  if (ec != std::errc() || end != number.data() + number.size() || number.empty()) return nullptr;
  HWND handle = reinterpret_cast<HWND>(value);
  // The number comes from a page, so it counts only while it names an existing window.
  return IsWindow(handle) ? handle : nullptr;
}

// The inverse of ControlFromNumber.
std::string ControlNumber(HWND control) { return std::to_string(reinterpret_cast<std::uintptr_t>(control)); }
