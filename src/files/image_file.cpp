// An image file into the calculator's display.
#include "files/image_file.h"

#include "system/files_io.h"

namespace plotix {

// Decoded rows and ready RGBA pixels take the same path: ScalerBegin sets the size and the tables,
// ScalerRow adds up the light, and DitherLight turns the sums into bits. The order matters,
// because a row fed before ScalerBegin is dropped while the scaler's height is still 0.
bool IsImageFile(const std::string& path) {
  auto in = OpenForReading(path);
  if (!in) return false;
  char head[8] = {};
  in->read(head, sizeof head);
  return ImageKindOf({head, static_cast<std::size_t>(in->gcount())}) != ImageKind::None;
}

bool ReadImageBitmap(std::istream& in, const ImageOptions& options, GrobBitmap& out, std::string& error,
                     const ImageLimits& limits) {
  ImageScaler scaler;
  ImageSink sink;
  sink.begin = [&](const ImageHeader& h) { ScalerBegin(scaler, options, h); };
  sink.row = [&](const ImageRow& r) { ScalerRow(scaler, r); };
  if (!ReadImage(in, sink, error, limits)) return false;
  // Assigned only once ReadImage has succeeded, so a failure leaves `out` as it was.
  out = DitherLight(ScalerLight(scaler), options);
  return true;
}

GrobBitmap ImagePixelsBitmap(const uint8_t* rgba, int width, int height, int orientation, const ImageOptions& options) {
  if (!rgba || width <= 0 || height <= 0) return {};
  ImageScaler scaler;
  // A gamma of 0 makes the scaler undo the sRGB curve; an orientation outside 1 to 8 counts as 1.
  ScalerBegin(scaler, options, {ImageKind::None, width, height, orientation, 0});
  // Rows must be packed, width * 4 bytes each; the cast comes first so that the offset is not
  // computed in int.
  for (int y = 0; y < height; ++y) ScalerRow(scaler, {y, 0, 1, width, rgba + static_cast<std::size_t>(y) * width * 4});
  return DitherLight(ScalerLight(scaler), options);
}

bool ReadImageFileBitmap(const std::string& path, const ImageOptions& options, GrobBitmap& out, std::string& error) {
  auto in = OpenForReading(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  if (!ReadImageBitmap(*in, options, out, error)) {
    error = "cannot read " + path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace plotix
