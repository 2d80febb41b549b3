// The line and arc pixel walks and the rounding they share.
#include "canvas/pixel_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "canvas/raster.h"
#include "drawing/append.h"
#include "device/graphics.h"
#include "screen/cursor.h"
#include "support/canvas.h"
#include "support/harness.h"

namespace plotix {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

using Pixels = std::vector<std::pair<int, int>>;

Pixels Line(CalcPoint a, CalcPoint b) {
  Pixels out;
  ForEachLinePixel(a, b, [&](CalcPoint c) { out.emplace_back(c.x, c.y); });
  return out;
}

Pixels Arc(CalcPoint c, int16_t r, double s, double e) {
  Pixels out;
  ForEachArcPixel(c, r, s, e, [&](CalcPoint q) { out.emplace_back(q.x, q.y); });
  return out;
}

// The walks as plain loops, one addition (and for arcs one sine and cosine)
// per step, without any bound on the steps: what the walks must give
// exactly. The arc stops at MaxArcTurns turns, as the walk does.
Pixels ReferenceLine(CalcPoint a, CalcPoint b, const PixelWindow& w) {
  Pixels out;
  const int dx = b.x - a.x, dy = b.y - a.y;
  const int n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return out;
  const double stepX = static_cast<double>(dx) / n, stepY = static_cast<double>(dy) / n;
  double fx = a.x, fy = a.y;
  CalcPoint pt = a;
  for (int i = 0; i <= n; ++i) {
    if (InRanges(w.x, pt.x) && InRanges(w.y, pt.y)) out.emplace_back(pt.x, pt.y);
    fx += stepX;
    fy += stepY;
    pt = {Wrap16(RoundHalfAway(fx)), Wrap16(RoundHalfAway(fy))};
  }
  return out;
}

Pixels ReferenceArc(CalcPoint centre, int16_t radius, double startAngle, double endAngle) {
  Pixels out;
  const double step = ArcStep(radius);
  const double lastTurn = std::max(startAngle + MaxArcTurns * 2 * Pi, std::nextafter(startAngle, Inf));
  double t = startAngle;
  while (t < endAngle && t < lastTurn) {
    const long x = centre.x + RoundHalfAway(std::cos(t) * radius);
    const long y = centre.y - RoundHalfAway(std::sin(t) * radius);
    const double next = t + step;
    if (std::isfinite(t) && x >= 0 && x <= 130 && y >= 0 && y <= 62) out.emplace_back(x, y);
    if (next == t) break;
    t = next;
  }
  return out;
}

Pixels LineIn(CalcPoint a, CalcPoint b, const PixelWindow& w) {
  Pixels out;
  ForEachLinePixel(a, b, w, [&](CalcPoint c) { out.emplace_back(c.x, c.y); });
  return out;
}

PixelWindow Window(std::vector<std::pair<int, int>> xs, std::vector<std::pair<int, int>> ys) {
  PixelWindow w;
  for (auto [lo, hi] : xs) {
    w.x.lo[w.x.count] = lo;
    w.x.hi[w.x.count++] = hi;
  }
  for (auto [lo, hi] : ys) {
    w.y.lo[w.y.count] = lo;
    w.y.hi[w.y.count++] = hi;
  }
  return w;
}

// The values of a loop of additions, checked at every step.
void ExpectRunningSums(double v, double s, long steps) {
  double loop = v;
  for (long k = 0; k <= steps; ++k) {
    if (k % 997 == 0 || k < 70 || k == steps) {
      ASSERT_EQ(RunningSum(v, s, k), loop) << v << " + " << s << " x " << k;
    }
    loop += s;
  }
}

TEST(RoundHalfAway, RoundsHalvesAwayFromZeroAndStaysDefined) {
  struct Case {
    double v;
    long r;
  };
  for (Case c :
       {Case{0.5, 1}, Case{-0.5, -1}, Case{1.49, 1}, Case{2.5, 3}, Case{-2.5, -3}, Case{-0.49, 0}, Case{NaN, 0},
        // the largest double below a half, and halves of large odd numbers
        Case{0.49999999999999994, 0}, Case{-0.49999999999999994, 0}, Case{562949953421311.5, 562949953421312},
        Case{-1e15, -1000000000000000}})
    EXPECT_EQ(RoundHalfAway(c.v), c.r) << c.v;
  EXPECT_GT(RoundHalfAway(Inf), 1000000);
  EXPECT_LT(RoundHalfAway(-Inf), -1000000);
}

TEST(LinePixels, PlotsOneStepPerPixelOfTheLongerAxis) {
  struct Case {
    CalcPoint a, b;
    Pixels pixels;
  };
  const Case cases[] = {
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
      {{2, 1}, {0, 0}, {{2, 1}, {1, 1}, {0, 0}}},  // the same pixels backwards
      {{0, 0}, {2, -1}, {{0, 0}, {1, -1}, {2, -1}}},
      {{5, 5}, {5, 5}, {}},                // a point: nothing
      {{3, 3}, {4, 3}, {{3, 3}, {4, 3}}},  // one step: both ends
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {{-2, 70}, {-2, 72}, {{-2, 70}, {-2, 71}, {-2, 72}}},  // off the display, not clipped
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.a, c.b), c.pixels) << c.a.x << "," << c.a.y;
}

