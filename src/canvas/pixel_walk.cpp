// The arc step, the running sums of the walks taken a binade at a time, and
// the bounds that tell the walks which steps cannot reach what is shown.
#include "canvas/pixel_walk.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace plotix {

double ArcStep(int16_t radius) {
  if (radius < 2) return 1.0;
  double u = 1.0 / radius;
  return std::atan(u / std::sqrt(1.0 - u * u));
}

namespace {

// A stretch of a running sum over which every addition adds exactly the
// same amount: after j of its additions the value is (units + j * step) *
// unit. count 0: the next addition is to be made as it is.
struct Straight {
  long count = 0;
  int64_t units = 0, step = 0;
  double unit = 0;
  bool stuck = false;  // the addition leaves the value unchanged, for ever
};

double ValueAfter(const Straight& run, long j) { return static_cast<double>(run.units + j * run.step) * run.unit; }

// Within one binade doubles are the multiples of one unit. While v + s and
// its neighbours stay inside v's binade, v + s rounds to v + d with d the
// same for every v there (s - d is the same rounding error each time); only
// an exact tie, which rounds to even, can alternate, and it too repeats once
// d is an even number of units. So the sum is straight up to the binade's
// ends, which are crossed one addition at a time.
Straight StraightFrom(double v, double s) {
  Straight run;
  const double r = v + s;
  if (r == v) {
    run.stuck = true;
    return run;
  }
  if (!std::isfinite(r) || !(std::fabs(v) >= 0x1p-960)) return run;
  // |v| in [binade, 2 * binade): the power of two from v's exponent bits
  // (copied bit for bit: not every standard library has std::bit_cast).
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= 0x7ff0000000000000u;
  double binade = 0;
  std::memcpy(&binade, &bits, sizeof binade);
  const double unit = binade * 0x1p-52;
  const double low = binade + unit, high = 2 * binade - unit;
  if ((r < 0) != (v < 0) || !(std::fabs(r) >= low && std::fabs(r) <= high)) return run;
  const double d = r - v;           // exact: both are multiples of unit, close together
  const double err = s - d;         // exact: |err| <= unit / 2 <= |d| / 2
  const double perUnit = 1 / unit;  // a power of two: these products are exact
  run.units = static_cast<int64_t>(v * perUnit);
  run.step = static_cast<int64_t>(d * perUnit);
  run.unit = unit;
  if (std::fabs(err) == unit / 2 && run.step % 2 != 0) return run;
  // The magnitude in units, and how it changes per addition.
  const int64_t size = run.units < 0 ? -run.units : run.units;
  const int64_t grow = run.units < 0 ? -run.step : run.step;
  const int64_t lowest = (int64_t{1} << 52) + 1, highest = (int64_t{1} << 53) - 1;
  run.count = static_cast<long>(grow > 0 ? (highest - size) / grow : (size - lowest) / -grow);
  return run;
}

}  // namespace

double RunningSum(double v, double s, long k) {
  while (k > 0) {
    const Straight run = StraightFrom(v, s);
    if (run.stuck) return v;
    if (run.count == 0) {
      v += s;
      --k;
      continue;
    }
    const long j = std::min(run.count, k);
    v = ValueAfter(run, j);
    k -= j;
  }
  return v;
}

bool AdvanceRunningSum(double& t, double s, double limit) {
  // A short way is quicker added up one by one.
  for (int i = 0; i < 8 && t < limit; ++i) {
    const double next = t + s;
    if (next == t || !std::isfinite(next)) return false;
    t = next;
  }
  while (t < limit) {
    const Straight run = StraightFrom(t, s);
    if (run.stuck) return false;
    if (run.count == 0) {
      t += s;
      if (!std::isfinite(t)) return false;
      continue;
    }
    if (ValueAfter(run, run.count) < limit) {
      t = ValueAfter(run, run.count);
      continue;
    }
    // The first addition that reaches limit: estimated, then made sure of.
    const double estimate = std::ceil((limit - t) / (static_cast<double>(run.step) * run.unit));
    long j = estimate < 1 ? 1 : estimate > static_cast<double>(run.count) ? run.count : static_cast<long>(estimate);
    while (j > 1 && ValueAfter(run, j - 1) >= limit) --j;
    while (ValueAfter(run, j) < limit) ++j;
    t = ValueAfter(run, j);
  }
  return true;
}

PixelWindow WholePlane() {
  PixelWindow w;
  w.x.count = w.y.count = 1;
  w.x.lo[0] = w.y.lo[0] = -32768;
  w.x.hi[0] = w.y.hi[0] = 32767;
  return w;
}

