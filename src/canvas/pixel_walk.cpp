// The arc step: the angle that moves a point on the circle by one pixel.
#include "canvas/pixel_walk.h"

#include <cmath>

namespace plotix {

double ArcStep(int16_t radius) {
  if (radius < 2) return 1.0;
  double u = 1.0 / radius;
  return std::atan(u / std::sqrt(1.0 - u * u));
}

}  // namespace plotix
