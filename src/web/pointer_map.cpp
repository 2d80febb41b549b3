// The pointer's CSS position as a frame pixel.
#include "web/pointer_map.h"

#include <cmath>

namespace plotix {

namespace {

int FrameCoordinate(double css, double shown, int frame) {
  if (shown <= 0 || frame <= 0) return 0;
  // Floor, as the cast alone would cut towards zero: css -0.25 with 640 shown as 320 gives -0.5,
  // so pixel -1, not 0.
  const double v = std::floor(css * frame / shown);
  // Clamped first, since casting a double beyond int's range is undefined.
  return static_cast<int>(std::fmax(-1e9, std::fmin(1e9, v)));
}

}  // namespace

FramePoint PointerToFrame(double cssX, double cssY, double shownWidth, double shownHeight, int frameWidth,
                          int frameHeight) {
  return {FrameCoordinate(cssX, shownWidth, frameWidth), FrameCoordinate(cssY, shownHeight, frameHeight)};
}

}  // namespace plotix