void LineStepRange(double a, double s, long n, int lo, int hi, long& first, long& last) {
  first = 0;
  last = n;
  if (s == 0) {
    if (a < lo || a > hi) first = 1, last = 0;
    return;
  }
  // Fewer than 2^16 additions of values below 2^16 in magnitude keep the sum
  // within 2.5e-7 of a + i * s, and a value rounds into [lo, hi] only from
  // [lo - 0.5, hi + 0.5].
  constexpr double slack = 1e-6;
  double from = (lo - 0.5 - slack - a) / s, to = (hi + 0.5 + slack - a) / s;
  if (s < 0) std::swap(from, to);
  if (from > static_cast<double>(n) + 1 || to < -1) {
    first = 1;
    last = 0;
    return;
  }
  // A step more on either side for the rounding of the division.
  first = std::max(0L, static_cast<long>(std::floor(from)) - 1);
  last = std::min(n, static_cast<long>(std::ceil(to)) + 1);
}

double ArcReturnAngle(CalcPoint centre, int16_t radius, double t, double c, double s) {
  // From the centre the point is (qx, -qy) before rounding; its column
  // centre.x + round(qx) is in 0..130 only when qx is in [-0.5 - centre.x,
  // 130.5 - centre.x], its row centre.y - round(qy) in 0..62 only when qy is
  // in [centre.y - 62.5, centre.y + 0.5]. How far the point is from that box:
  const double qx = c * radius, qy = s * radius;
  const double gx = std::max({0.0, -0.5 - centre.x - qx, qx - (130.5 - centre.x)});
  const double gy = std::max({0.0, centre.y - 62.5 - qy, qy - (centre.y + 0.5)});
  // The errors of the sine, the cosine (carried or not) and these sums are
  // below 1e-8.
  const double gap = std::sqrt(gx * gx + gy * gy) - 1e-6;
  if (!(gap > 0)) return t;
  const double r = std::fabs(static_cast<double>(radius));
  if (r == 0) return std::numeric_limits<double>::infinity();  // every step is the centre
  // Along the circle the point moves at most r times the angle turned, so no
  // angle below t + gap / r reaches the box; the sum is rounded down.
  return std::nextafter(t + gap / r * (1 - 1e-12), -std::numeric_limits<double>::infinity());
}

void ExactArcTrig(ArcTrig& g, double t) {
  g.c = std::cos(t);
  g.s = std::sin(t);
  g.turned = 0;
}

// Each turn adds an error of a few parts in 1e16 to the unit vector (c, s),
// so after 64 turns it is below 1e-13, and c * radius below 1e-8 from the
// library's cos(t) * radius for any radius; a value that far from every
// half-integer rounds as the library's does.
constexpr int TurnsBetweenExact = 64;
constexpr double SureOfRounding = 1e-6;

void TurnArcTrig(ArcTrig& g, double from, double to, double step) {
  // With |from| >= step, to - from is exactly the angle the loop turned.
  if (g.turned < 0 || g.turned >= TurnsBetweenExact || !(std::fabs(from) >= step)) {
    ExactArcTrig(g, to);
    return;
  }
  const double d = to - from;
  if (d != g.turn) {
    g.turn = d;
    g.turnCos = std::cos(d);
    g.turnSin = std::sin(d);
  }
  const double c = g.c * g.turnCos - g.s * g.turnSin;
  g.s = g.s * g.turnCos + g.c * g.turnSin;
  g.c = c;
  ++g.turned;
}

// RoundHalfAway for |v| below 2^31, without branches: the walk's points
// round unpredictably either way.
static long RoundSmall(double v) {
  const long t = static_cast<long>(v);
  const double frac = v - static_cast<double>(t);
  return t + static_cast<long>(frac >= 0.5) - static_cast<long>(frac <= -0.5);
}

// Whether v, rounded to r, lies near a half-integer (where rounding changes).
static bool NearHalf(double v, long r) { return 0.5 - std::fabs(v - static_cast<double>(r)) < SureOfRounding; }

void ArcPoint(ArcTrig& g, double t, CalcPoint centre, int16_t radius, long& x, long& y) {
  // |c|, |s| <= 1 give |q| <= 32768.
  const double qx = g.c * radius, qy = g.s * radius;
  const long rx = RoundSmall(qx), ry = RoundSmall(qy);
  if (g.turned > 0 && (NearHalf(qx, rx) || NearHalf(qy, ry))) {
    ExactArcTrig(g, t);
    ArcPoint(g, t, centre, radius, x, y);
    return;
  }
  x = centre.x + rx;
  y = centre.y - ry;
}

}  // namespace plotix
