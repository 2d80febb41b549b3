// The pixel walks of lines and arcs in calculator pixels, and the rounding
// they share; pure functions, used by drawing, picking and the tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "state/types.h"

namespace plotix {

// Round to the nearest integer, halves away from zero. NaN gives 0 and
// values beyond any pixel are held at +-1e15, so the result is always defined.
inline long RoundHalfAway(double v) {
  if (std::isnan(v)) return 0;
  constexpr double limit = 1e15;
  if (v > limit) return static_cast<long>(limit);
  if (v < -limit) return -static_cast<long>(limit);
  // The conversion truncates toward zero; the fraction left over is exact.
  const long t = static_cast<long>(v);
  const double frac = v - static_cast<double>(t);
  if (frac >= 0.5) return t + 1;
  if (frac <= -0.5) return t - 1;
  return t;
}

// An arc never takes more steps than this. A full circle of the largest
// radius a user can enter (about 150) takes 2*pi / asin(1/150), about 943
// steps, so only arcs from hand-made files with enormous spans or radii are
// cut short.
constexpr long MaxArcSteps = 100000;

double ArcStep(int16_t radius);

// The pixel sequence of a line: one step per pixel of the longer axis, the
// position a running sum in double rounded half away from zero; nothing for
// a line whose ends coincide. Not clipped.
template <class Plot>
void ForEachLinePixel(CalcPoint a, CalcPoint b, Plot&& plot) {
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  const int n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return;
  const double stepX = static_cast<double>(dx) / n;
  const double stepY = static_cast<double>(dy) / n;
  double fx = a.x;
  double fy = a.y;
  CalcPoint pt = a;
  for (int i = 0; i <= n; ++i) {
    plot(pt);
    fx += stepX;
    fy += stepY;
    pt = {Wrap16(RoundHalfAway(fx)), Wrap16(RoundHalfAway(fy))};
  }
}

// The pixel sequence of an arc: counter-clockwise from startAngle while the
// angle is below endAngle, clipped to columns 0..130 and rows 0..62. The
// loop is bounded (MaxArcSteps, and a step too small to change the angle
// ends it), so that every arc a file can hold ends.
template <class Plot>
void ForEachArcPixel(CalcPoint centre, int16_t radius, double startAngle, double endAngle,
                     Plot&& plot) {
  const double step = ArcStep(radius);
  double t = startAngle;
  for (long steps = 0; t < endAngle && steps < MaxArcSteps; ++steps) {
    const long x = centre.x + RoundHalfAway(std::cos(t) * radius);
    const long y = centre.y - RoundHalfAway(std::sin(t) * radius);
    const double next = t + step;
    if (std::isfinite(t) && x >= 0 && x <= 130 && y >= 0 && y <= 62)
      plot(CalcPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    if (next == t) break;
    t = next;
  }
}

}  // namespace plotix