TEST(LinePixels, LongLinesStartAndEndExactlyOnTheirEnds) {
  for (CalcPoint b : {CalcPoint{130, 62}, CalcPoint{130, 1}, CalcPoint{7, 62}, CalcPoint{-130, -61}}) {
    Pixels px = Line({0, 0}, b);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(std::max(std::abs(b.x), std::abs(b.y))) + 1);
    EXPECT_EQ(px.front(), std::make_pair(0, 0));
    EXPECT_EQ(px.back(), std::make_pair(int{b.x}, int{b.y}));
    EXPECT_EQ(std::set(px.begin(), px.end()).size(), px.size());  // no pixel twice
  }
}

TEST(ArcStep, IsTheAngleOfOnePixelAndOneRadianForSmallRadii) {
  EXPECT_NEAR(ArcStep(2), Pi / 6, 1e-12);
  EXPECT_NEAR(ArcStep(10), 0.1002, 1e-4);
  EXPECT_NEAR(ArcStep(50), 0.0200, 1e-4);
  for (int r : {1, 0, -1, -50}) EXPECT_EQ(ArcStep(static_cast<int16_t>(r)), 1.0) << r;
}

TEST(ArcPixels, FullCircleOfRadiusTenTakes63StepsAndCloses) {
  Pixels px = Arc({65, 31}, 10, 0, 2 * Pi);
  ASSERT_EQ(px.size(), 63u);
  EXPECT_EQ(px.front(), std::make_pair(75, 31));
  EXPECT_EQ(px.back(), std::make_pair(75, 32));  // the last step stops one pixel short of the start
  EXPECT_TRUE(Arc({65, 31}, 10, 1.0, 1.0).empty());
  EXPECT_TRUE(Arc({65, 31}, 10, 2.0, 1.0).empty());
}

TEST(ArcPixels, SmallRadiiStepByTheirFixedAngles) {
  EXPECT_EQ(Arc({10, 10}, 1, 0, 3.5), (Pixels{{11, 10}, {11, 9}, {10, 9}, {9, 10}}));                  // t = 0, 1, 2, 3
  EXPECT_EQ(Arc({10, 10}, 2, 0, 3.0), (Pixels{{12, 10}, {12, 9}, {11, 8}, {10, 8}, {9, 8}, {8, 9}}));  // steps of pi/6
  EXPECT_EQ(Arc({10, 10}, -3, 0, 1.5), (Pixels{{7, 10}, {8, 13}}));  // a negative radius mirrors
  EXPECT_EQ(Arc({10, 10}, 0, 0, 2 * Pi), Pixels(7, {10, 10}));       // radius 0: the centre
}

