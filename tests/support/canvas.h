// Readers of a program's screen for the in-process tests.
#pragma once
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "device/graphics.h"
#include "screen/cursor.h"
#include "state/program.h"

namespace plotix::test {

// Whether the block of calculator pixel c is lit.
inline bool Lit(const Program& p, CalcPoint c) {
  const ScreenPoint s = ToScreen(p, c);
  return GetPixel(p.gfx, s.x, s.y) != 0;
}

// The lit calculator pixels of the display (columns 0..130, rows 0..63),
// read with the cursor hidden.
inline std::set<std::pair<int, int>> LitCalcPixels(Program& p) {
  ToggleCursor(p);
  std::set<std::pair<int, int>> out;
  for (int16_t y = 0; y < 64; ++y)
    for (int16_t x = 0; x < 131; ++x)
      if (Lit(p, {x, y})) out.emplace(x, y);
  ToggleCursor(p);
  return out;
}

// The number of screen pixels of the rectangle whose colour is not 0.
inline int LitPixels(const Program& p, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += GetPixel(p.gfx, x, y) != 0;
  return n;
}

// The screen pixels RedrawAll clears (the Canvas and the column right of
// it), row by row.
inline std::vector<uint8_t> CanvasPixels(const Program& p) {
  std::vector<uint8_t> out;
  const ScreenPoint o = ToScreen(p, {0, 0});
  for (int y = o.y; y < o.y + CanvasScreenHeight; ++y)
    for (int x = o.x; x <= o.x + CanvasScreenWidth; ++x) out.push_back(GetPixel(p.gfx, x, y));
  return out;
}

}  // namespace plotix::test
