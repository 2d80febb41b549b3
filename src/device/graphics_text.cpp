// The graphics device's text: the 8 x 8 bitmap font and the small stroked
// font, whose glyphs the device scales once per cell size and keeps.
#include "device/graphics_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "device/font8x8.h"
#include "device/painter.h"
#include "device/stroked_font.h"

namespace plotix {

namespace {

void FillBox(Painter& p, long x1, long y1, long x2, long y2, uint8_t colour) {
  for (long y = y1; y <= y2; ++y)
    for (long x = x1; x <= x2; ++x) p.Put(x, y, colour, Op::Copy);
}

int BitmapScale(const Graphics& g) { return std::max(1, g.text.charSize); }

void PaintBitmapText(Painter& p, const Graphics& g, long x, long y, const std::string& text) {
  const long n = BitmapScale(g);
  const long advance = 8 * n;
  if (!p.Touches(x, y, x + advance * static_cast<long>(text.size()), y + advance)) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = BitmapGlyph(static_cast<unsigned char>(text[i]));
    long cx = x + static_cast<long>(i) * advance;
    for (long r = 0; r < 8; ++r)
      for (long c = 0; c < 8; ++c)
        if (rows[r] & (0x80 >> c)) FillBox(p, cx + c * n, y + r * n, cx + c * n + n - 1, y + r * n + n - 1, g.colour);
  }
}

// Cell of the stroked font. The font is drawn at a fixed pitch, like the
// calculator's own fonts, so that a note covers the same number of
// character cells on the Canvas as on the calculator. The constants are
// chosen so that the three note styles give the calculator's cells
// (a calculator pixel is 2 x 2 screen pixels):
//
//   style                          cell (screen px)   calculator cell
//   character size n               1.6n x 2.4n
//     size 5 (notes of size 1)     8 x 12             4 x 6
//     size 4                       6 x 10
//   user size mx/dx, my/dy         5.5*mx/dx x 9*my/dy
//     13/6, 7/4 (notes of size 2)  12 x 16            6 x 8
//     13/6, 9/4 (notes of size 3)  12 x 20            6 x 10
struct Cell {
  int width, height;
};

Cell StrokedCell(const TextStyle& t) {
  double w, h;
  if (t.userSize) {
    w = 5.5 * t.multX / t.divX;
    h = 9.0 * t.multY / t.divY;
  } else {
    w = 1.6 * t.charSize;
    h = 2.4 * t.charSize;
  }
  return {std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h)))};
}

// Font units: capitals span y -12 (top) to 9 (baseline); the cell spans 25
// units from the capital top, so a capital fills about 5/6 of the cell
// height, and 20 units across, a typical capital's advance.
constexpr double CellUnitsHigh = 25.0;
constexpr double CellUnitsWide = 20.0;
constexpr int CapitalTop = -12;

// A code the font has no glyph for: a box the size of a capital.
void PaintMissingGlyph(Painter& p, long cx, long cy, Cell cell, uint8_t colour) {
  const double sy = cell.height / CellUnitsHigh;
  long x1 = cx + 1, x2 = cx + std::max(1, cell.width - 2);
  long y2 = cy + std::lround(21 * sy);
  PaintLine(p, x1, cy, x2, cy, colour, Op::Copy);
  PaintLine(p, x2, cy, x2, y2, colour, Op::Copy);
  PaintLine(p, x2, y2, x1, y2, colour, Op::Copy);
  PaintLine(p, x1, y2, x1, cy, colour, Op::Copy);
}

