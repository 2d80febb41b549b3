// The graphics device's text: the 8 x 8 bitmap font (size n scales it n
// times) and the small stroked font at a fixed pitch (cell sizes in
// graphics_text.cpp), with the glyphs scaled once per cell size and kept.
#pragma once
#include <string>
#include <vector>

#include "platform/screen_point.h"

namespace plotix {

struct Graphics;

// Fonts.
constexpr int DefaultFont = 0;
constexpr int SmallFont = 2;

struct TextStyle {
  int font = DefaultFont;
  int direction = 0;      // kept; text is always drawn horizontally
  int charSize = 1;
  bool userSize = false;  // SetUserCharSize replaces charSize for the stroked font
  int multX = 1, divX = 1, multY = 1, divY = 1;
};

// The stroked font scaled to one cell size: per glyph its strokes as
// integer segments from the cell's top-left corner and the box they cover,
// worked out when the glyph is first drawn at that size, so that text needs
// no rounding each time it is drawn.
struct ScaledStroke {
  long x1, y1, x2, y2;
};
struct ScaledGlyph {
  bool built = false;
  long left = 0, top = 0, right = -1, bottom = -1;  // empty box: no ink
  std::vector<ScaledStroke> strokes;
  std::vector<ScreenPoint> pixels;  // the strokes' pixels, each once, row by row
};
struct ScaledFont {
  int cellWidth = 0, cellHeight = 0;
  std::vector<ScaledGlyph> glyphs;  // by index in the font's glyph table
};

int RegisterBGIfont(Graphics& g);  // the linked small stroked font: answers 2
// Text is placed by its top-left corner, clipped, and drawn in the drawing
// colour in copy mode. Size 0 selects the user character size; any other
// size clears it.
void SetTextStyle(Graphics& g, int font, int direction, int charSize);
void SetUserCharSize(Graphics& g, int multX, int divX, int multY, int divY);
void OutTextXY(Graphics& g, int x, int y, const std::string& text);

}  // namespace plotix
