// The page's stand-in for the image decoder: the browser decodes a dropped
// or picked image itself and hands its pixels over, so no file is decoded
// here.
#include "system/image_read.h"

namespace plotix {

bool ReadImage(std::istream&, const ImageSink&, std::string& error, const ImageLimits&) {
  error = "images are decoded by the page";
  return false;
}

}  // namespace plotix