TEST(ArcPixels, ClipsToColumns0To130AndRows0To62) {
  // Moving a circle off the edges shows exactly the part that stays inside.
  const Pixels whole = Arc({65, 31}, 10, 0, 2 * Pi);
  for (CalcPoint centre : {CalcPoint{128, 60}, CalcPoint{2, 3}, CalcPoint{65, 55}, CalcPoint{-20, 30}}) {
    Pixels expected;
    for (auto [x, y] : whole) {
      int mx = x + centre.x - 65, my = y + centre.y - 31;
      if (mx >= 0 && mx <= 130 && my >= 0 && my <= 62) expected.emplace_back(mx, my);
    }
    EXPECT_EQ(Arc(centre, 10, 0, 2 * Pi), expected) << centre.x << "," << centre.y;
  }
}

TEST(RunningSum, IsTheLoopOfAdditionsWhereverItStarts) {
  // Ties between two doubles (round to even) at 1 + k * 2^-52, the sums of
  // lines across the 16-bit range, angles far up, and a sum that stops
  // changing.
  const double u = std::ldexp(1.0, -52);
  struct Case {
    double v, s;
    long steps;
  };
  for (Case c : {Case{1.0, 1.5 * u, 100000}, Case{1.0, 2.5 * u, 100000}, Case{1 + u, 3.5 * u, 100000},
                 Case{1.0, 0.5 * u, 10}, Case{-32768, 1.0 / 3, 65535}, Case{32767, -65535.0 / 65536, 65535},
                 Case{-1, 1.0 / 65535, 65535}, Case{5, -2.0 / 3, 65535}, Case{0, 0, 10}, Case{1e15, 0.52, 100000},
                 Case{-1e9, 0.02, 100000}, Case{1e300, 1, 10}})
    ExpectRunningSums(c.v, c.s, c.steps);
  std::mt19937_64 rng(11);
  for (int i = 0; i < 100; ++i) {
    const int n = 1 + static_cast<int>(rng() % 65535);
    const int d = static_cast<int>(rng() % (2 * n + 1)) - n;
    ExpectRunningSums(static_cast<double>(static_cast<int16_t>(rng())), static_cast<double>(d) / n, n);
  }
}

TEST(RunningSum, AdvancesToTheFirstValueNotBelowTheLimit) {
  struct Case {
    double t, s, limit;
  };
  for (Case c : {Case{0, ArcStep(32767), 5.6}, Case{-3, ArcStep(150), 25}, Case{1e12, ArcStep(20), 1e12 + 3},
                 Case{0.1, 1.0, 0.5}}) {
    double loop = c.t;
    while (loop < c.limit) loop += c.s;
    double t = c.t;
    EXPECT_TRUE(AdvanceRunningSum(t, c.s, c.limit));
    EXPECT_EQ(t, loop) << c.t << " " << c.limit;
  }
  // An addition that no longer changes the angle ends the advance below the limit.
  double t = 1e17;
  EXPECT_FALSE(AdvanceRunningSum(t, 1.0, 2e17));
  EXPECT_EQ(t, 1e17);
  t = 0;
  EXPECT_FALSE(AdvanceRunningSum(t, ArcStep(1000), 1e300));
  EXPECT_EQ(t + ArcStep(1000), t);
}

