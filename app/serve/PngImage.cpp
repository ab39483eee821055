// libpng's simplified writing interface, straight into memory.
#include "app/serve/PngImage.h"

#include <png.h>

bool EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba, std::string& png) {
  // The cast comes first so that the product is computed in size_t, not int. A 2 x 2 picture needs
  // 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this call just reports the size needed; the second call writes into a
  // string of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return false;
  png.assign(size, '\0');
  bool ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr) != 0;
  png.resize(size);
  png_image_free(&image);
  return ok;
}
