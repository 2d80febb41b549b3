// An image file (PNG or JPEG, told by its content) read into the
// calculator's display: the decoder's rows through the area averaging and
// the dither of files/image_grob.h.
#pragma once
#include <cstdint>
#include <istream>
#include <string>

#include "files/grob.h"
#include "files/image_grob.h"
#include "system/image_read.h"

namespace plotix {

// Whether the file at `path` begins as a PNG or a JPEG does (false when it
// cannot be read).
bool IsImageFile(const std::string& path);
// The image in `in` as the display's pixels; false with the reason.
bool ReadImageBitmap(std::istream& in, const ImageOptions& options, GrobBitmap& out, std::string& error,
                     const ImageLimits& limits = {});
// Pixels decoded elsewhere (8-bit RGBA, row by row; the page's own decoder)
// as the display's pixels.
GrobBitmap ImagePixelsBitmap(const uint8_t* rgba, int width, int height, int orientation, const ImageOptions& options);
// The same from a file; the reason reads "cannot read PATH: ...".
bool ReadImageFileBitmap(const std::string& path, const ImageOptions& options, GrobBitmap& out, std::string& error);

}  // namespace plotix
