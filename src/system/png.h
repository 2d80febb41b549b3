// Screenshots: the framebuffer through the palette as 0xRRGGBB pixels, and
// such pixels written as an 8-bit RGB PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plotix {

struct Graphics;

// Write an image of 0xRRGGBB pixels as a PNG; false on failure.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb);
// A rectangle of the framebuffer (pixels off the screen black) as 0xRRGGBB
// pixels, scaled by an integer factor.
std::vector<uint32_t> FrameRgb(const Graphics& g, int x, int y, int width, int height, int scale);

}  // namespace plotix