// The strokes of a glyph scaled to the cell, relative to its top-left corner.
void ScaleGlyph(const StrokeGlyph& glyph, Cell cell, ScaledGlyph& out) {
  out.built = true;
  const double sy = cell.height / CellUnitsHigh;
  const int8_t(*v)[2] = StrokeVertices + glyph.first;
  int inkLeft = 127, inkRight = -127;
  for (int i = 0; i < glyph.count; ++i)
    if (v[i][0] != StrokePenUp) {
      inkLeft = std::min(inkLeft, static_cast<int>(v[i][0]));
      inkRight = std::max(inkRight, static_cast<int>(v[i][0]));
    }
  if (inkLeft > inkRight) return;  // the space
  // Wide glyphs (M, W, ...) are narrowed so that one blank column stays
  // between neighbours.
  double sx = cell.width / CellUnitsWide;
  const int ink = inkRight - inkLeft;
  if (ink > 0 && ink * sx > cell.width - 2) sx = std::max(0.0, cell.width - 2.0) / ink;
  const double mid = (inkLeft + inkRight) / 2.0;  // fixed pitch: the ink is centred
  // Centred on the columns left of the cell's blank last column.
  const double centre = (cell.width - 2) / 2.0;
  auto px = [&](int u) { return std::lround(centre + (u - mid) * sx); };
  auto py = [&](int w) { return std::lround((w - CapitalTop) * sy); };
  bool down = false;
  long lx = 0, ly = 0;
  for (int i = 0; i < glyph.count; ++i) {
    if (v[i][0] == StrokePenUp) {
      down = false;
      continue;
    }
    long x = px(v[i][0]), y = py(v[i][1]);
    if (down) {
      if (out.strokes.empty()) {
        out.left = out.right = lx;
        out.top = out.bottom = ly;
      }
      out.strokes.push_back({lx, ly, x, y});
      out.left = std::min({out.left, lx, x});
      out.right = std::max({out.right, lx, x});
      out.top = std::min({out.top, ly, y});
      out.bottom = std::max({out.bottom, ly, y});
    }
    lx = x;
    ly = y;
    down = true;
  }
  // Text is drawn in copy mode, so a pixel that two strokes share is
  // written once. Enormous user sizes keep only their strokes.
  constexpr long MostPixelReach = 4096;
  if (out.left < -MostPixelReach || out.top < -MostPixelReach || out.right > MostPixelReach ||
      out.bottom > MostPixelReach)
    return;
  for (const ScaledStroke& st : out.strokes)
    WalkLine(st.x1, st.y1, st.x2, st.y2, [&](long x, long y) { out.pixels.push_back({Wrap16(x), Wrap16(y)}); });
  std::sort(out.pixels.begin(), out.pixels.end(),
            [](ScreenPoint a, ScreenPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  out.pixels.erase(std::unique(out.pixels.begin(), out.pixels.end()), out.pixels.end());
}

// The scaled glyphs of a cell size, made on first use. Only a handful of
// sizes are ever in use; should a caller go through more, the oldest go.
ScaledFont& ScaledFontFor(Graphics& g, Cell cell) {
  for (ScaledFont& f : g.scaledFonts)
    if (f.cellWidth == cell.width && f.cellHeight == cell.height) return f;
  constexpr std::size_t MostSizes = 8;
  if (g.scaledFonts.size() >= MostSizes) g.scaledFonts.erase(g.scaledFonts.begin());
  ScaledFont& f = g.scaledFonts.emplace_back();
  f.cellWidth = cell.width;
  f.cellHeight = cell.height;
  f.glyphs.resize(static_cast<std::size_t>(StrokeGlyphCount));
  return f;
}

void PaintStrokedGlyph(Painter& p, const ScaledGlyph& glyph, long cx, long cy, uint8_t colour) {
  if (glyph.strokes.empty()) return;
  if (!glyph.pixels.empty() && p.Visible(cx + glyph.left, cy + glyph.top) &&
      p.Visible(cx + glyph.right, cy + glyph.bottom)) {
    // Wholly visible: its pixels straight into the frame, the changes kept
    // in locals (rows come in order, so the first and last changed pixel
    // give the rows).
    const uint8_t c = Mask(p.g, colour);
    const long width = p.g.width;
    uint8_t* corner = p.At(cx, cy);
    const ScreenPoint* first = nullptr;
    const ScreenPoint* last = nullptr;
    int left = INT_MAX, right = INT_MIN;
    for (const ScreenPoint& px : glyph.pixels) {
      uint8_t& at = corner[px.y * width + px.x];
      if (at != c) {
        if (!first) first = &px;
        last = &px;
        left = std::min(left, static_cast<int>(px.x));
        right = std::max(right, static_cast<int>(px.x));
      }
      at = c;
    }
    if (first) p.changed.Add(left + cx + p.ox, first->y + cy + p.oy, right + cx + p.ox, last->y + cy + p.oy);
    return;
  }
  for (const ScaledStroke& s : glyph.strokes)
    PaintLine(p, cx + s.x1, cy + s.y1, cx + s.x2, cy + s.y2, colour, Op::Copy);
}

void PaintStrokedText(Painter& p, const Graphics& g, long x, long y, const std::string& text) {
  const Cell cell = StrokedCell(g.text);
  // Glyphs reach a few units above the capital top and below the cell
  // (brackets, descenders), so the quick rejection allows for them.
  const long slack = cell.height;
  if (!p.Touches(x - cell.width, y - slack, x + cell.width * static_cast<long>(text.size() + 1), y + 2 * slack)) return;
  ScaledFont& font = ScaledFontFor(p.g, cell);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long cx = x + static_cast<long>(i) * cell.width;
    const StrokeGlyph* glyph = FindStrokeGlyph(static_cast<unsigned char>(text[i]));
    if (!glyph) {
      PaintMissingGlyph(p, cx, y, cell, g.colour);
      continue;
    }
    ScaledGlyph& scaled = font.glyphs[static_cast<std::size_t>(glyph - StrokeGlyphs)];
    if (!scaled.built) ScaleGlyph(*glyph, cell, scaled);
    PaintStrokedGlyph(p, scaled, cx, y, g.colour);
  }
}

}  // namespace

int RegisterBGIfont(Graphics& /*g*/) { return SmallFont; }

void SetTextStyle(Graphics& g, int font, int direction, int charSize) {
  if (font != DefaultFont && font != SmallFont) {
    g.result = grFontNotFound;  // only the two built-in fonts exist
    font = DefaultFont;
  }
  g.text.font = font;
  g.text.direction = direction;
  if (charSize == 0) {
    g.text.userSize = true;  // size 0 selects the user character size
  } else {
    g.text.charSize = charSize;
    g.text.userSize = false;
  }
}

void SetUserCharSize(Graphics& g, int multX, int divX, int multY, int divY) {
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) return;  // no such size
  g.text.userSize = true;
  g.text.multX = multX;
  g.text.divX = divX;
  g.text.multY = multY;
  g.text.divY = divY;
}

void OutTextXY(Graphics& g, int x, int y, const std::string& text) {
  Painter p(g);
  if (g.text.font == SmallFont) PaintStrokedText(p, g, x, y, text);
  else PaintBitmapText(p, g, x, y, text);
}

}  // namespace plotix
