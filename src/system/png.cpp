// Screenshots: the framebuffer through the palette, written as 8-bit RGB PNG.
#include "system/png.h"

#include <png.h>

#include "device/graphics.h"

namespace plotix {

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height) return false;
  std::vector<png_byte> bytes(rgb.size() * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    bytes[3 * i] = static_cast<png_byte>(rgb[i] >> 16);
    bytes[3 * i + 1] = static_cast<png_byte>(rgb[i] >> 8);
    bytes[3 * i + 2] = static_cast<png_byte>(rgb[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::vector<uint32_t> FrameRgb(const Graphics& g, int x, int y, int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return {};
  uint32_t palette[256];
  for (int c = 0; c < 256; ++c) palette[c] = PaletteRGB(g, static_cast<uint8_t>(c));
  const int w = width * scale, h = height * scale;
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * h, palette[0]);
  if (g.frame.size() != static_cast<std::size_t>(g.width) * g.height) return out;
  for (int row = 0; row < h; ++row) {
    const int fy = y + row / scale;
    if (fy < 0 || fy >= g.height) continue;
    for (int col = 0; col < w; ++col) {
      const int fx = x + col / scale;
      if (fx < 0 || fx >= g.width) continue;
      out[static_cast<std::size_t>(row) * w + col] = palette[g.frame[static_cast<std::size_t>(fy) * g.width + fx]];
    }
  }
  return out;
}

}  // namespace plotix
