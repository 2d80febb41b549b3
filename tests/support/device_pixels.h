// Test support for the graphics device: a single pixel written the way the
// device writes any image (viewport-relative, clipped, masked to the mode).
#pragma once
#include <cstdint>

#include "device/graphics.h"

namespace plotix::test {

inline void PutPixel(Graphics& g, int x, int y, int colour) {
  PutImage(g, x, y, Image{1, 1, {static_cast<uint8_t>(colour)}}, CopyPut);
}

}  // namespace plotix::test
