// The graphics device's state: the framebuffer, the mode, the viewport and
// the text style, with the constants that describe them. The operations are
// declared in graphics.h, graphics_text.h and graphics_image.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "device/screen_point.h"

namespace plotix {

// Fonts.
constexpr int DefaultFont = 0;
constexpr int SmallFont = 2;

struct TextStyle {
  int font = DefaultFont;
  int direction = 0;  // kept; text is always drawn horizontally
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

// Graphics error codes, as GraphResult reports them.
constexpr int grOk = 0;
constexpr int grNotDetected = -2;
constexpr int grInvalidDriver = -4;
constexpr int grFontNotFound = -8;
constexpr int grInvalidMode = -10;
constexpr int grError = -11;

// Write modes and PutImage modes.
constexpr int CopyPut = 0;
constexpr int XorPut = 1;
constexpr int NotPut = 4;

struct ViewPort {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

// A rectangle of frame pixels (absolute, corners included); empty while
// x2 < x1. The device's dirty box, the host's bands and the window's
// updates are all such boxes.
struct FrameBox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Empty() const { return x2 < x1 || y2 < y1; }
  friend bool operator==(const FrameBox&, const FrameBox&) = default;
};

struct Graphics {
  int driver = 0;              // driver number in use
  int mode = 0;                // mode number in use
  std::string driverName;      // CGA, EGAVGA, IBM8514, HERC, ATT, PC3270
  std::string bgiPath;         // kept as given; the drivers are built in
  int width = 0, height = 0;   // 0 until InitGraph succeeded
  uint8_t highest = 0;         // highest colour number of the mode
  std::vector<uint8_t> frame;  // width * height colour numbers
  uint64_t generation = 0;     // incremented by every change of the framebuffer
  FrameBox dirty;              // where the framebuffer changed since TakeDirtyBox
  ViewPort view;
  int writeMode = CopyPut;
  uint8_t colour = 0;   // drawing colour
  int fillPattern = 1;  // 1 solid
  uint8_t fillColour = 0;
  TextStyle text;
  int result = grOk;                    // last error, read and reset by GraphResult
  std::vector<ScaledFont> scaledFonts;  // the cell sizes text was drawn in
};

}  // namespace plotix