TEST(LinePixels, AWindowKeepsExactlyTheWalksPixelsInsideIt) {
  const PixelWindow screen = Window({{-1, 230}, {32700, 32767}}, {{-32768, -32740}, {-1, 120}});
  struct Case {
    CalcPoint a, b;
    PixelWindow w;
  };
  const Case cases[] = {
      {{0, 0}, {130, 62}, Window({{0, 130}}, {{0, 62}})},
      {{-32768, -32768}, {32767, 32767}, screen},
      {{-32768, 40}, {32767, -3}, screen},
      {{-32768, 32767}, {32767, -32768}, screen},
      {{100, -32768}, {7, 32767}, screen},
      {{-32768, 0}, {32767, 0}, Window({{5, 5}, {32767, 32767}}, {{0, 0}})},
      {{3, 3}, {3, 3}, screen},
      {{-500, -500}, {-400, -300}, screen},  // wholly outside
  };
  for (const Case& c : cases) EXPECT_EQ(LineIn(c.a, c.b, c.w), ReferenceLine(c.a, c.b, c.w)) << c.a.x << "," << c.a.y;
  std::mt19937 rng(5);
  auto any = [&] { return static_cast<int16_t>(rng()); };
  auto edge = [&] {
    return static_cast<int16_t>(rng() % 2 ? -32768 + static_cast<int>(rng() % 4) : 32767 - static_cast<int>(rng() % 4));
  };
  for (int i = 0; i < 300; ++i) {
    CalcPoint a{any(), any()}, b{any(), any()};
    if (i % 3 == 0) a.x = edge(), b.x = edge();
    const int lo = static_cast<int>(rng() % 200) - 100, far = 32767 - static_cast<int>(rng() % 200);
    const PixelWindow w = Window({{lo, lo + static_cast<int>(rng() % 300)}, {far, 32767}},
                                 {{-32768, -32768 + static_cast<int>(rng() % 100)}, {lo, lo + 150}});
    ASSERT_EQ(LineIn(a, b, w), ReferenceLine(a, b, w)) << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
}

TEST(LinePixels, DrawnLinesShowWhatEveryStepOfTheWalkWouldPut) {
  // Coordinates far off come round onto the screen (ToScreen wraps to 16
  // bits): the screen is the same as when every pixel of the walk is put.
  test::TestProgram t;
  Program& p = t.p();
  const std::vector<uint8_t> blank = p.gfx.frame;
  for (auto [a, b] : {std::pair<CalcPoint, CalcPoint>{{-32768, -32768}, {32767, 32767}},
                      {{-32768, 100}, {32767, -20}},
                      {{150, -32768}, {-40, 32767}},
                      {{-5, -5}, {140, 70}}}) {
    for (bool erase : {false, true}) {
      p.gfx.frame = blank;
      DrawLine(p, {a, b}, erase);
      const std::vector<uint8_t> drawn = p.gfx.frame;
      p.gfx.frame = blank;
      ForEachLinePixel(a, b, [&](CalcPoint c) { erase ? XorPixel(p, c) : SetPixel(p, c); });
      EXPECT_EQ(drawn, p.gfx.frame) << a.x << "," << a.y << " " << b.x << "," << b.y;
      if (!erase) {
        EXPECT_NE(drawn, blank);  // erased, the two ends of a diagonal can cancel
      }
    }
  }
}

TEST(ArcPixels, ACircleFarOffCrossesTheCanvasWhole) {
  // Radius 20000 about (-15447, -12595) passes the Canvas near t = 5.6, after
  // more than 100,000 steps.
  const Pixels px = Arc({-15447, -12595}, 20000, 0, 2 * Pi);
  ASSERT_FALSE(px.empty());
  EXPECT_EQ(std::set(px.begin(), px.end()).size(), 76u);
  EXPECT_EQ(px.front(), std::make_pair(38, 62));
  EXPECT_EQ(px.back(), std::make_pair(89, 0));
  EXPECT_EQ(px, ReferenceArc({-15447, -12595}, 20000, 0, 2 * Pi));
  // Redrawn from the drawing, the Canvas shows those blocks.
  test::TestProgram t;
  Program& p = t.p();
  AppendArc(p, {{-15447, -12595}, 20000, 0, 2 * Pi});
  RedrawAll(p);
  EXPECT_EQ(test::LitCalcPixels(p), std::set(px.begin(), px.end()));
}

TEST(ArcPixels, EveryArcVisitsTheReferencePixelsInOrder) {
  // The visits themselves, repeats included: an erase inverts once per visit.
  struct Case {
    CalcPoint c;
    int16_t r;
    double s, e;
  };
  const Case cases[] = {
      {{65, 31}, 150, 0, 2 * Pi},
      {{65, 31}, 31, -Pi, Pi},
      {{-32700, 31}, 32767, -0.1, 0.1},
      {{32767, -32768}, 32767, 0, 8 * Pi},
      {{0, 0}, -32768, 0, 2 * Pi},
      {{200, 31}, 100, 0, 2 * Pi},
      {{65, 31}, 10, 1e15, 1e15 + 30},
      {{65, 31}, 3, 1e15, 1e308},
      {{65, 31}, 40, -1e9, 1e9},
      {{65, 31}, 150, 1e11, 1e11 + 20},
      {{30, 20}, 0, 0, 100},
      {{-30, 20}, 0, 0, 100},
      {{65, 31}, 1, 0.5, Inf},
      {{65, 31}, 10, 1e300, Inf},
      {{65, 31}, 10, -Inf, 0},
      {{65, 31}, 10, NaN, 1},
      {{65, 31}, 10, 0, NaN},
      {{65, 31}, 20, 1e17, 1e18},
      {{65, 31}, 20, 1e300, 1e301},  // too large to turn: the first point only
  };
  for (const Case& c : cases)
    EXPECT_EQ(Arc(c.c, c.r, c.s, c.e), ReferenceArc(c.c, c.r, c.s, c.e)) << c.r << " " << c.s << " " << c.e;
  std::mt19937 rng(3);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  // Arcs as a user enters them: radius up to 150, within one turn.
  for (int i = 0; i < 400; ++i) {
    const CalcPoint c{static_cast<int16_t>(rng() % 131), static_cast<int16_t>(rng() % 63)};
    const auto r = static_cast<int16_t>(1 + rng() % 150);
    const double s = uniform(0, 2 * Pi), e = s + uniform(0, 2 * Pi);
    ASSERT_EQ(Arc(c, r, s, e), ReferenceArc(c, r, s, e)) << i;
  }
  // File arcs of up to a few turns at any radius, most of them through the
  // Canvas: centres on a circle of that radius about a Canvas pixel.
  for (int i = 0; i < 120; ++i) {
    const auto r = static_cast<int16_t>(std::exp(uniform(0, std::log(32767.0))));
    const double phi = uniform(0, 2 * Pi);
    const long cx = std::lround(uniform(-10, 140) + r * std::cos(phi));
    const long cy = std::lround(uniform(-10, 70) - r * std::sin(phi));
    const CalcPoint c{static_cast<int16_t>(std::clamp(cx, -32768L, 32767L)),
                      static_cast<int16_t>(std::clamp(cy, -32768L, 32767L))};
    const double s = uniform(-20, 20), e = s + uniform(0, 5 * 2 * Pi);
    ASSERT_EQ(Arc(c, r, s, e), ReferenceArc(c, r, s, e)) << c.x << "," << c.y << " r" << r << " " << s << " " << e;
  }
}

TEST(ArcPixels, EveryArcEndsWithinItsTurns) {
  struct Case {
    int16_t radius;
    double s, e;
  };
  const Case cases[] = {
      {10, 0, Inf},      {0, 0, Inf},      {1, -1e9, 1e9},    {150, 0, 1e308},
      {32767, 0, 1e308}, {10, 1e300, Inf}, {10, 1e15, 1e308}, {-32768, 0, 1e308},
  };
  for (const Case& c : cases) {
    // Centre in the middle, so that radius 0 counts every step.
    std::size_t visits = 0;
    ForEachArcPixel({65, 31}, c.radius, c.s, c.e, [&](CalcPoint) { ++visits; });
    const double perTurn = 2 * Pi / ArcStep(c.radius);
    EXPECT_LE(static_cast<double>(visits), MaxArcTurns * perTurn * 1.5 + 1) << c.radius << " " << c.s;
  }
  // An angle the step no longer moves still shows its point, once.
  EXPECT_EQ(Arc({65, 31}, 20, 1e300, Inf).size(), 1u);
}

}  // namespace
}  // namespace plotix
