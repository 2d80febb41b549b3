// Screenshots: 8-bit RGB PNG files (the colours from frame_rgb.cpp).
#include "system/png.h"

#include <png.h>

namespace plotix {

// Unpacks the pixels into a tight byte buffer and has libpng's simplified API write it in one
// call.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb) {
  // The cast makes the product a size_t, so large dimensions do not overflow int.
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height) return false;
  std::vector<png_byte> bytes(rgb.size() * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    // 0x123456 becomes the bytes 0x12, 0x34, 0x56.
    bytes[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
    bytes[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
    bytes[3 * i + 2] = static_cast<png_byte>(rgb[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The second 0 is the row stride: rows without padding.
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace plotix
