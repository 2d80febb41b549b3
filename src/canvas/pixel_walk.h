// The pixel walks of lines and arcs in calculator pixels, and the rounding
// they share; pure functions, used by drawing, picking and the tests.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>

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

// An arc ends after this many full turns past its start angle. Every arc a
// user can enter spans less than one turn; a file's arc of up to four turns
// is drawn whole, a longer one (up to an angle near the largest double)
// shows its first four turns, which is the circle it keeps tracing.
constexpr double MaxArcTurns = 4;

double ArcStep(int16_t radius);

// The angle an arc from startAngle stops at, whatever its end: MaxArcTurns
// turns on, and never below the next double, so that an angle too large to
// take the turns still draws its first point.
inline double ArcLastTurn(double startAngle) {
  return std::max(startAngle + MaxArcTurns * 2 * std::numbers::pi,
                  std::nextafter(startAngle, std::numeric_limits<double>::infinity()));
}

// The running sum v, v + s, (v + s) + s, ... in double, as a loop of
// additions computes it, after k additions; in a few operations per binade
// it passes rather than one per addition.
double RunningSum(double v, double s, long k);

// Advances the running sum t += s (s > 0) to its first value that is not
// below limit; false when an addition stops changing t first (t is then
// that last value, below limit).
bool AdvanceRunningSum(double& t, double s, double limit);

// Calculator coordinates on one axis: a few closed ranges, ascending.
struct AxisRanges {
  int count = 0;
  int lo[4] = {};
  int hi[4] = {};
};
inline bool InRanges(const AxisRanges& r, long v) {
  for (int i = 0; i < r.count; ++i)
    if (v >= r.lo[i] && v <= r.hi[i]) return true;
  return false;
}
// The pixels a walk may hand on: x in one of the x ranges and y in one of
// the y ranges.
struct PixelWindow {
  AxisRanges x, y;
};
// Every 16-bit coordinate.
PixelWindow WholePlane();

// The steps i in [0, n] of a running sum from a by s whose rounded value can
// lie in [lo, hi]: [first, last], empty when first > last. Generous by a step
// at either end; never misses one.
void LineStepRange(double a, double s, long n, int lo, int hi, long& first, long& last);

// The pixel sequence of a line: one step per pixel of the longer axis, the
// position a running sum in double rounded half away from zero; nothing for
// a line whose ends coincide. Only the pixels inside window are handed on,
// in walk order; the steps whose pixel cannot be inside are passed over, and
// each stretch that can be walks its sums from their exact values there.
template <class Plot>
void ForEachLinePixel(CalcPoint a, CalcPoint b, const PixelWindow& window, Plot&& plot) {
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  const int n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return;
  const double stepX = static_cast<double>(dx) / n;
  const double stepY = static_cast<double>(dy) / n;
  // The stretches of steps that can land in one x range and one y range.
  long first[16], last[16];
  int stretches = 0;
  for (int i = 0; i < window.x.count; ++i) {
    long fx, lx;
    LineStepRange(a.x, stepX, n, window.x.lo[i], window.x.hi[i], fx, lx);
    for (int j = 0; j < window.y.count && fx <= lx; ++j) {
      long fy, ly;
      LineStepRange(a.y, stepY, n, window.y.lo[j], window.y.hi[j], fy, ly);
      const long f = std::max(fx, fy), l = std::min(lx, ly);
      if (f <= l && stretches < 16) {
        first[stretches] = f;
        last[stretches++] = l;
      }
    }
  }
  // In step order, each step at most once.
  long done = -1;
  while (stretches > 0) {
    int k = 0;
    for (int i = 1; i < stretches; ++i)
      if (first[i] < first[k]) k = i;
    const long from = std::max(first[k], done + 1), to = last[k];
    first[k] = first[--stretches];
    last[k] = last[stretches];
    if (from > to) continue;
    double fx = RunningSum(a.x, stepX, from);
    double fy = RunningSum(a.y, stepY, from);
    for (long i = from; i <= to; ++i) {
      const CalcPoint pt{Wrap16(RoundHalfAway(fx)), Wrap16(RoundHalfAway(fy))};
      if (InRanges(window.x, pt.x) && InRanges(window.y, pt.y)) plot(pt);
      fx += stepX;
      fy += stepY;
    }
    done = to;
  }
}

// The whole walk, not clipped.
template <class Plot>
void ForEachLinePixel(CalcPoint a, CalcPoint b, Plot&& plot) {
  ForEachLinePixel(a, b, WholePlane(), plot);
}

// Where an arc's point at angle t, computed as cx + c*radius, cy - s*radius
// before rounding, lies outside the arc's window: the first angle not
// below which the arc may come back into it (t itself when it is too near
// to tell).
double ArcReturnAngle(CalcPoint centre, int16_t radius, double t, double c, double s);

// The cosine and sine of an arc walk's angle: the library's values at
// first, then carried from step to step by turning them through the step
// actually taken (a few multiplications), and taken from the library again
// every few dozen steps, after a jump, and wherever the carried values come
// too near a rounding boundary to be sure of the pixel.
struct ArcTrig {
  double c = 1, s = 0;
  int turned = -1;  // turns since the library's values; -1: none yet
  double turn = 0, turnCos = 1, turnSin = 0;
};
void ExactArcTrig(ArcTrig& g, double t);
// From angle from to angle to = from + step (as the loop adds them).
void TurnArcTrig(ArcTrig& g, double from, double to, double step);
// The pixel of angle t, exactly the one cos(t) and sin(t) round to.
void ArcPoint(ArcTrig& g, double t, CalcPoint centre, int16_t radius, long& x, long& y);

// The pixel sequence of an arc: counter-clockwise from startAngle while the
// angle is below endAngle, clipped to columns 0..130 and rows 0..62, at most
// MaxArcTurns turns, and ending when adding the step no longer changes the
// angle. The angle advances as the loop t = t + step does; where the circle
// is away from the window, the steps that cannot reach it are passed over
// (their sums taken a binade at a time) without their sine and cosine.
template <class Plot>
void ForEachArcPixel(CalcPoint centre, int16_t radius, double startAngle, double endAngle, Plot&& plot) {
  const double step = ArcStep(radius);
  const double lastTurn = ArcLastTurn(startAngle);
  ArcTrig trig;
  double t = startAngle;
  while (t < endAngle && t < lastTurn) {
    if (!std::isfinite(t)) break;  // -inf: no point, and the angle never moves
    if (trig.turned < 0) ExactArcTrig(trig, t);
    long x, y;
    ArcPoint(trig, t, centre, radius, x, y);
    if (x >= 0 && x <= 130 && y >= 0 && y <= 62) {
      plot(CalcPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    } else {
      const double back = ArcReturnAngle(centre, radius, t, trig.c, trig.s);
      if (back > t + 2 * step) {
        // Steps from the next one up to the first at or beyond `back` are
        // outside; the walk goes on at that one.
        if (!AdvanceRunningSum(t, step, back)) break;
        trig.turned = -1;
        continue;
      }
    }
    const double next = t + step;
    if (next == t) break;
    TurnArcTrig(trig, t, next, step);
    t = next;
  }
}

}  // namespace plotix
