// Shared value types: calculator pixels, and the bounds of the calculator
// display on the Canvas.
#pragma once
#include <cstdint>

#include "device/screen_point.h"

namespace plotix {

// A calculator pixel: column x (0..130) and row y (0..63).
struct CalcPoint {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const CalcPoint&, const CalcPoint&) = default;
};

// The calculator display: columns 0..130, rows 0..63. The cursor acts, and
// arcs draw, only on rows 0..62 (docs/FIDELITY.md, "row 63").
constexpr int16_t LastColumn = 130;
constexpr int16_t LastRow = 63;
constexpr int16_t LastCursorRow = 62;
// Each calculator pixel is a block of 2 x 2 screen pixels.
constexpr int CanvasScale = 2;
constexpr int CanvasScreenWidth = CanvasScale * (LastColumn + 1);  // 262
constexpr int CanvasScreenHeight = CanvasScale * (LastRow + 1);    // 128

}  // namespace plotix
