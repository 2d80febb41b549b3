#include "drawing/add.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace plotix {
namespace {

constexpr double Pi = std::numbers::pi;

TEST(CursorAngle, RunsCounterClockwiseInZeroToTwoPi) {
  const CalcPoint c{65, 31};
  struct Case { CalcPoint cursor; double lo, hi; };
  const double a45 = Pi / 4;
  const Case cases[] = {
      {{70, 26}, a45, a45},                  // right and above
      {{65, 20}, Pi / 2, Pi / 2},            // straight above
      {{60, 26}, 3 * a45, 3 * a45},          // left and above
      {{50, 31}, Pi, Pi},                    // left, same row
      {{60, 36}, 5 * a45, 5 * a45},          // left and below
      {{65, 40}, 3 * Pi / 2, 3 * Pi / 2},    // straight below
      {{65, 31}, 3 * Pi / 2, 3 * Pi / 2},    // on the centre
      {{70, 36}, 7 * a45, 7 * a45},          // right and below
      {{80, 31}, 2 * Pi, 2 * Pi},            // right, same row: never 0
      {{75, 30}, 0.0, Pi / 2},
      {{64, 0}, Pi / 2, Pi},
  };
  for (const Case& k : cases) {
    double a = CursorAngle(k.cursor, c);
    EXPECT_GE(a, k.lo - 1e-12) << k.cursor.x << "," << k.cursor.y;
    EXPECT_LE(a, k.hi + 1e-12) << k.cursor.x << "," << k.cursor.y;
  }
  EXPECT_GT(CursorAngle({75, 30}, c), 0.0);
}

TEST(NoteCharAllowed, RefusesQuotesAndControlCharacters) {
  for (int k : {int{'"'}, 0, 9, 13, 26, 27, 31, 127}) EXPECT_FALSE(NoteCharAllowed(k)) << k;
  for (int k : {32, int{'a'}, int{'Z'}, int{'\''}, int{'~'}, 128, 255}) EXPECT_TRUE(NoteCharAllowed(k)) << k;
}

}  // namespace
}  // namespace plotix
