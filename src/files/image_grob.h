// An image as the calculator's 131 x 64 display: area averages in linear
// light over the display's pixels (the image fitted inside with its aspect
// kept, or cropped to fill it; an alpha channel over white; the EXIF
// orientation applied; margins white), then one bit a pixel by error
// diffusion in linear light, an ordered 8 x 8 Bayer pattern or a threshold.
// Pure: it takes the decoder's rows and gives a bitmap.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "files/grob.h"
#include "system/image_read.h"

namespace plotix {

enum class Dither { FloydSteinberg, Atkinson, Ordered, Threshold };

struct ImageOptions {
  Dither dither = Dither::FloydSteinberg;
  int threshold = 128;  // with Dither::Threshold: dark below this sRGB value (0-255)
  bool fill = false;    // crop to fill the display instead of fitting inside it
  bool invert = false;  // the image's light and dark exchanged (margins stay white)
  double gamma = 1.0;   // each 0-1 sample raised to this power first
};

// The light of each display pixel, 0 (black) to 1 (white), in linear light,
// and how much of it the image covers (0 in the margins).
struct DisplayLight {
  std::array<float, GrobWidth * GrobHeight> light{};
  std::array<float, GrobWidth * GrobHeight> cover{};
};

// The area averaging, fed the decoder's rows.
struct ImageScaler {
  struct Share {
    int cell;      // display column or row
    float weight;  // how much of it one source pixel covers
  };
  struct Axis {
    std::vector<int> first;  // per source index, its first share; one more at the end
    std::vector<Share> shares;
    std::array<float, GrobWidth> cover{};  // per display column or row
  };
  ImageOptions options;
  bool transposed = false;  // stored rows are display columns (orientations 5 to 8)
  int width = 0, height = 0;
  Axis along, across;  // along a stored row, across the rows
  std::array<float, 256> linear{};
  std::vector<double> sum;   // per display pixel, row by row
  std::vector<double> line;  // one stored row's shares, along it
};

// Set up for an image with this header (called by the decoder's `begin`).
void ScalerBegin(ImageScaler& s, const ImageOptions& options, const ImageHeader& header);
// Add one row's pixels.
void ScalerRow(ImageScaler& s, const ImageRow& row);
// The display's light once every row is in (invert applied, margins white).
DisplayLight ScalerLight(const ImageScaler& s);

// The display's pixels from its light: lit (dark on the calculator) by the
// options' dither; margin pixels always stay unlit.
GrobBitmap DitherLight(const DisplayLight& d, const ImageOptions& options);

// sRGB's transfer function, both ways, on 0-1 values.
double SrgbToLinear(double v);
double LinearToSrgb(double v);

}  // namespace plotix
