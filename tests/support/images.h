// Synthetic images for the image tests: pixels made by the test, written as
// PNG by libpng or as JPEG by ImageMagick, and the converter's result for
// pixels handed to it directly.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/grob.h"
#include "files/image_grob.h"

namespace plotix::test {

// 8-bit RGBA pixels, row by row.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  void Set(int x, int y, uint8_t grey, uint8_t alpha = 255);
  uint8_t Grey(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// An image of one grey value a pixel, from a function of the pixel.
RgbaImage GreyImage(int width, int height, const std::function<uint8_t(int x, int y)>& grey);
// The sRGB value whose light is `linear` (0 to 1), rounded.
uint8_t SrgbOfLight(double linear);

// The converter run on the pixels as the decoder would hand them.
GrobBitmap ConvertPixels(const RgbaImage& img, const ImageOptions& options, int orientation = 1);
DisplayLight LightOfPixels(const RgbaImage& img, const ImageOptions& options, int orientation = 1);

// The image as PNG bytes (RGBA, or grey when `grey`); empty on failure.
std::string PngBytes(const RgbaImage& img, bool grey = false);
// The image through ImageMagick's convert: `args` between the input PNG and
// the output, which is named with `ext` (".jpg", ".png") after ImageMagick's
// `format` prefix ("PNG8:", or none). Empty when convert is missing or failed.
std::string ConvertedBytes(const RgbaImage& img, const std::string& args, const std::string& ext,
                           const std::string& format = "");
// A JPEG with an EXIF block holding this orientation, right after its start marker.
std::string WithExifOrientation(const std::string& jpeg, int orientation, bool littleEndian = true);
// A PNG chunk: length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data);
// A PNG whose header says this size (its CRC made right), the rest as it was.
std::string WithPngSize(const std::string& png, uint32_t width, uint32_t height);
// A PNG of PngBytes with its sRGB chunk replaced by gAMA: samples are
// linear^gamma (1 for linear samples).
std::string WithPngGamma(const std::string& png, double gamma);
// Whether ImageMagick's convert can be run.
bool HaveConvert();

}  // namespace plotix::test
