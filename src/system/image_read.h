// Reading PNG and JPEG images (libpng, libjpeg-turbo) row by row, without
// ever holding the whole image: each row goes to a sink as 8-bit RGBA, so
// memory stays bounded by a row whatever the size. The kind is told by the
// content; an image above a pixel limit is refused after its header.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace plotix {

enum class ImageKind { None, Png, Jpeg };

// The kind of image these first bytes begin (at least 8 of them to tell a
// PNG; a JPEG begins with its start marker, FF D8).
ImageKind ImageKindOf(std::string_view head);

// What the header tells before any pixel.
struct ImageHeader {
  ImageKind kind = ImageKind::None;
  int width = 0, height = 0;  // as stored
  int orientation = 1;        // the EXIF orientation, 1 to 8 (1 when none)
  double gamma = 0;           // samples are linear^gamma; 0: the sRGB curve
};

// Pixels of stored row `y`: `count` pixels at columns x0, x0 + step, ...
// (an interlaced PNG's passes give every other column and so on), 4 bytes
// each (R, G, B, alpha; alpha 255 where the image has none).
struct ImageRow {
  int y = 0, x0 = 0, step = 1, count = 0;
  const uint8_t* rgba = nullptr;
};

struct ImageSink {
  std::function<void(const ImageHeader&)> begin;  // before the first row
  std::function<void(const ImageRow&)> row;       // every pixel exactly once
};

// Above this many pixels an image is refused (8,192 x 8,192, 64 megapixels):
// decoding one takes about half a second.
constexpr int64_t MaxImagePixels = int64_t{1} << 26;
// The JPEG decoder's own working memory (a progressive image keeps all its
// coefficients) is held below this.
constexpr long MaxJpegMemory = 512L << 20;

struct ImageLimits {
  int64_t maxPixels = MaxImagePixels;
  long maxJpegMemory = MaxJpegMemory;
};

// Read a PNG or JPEG image from `in` into the sink. False with the reason in
// `error` ("not a PNG or JPEG image", "truncated PNG", "image too large:
// ...", or the library's own words) when it is not one or cannot be read
// whole; rows may have reached the sink before a fault was found.
bool ReadImage(std::istream& in, const ImageSink& sink, std::string& error, const ImageLimits& limits = {});

// The orientation held in an EXIF block (the TIFF structure after "Exif\0\0"),
// 1 when there is none or it cannot be read.
int ExifOrientation(std::string_view tiff);

}  // namespace plotix
