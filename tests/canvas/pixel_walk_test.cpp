// The line and arc pixel walks and the rounding they share.
#include "canvas/pixel_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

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

TEST(RoundHalfAway, RoundsHalvesAwayFromZeroAndStaysDefined) {
  struct Case { double v; long r; };
  for (Case c : {Case{0.5, 1}, Case{-0.5, -1}, Case{1.49, 1}, Case{2.5, 3}, Case{-2.5, -3},
                 Case{-0.49, 0}, Case{NaN, 0},
                 // the largest double below a half, and halves of large odd numbers
                 Case{0.49999999999999994, 0}, Case{-0.49999999999999994, 0},
                 Case{562949953421311.5, 562949953421312}, Case{-1e15, -1000000000000000}})
    EXPECT_EQ(RoundHalfAway(c.v), c.r) << c.v;
  EXPECT_GT(RoundHalfAway(Inf), 1000000);
  EXPECT_LT(RoundHalfAway(-Inf), -1000000);
}

TEST(LinePixels, PlotsOneStepPerPixelOfTheLongerAxis) {
  struct Case { CalcPoint a, b; Pixels pixels; };
  const Case cases[] = {
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
      {{2, 1}, {0, 0}, {{2, 1}, {1, 1}, {0, 0}}},  // the same pixels backwards
      {{0, 0}, {2, -1}, {{0, 0}, {1, -1}, {2, -1}}},
      {{5, 5}, {5, 5}, {}},                        // a point: nothing
      {{3, 3}, {4, 3}, {{3, 3}, {4, 3}}},          // one step: both ends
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
  EXPECT_EQ(Arc({10, 10}, 1, 0, 3.5),
            (Pixels{{11, 10}, {11, 9}, {10, 9}, {9, 10}}));  // t = 0, 1, 2, 3
  EXPECT_EQ(Arc({10, 10}, 2, 0, 3.0),
            (Pixels{{12, 10}, {12, 9}, {11, 8}, {10, 8}, {9, 8}, {8, 9}}));  // steps of pi/6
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

TEST(ArcPixels, EveryArcEndsWhateverItsAngles) {
  struct Case { int16_t radius; double s, e; std::size_t most; };
  const Case cases[] = {
      {10, 0, Inf, 100000},    {0, 0, Inf, 100000},   {1, -1e9, 1e9, 100000},
      {10, 1e300, Inf, 1},     {10, 1e300, 2e300, 1}, {10, -Inf, 0, 0},
      {10, NaN, 1, 0},         {10, 0, NaN, 0},       {10, -Inf, Inf, 0},
      {32767, 0, 2 * Pi, 100000}, {-32768, 0, 2 * Pi, 7},
  };
  for (const Case& c : cases) {
    std::size_t steps = 0;
    // Centre in the middle so that the centre pixel of radius 0 counts every step.
    ForEachArcPixel({65, 31}, c.radius, c.s, c.e, [&](CalcPoint) { ++steps; });
    EXPECT_LE(steps, c.most) << c.radius << " " << c.s << " " << c.e;
  }
}

}  // namespace
}  // namespace plotix
