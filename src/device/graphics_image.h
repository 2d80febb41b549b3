// The graphics device's images: GetImage reads a screen rectangle, PutImage
// writes one back in one of the put modes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/screen_point.h"

namespace plotix {

struct Graphics;

// A rectangle of colour numbers as GetImage reads it.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

// Bytes of our image format for a screen rectangle: a 4-byte header (16-bit
// width and height) and one colour number per pixel.
unsigned ImageSize(int x1, int y1, int x2, int y2);
// GetImage and PutImage count from the viewport origin, as in BGI. Pixels off
// the screen read as 0; PutImage is clipped like every other write, and its
// modes are 0 copy, 1 exclusive-or, 2 or, 3 and, 4 complement.
void GetImage(const Graphics& g, int x1, int y1, int x2, int y2, Image& out);
void PutImage(Graphics& g, int x, int y, const Image& img, int mode);
// The same writes as PutImage of img at each of the n points in turn, with
// one clip computation for them all: the pixel blocks of a whole line or arc
// in one call.
void PutImageAt(Graphics& g, const Image& img, int mode, const ScreenPoint* points, std::size_t n);

}  // namespace plotix
