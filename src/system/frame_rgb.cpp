// The framebuffer through the palette, as the colours of a screenshot.
#include "device/graphics.h"
#include "system/png.h"

namespace plotix {

// Each source pixel fills a scale x scale block: at scale 3, columns 0 to 2 read x and column 3
// reads x + 1.
std::vector<uint32_t> FrameRgb(const Graphics& g, int x, int y, int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return {};
  uint32_t palette[256];
  for (int c = 0; c < 256; ++c) palette[c] = PaletteRGB(g, static_cast<uint8_t>(c));
  const int w = width * scale, h = height * scale;
  // Filled with entry 0 beforehand, so parts of the rectangle outside the frame, or a frame of
  // unexpected size, come out in that colour.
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
