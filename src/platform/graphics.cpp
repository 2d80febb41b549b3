// The graphics device over an in-memory framebuffer of colour numbers.
//
// Every write goes through one Painter, which applies the write operation,
// clips to the viewport (when clipping is on) and always to the screen, and
// counts a new generation when any pixel actually changed.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/font8x8.h"
#include "platform/host.h"
#include "platform/stroked_font.h"

namespace plotix {
namespace {

struct AdapterEntry {
  int driver, mode;
  AdapterMode info;
};

constexpr AdapterEntry kAdapters[] = {
    {1, 4, {640, 200, 1, "CGA"}},        // CGA high resolution
    {2, 4, {640, 200, 1, "CGA"}},        // MCGA, same driver
    {3, 1, {640, 350, 15, "EGAVGA"}},    // EGA
    {4, 1, {640, 350, 3, "EGAVGA"}},     // EGA with 64 KB
    {5, 3, {640, 350, 1, "EGAVGA"}},     // EGA monochrome
    {6, 0, {640, 480, 255, "IBM8514"}},  // IBM 8514
    {7, 0, {720, 348, 1, "HERC"}},       // Hercules monochrome
    {8, 5, {640, 400, 1, "ATT"}},        // AT&T 400-line
    {9, 1, {640, 350, 15, "EGAVGA"}},    // VGA 640 x 350
    {9, 2, {640, 480, 15, "EGAVGA"}},    // VGA 640 x 480 (what detection picks)
    {10, 0, {720, 350, 1, "PC3270"}},    // IBM 3270 PC
};

constexpr uint32_t kEgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// The 64 KB EGA shows four colours: black, light cyan, light magenta, white.
constexpr uint32_t kFourColourPalette[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

struct Rect {
  int x1, y1, x2, y2;
};

Rect ScreenRect(const Graphics& g) { return {0, 0, g.width - 1, g.height - 1}; }

// Where the current viewport lets output through.
Rect ClipRect(const Graphics& g) {
  Rect r = ScreenRect(g);
  if (g.view.clip) {
    r.x1 = std::max(r.x1, g.view.x1);
    r.y1 = std::max(r.y1, g.view.y1);
    r.x2 = std::min(r.x2, g.view.x2);
    r.y2 = std::min(r.y2, g.view.y2);
  }
  return r;
}

enum class Op { Copy, Xor, Or, And, Not };

// Writes pixels given in viewport coordinates.
struct Painter {
  Graphics& g;
  Rect clip;
  long ox, oy;
  bool changed = false;

  explicit Painter(Graphics& graphics)
      : g(graphics), clip(ClipRect(graphics)), ox(graphics.view.x1), oy(graphics.view.y1) {}
  ~Painter() {
    if (changed) ++g.generation;
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  bool Visible(long x, long y) const {
    long ax = x + ox, ay = y + oy;
    return ax >= clip.x1 && ax <= clip.x2 && ay >= clip.y1 && ay <= clip.y2;
  }
  // True when the viewport-relative box can touch the clip rectangle at all.
  bool Touches(long x1, long y1, long x2, long y2) const {
    return x2 + ox >= clip.x1 && x1 + ox <= clip.x2 && y2 + oy >= clip.y1 && y1 + oy <= clip.y2;
  }
  void Put(long x, long y, uint8_t value, Op op) {
    if (!Visible(x, y)) return;
    uint8_t& p = g.frame[static_cast<std::size_t>(y + oy) * static_cast<std::size_t>(g.width) +
                         static_cast<std::size_t>(x + ox)];
    uint8_t v = value;
    switch (op) {
      case Op::Copy: break;
      case Op::Xor: v = static_cast<uint8_t>(p ^ value); break;
      case Op::Or: v = static_cast<uint8_t>(p | value); break;
      case Op::And: v = static_cast<uint8_t>(p & value); break;
      case Op::Not: v = static_cast<uint8_t>(~value); break;
    }
    v = static_cast<uint8_t>(v & g.highest);
    if (v != p) {
      p = v;
      changed = true;
    }
  }
};

uint8_t Mask(const Graphics& g, int colour) { return static_cast<uint8_t>(colour & g.highest); }

// PutImage of an image that lies wholly inside the clip rectangle: the same
// writes as Painter::Put, row by row.
template <Op op>
bool PutVisibleImage(uint8_t* row, long width, const Image& img, uint8_t highest) {
  // Everything in locals: the byte stores would otherwise make the compiler
  // reload every field after each pixel.
  const long w = img.width, h = img.height;
  const uint8_t* src = img.pixels.data();
  bool changed = false;
  for (long r = 0; r < h; ++r, row += width) {
    for (long c = 0; c < w; ++c) {
      const uint8_t value = static_cast<uint8_t>(*src++ & highest);
      uint8_t v = value;
      if constexpr (op == Op::Xor) v = static_cast<uint8_t>(row[c] ^ value);
      if constexpr (op == Op::Or) v = static_cast<uint8_t>(row[c] | value);
      if constexpr (op == Op::And) v = static_cast<uint8_t>(row[c] & value);
      if constexpr (op == Op::Not) v = static_cast<uint8_t>(~value & highest);
      changed = changed || v != row[c];
      row[c] = v;
    }
  }
  return changed;
}

Op LineOp(const Graphics& g) { return g.writeMode == XorPut ? Op::Xor : Op::Copy; }

// A copy-mode line whose ends are both visible (so every pixel is): the
// same Bresenham walk as PaintLine without per-pixel clipping. Notes' strokes
// take this path.
void PaintVisibleCopyLine(Painter& p, long x1, long y1, long x2, long y2, uint8_t colour) {
  const long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
  const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const long width = p.g.width;
  long err = dx + dy;
  uint8_t* at = p.g.frame.data() + (y1 + p.oy) * width + (x1 + p.ox);
  unsigned diff = 0;
  for (;;) {
    diff |= static_cast<unsigned>(*at ^ colour);
    *at = colour;
    if (x1 == x2 && y1 == y2) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
      at += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
      at += sy * width;
    }
  }
  if (diff) p.changed = true;
}

// A standard integer (Bresenham) line, end points included, every pixel
// visited exactly once.
template <class Visit>
void WalkLine(long x1, long y1, long x2, long y2, Visit visit) {
  const long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
  const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    visit(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void PaintLine(Painter& p, long x1, long y1, long x2, long y2, uint8_t colour, Op op) {
  if (!p.Touches(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return;
  if (op == Op::Copy && p.Visible(x1, y1) && p.Visible(x2, y2)) {
    PaintVisibleCopyLine(p, x1, y1, x2, y2, Mask(p.g, colour));
    return;
  }
  WalkLine(x1, y1, x2, y2, [&](long x, long y) { p.Put(x, y, colour, op); });
}

void FillBox(Painter& p, long x1, long y1, long x2, long y2, uint8_t colour) {
  for (long y = y1; y <= y2; ++y)
    for (long x = x1; x <= x2; ++x) p.Put(x, y, colour, Op::Copy);
}

void ResetDefaults(Graphics& g) {
  g.view = {0, 0, g.width - 1, g.height - 1, true};
  g.writeMode = CopyPut;
  g.colour = g.highest;
  g.fillPattern = 1;
  g.fillColour = g.highest;
  g.text = TextStyle{};
}

void SetUpMode(Graphics& g, int driver, int mode, const AdapterMode& a) {
  g.driver = driver;
  g.mode = mode;
  g.driverName = a.driverName;
  g.width = a.width;
  g.height = a.height;
  g.highest = a.highest;
  g.frame.assign(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height), 0);
  ++g.generation;
  ResetDefaults(g);
}

// --- text -------------------------------------------------------------------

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
constexpr double kCellUnitsHigh = 25.0;
constexpr double kCellUnitsWide = 20.0;
constexpr int kCapitalTop = -12;

// A code the font has no glyph for: a box the size of a capital.
void PaintMissingGlyph(Painter& p, long cx, long cy, Cell cell, uint8_t colour) {
  const double sy = cell.height / kCellUnitsHigh;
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
  const double sy = cell.height / kCellUnitsHigh;
  const int8_t(*v)[2] = kStrokeVertices + glyph.first;
  int inkLeft = 127, inkRight = -127;
  for (int i = 0; i < glyph.count; ++i)
    if (v[i][0] != StrokePenUp) {
      inkLeft = std::min(inkLeft, static_cast<int>(v[i][0]));
      inkRight = std::max(inkRight, static_cast<int>(v[i][0]));
    }
  if (inkLeft > inkRight) return;  // the space
  // Wide glyphs (M, W, ...) are narrowed so that one blank column stays
  // between neighbours.
  double sx = cell.width / kCellUnitsWide;
  const int ink = inkRight - inkLeft;
  if (ink > 0 && ink * sx > cell.width - 2) sx = std::max(0.0, cell.width - 2.0) / ink;
  const double mid = (inkLeft + inkRight) / 2.0;  // fixed pitch: the ink is centred
  // Centred on the columns left of the cell's blank last column.
  const double centre = (cell.width - 2) / 2.0;
  auto px = [&](int u) { return std::lround(centre + (u - mid) * sx); };
  auto py = [&](int w) { return std::lround((w - kCapitalTop) * sy); };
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
  constexpr long kMostPixelReach = 4096;
  if (out.left < -kMostPixelReach || out.top < -kMostPixelReach || out.right > kMostPixelReach ||
      out.bottom > kMostPixelReach)
    return;
  for (const ScaledStroke& st : out.strokes)
    WalkLine(st.x1, st.y1, st.x2, st.y2,
             [&](long x, long y) { out.pixels.push_back({Wrap16(x), Wrap16(y)}); });
  std::sort(out.pixels.begin(), out.pixels.end(),
            [](ScreenPoint a, ScreenPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  out.pixels.erase(std::unique(out.pixels.begin(), out.pixels.end()), out.pixels.end());
}

// The scaled glyphs of a cell size, made on first use. Only a handful of
// sizes are ever in use; should a caller go through more, the oldest go.
ScaledFont& ScaledFontFor(Graphics& g, Cell cell) {
  for (ScaledFont& f : g.scaledFonts)
    if (f.cellWidth == cell.width && f.cellHeight == cell.height) return f;
  constexpr std::size_t kMostSizes = 8;
  if (g.scaledFonts.size() >= kMostSizes) g.scaledFonts.erase(g.scaledFonts.begin());
  ScaledFont& f = g.scaledFonts.emplace_back();
  f.cellWidth = cell.width;
  f.cellHeight = cell.height;
  f.glyphs.resize(static_cast<std::size_t>(kStrokeGlyphCount));
  return f;
}

void PaintStrokedGlyph(Painter& p, const ScaledGlyph& glyph, long cx, long cy, uint8_t colour) {
  if (glyph.strokes.empty()) return;
  if (!glyph.pixels.empty() && p.Visible(cx + glyph.left, cy + glyph.top) &&
      p.Visible(cx + glyph.right, cy + glyph.bottom)) {
    // Wholly visible: its pixels straight into the frame.
    const uint8_t c = Mask(p.g, colour);
    const long width = p.g.width;
    uint8_t* corner = p.g.frame.data() + (cy + p.oy) * width + (cx + p.ox);
    unsigned diff = 0;
    for (const ScreenPoint px : glyph.pixels) {
      uint8_t& at = corner[px.y * width + px.x];
      diff |= static_cast<unsigned>(at ^ c);
      at = c;
    }
    if (diff) p.changed = true;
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
  if (!p.Touches(x - cell.width, y - slack, x + cell.width * static_cast<long>(text.size() + 1), y + 2 * slack))
    return;
  ScaledFont& font = ScaledFontFor(p.g, cell);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long cx = x + static_cast<long>(i) * cell.width;
    const StrokeGlyph* glyph = FindStrokeGlyph(static_cast<unsigned char>(text[i]));
    if (!glyph) {
      PaintMissingGlyph(p, cx, y, cell, g.colour);
      continue;
    }
    ScaledGlyph& scaled = font.glyphs[static_cast<std::size_t>(glyph - kStrokeGlyphs)];
    if (!scaled.built) ScaleGlyph(*glyph, cell, scaled);
    PaintStrokedGlyph(p, scaled, cx, y, g.colour);
  }
}

}  // namespace

bool LookUpAdapter(int driver, int mode, AdapterMode& out) {
  for (const AdapterEntry& e : kAdapters)
    if (e.driver == driver && e.mode == mode) {
      out = e.info;
      return true;
    }
  return false;
}

int RegisterBGIfont(Graphics&) { return SmallFont; }

void InitGraph(Graphics& g, int16_t& driver, int16_t& mode, const std::string& path) {
  g.bgiPath = path;  // kept; the drivers and the font are built in
  g.active = false;
  if (driver == 0) {  // detection: the best adapter there is, VGA 640 x 480
    driver = 9;
    mode = 2;
  }
  AdapterMode a{};
  if (!LookUpAdapter(driver, mode, a)) {
    g.result = grInvalidDriver;
    return;
  }
  SetUpMode(g, driver, mode, a);
  if (g.host && !HostOpenDisplay(*g.host, g)) {
    g.result = grNotDetected;
    g.width = g.height = 0;
    g.frame.clear();
    return;
  }
  g.active = true;
  g.result = grOk;
}

int GraphResult(Graphics& g) { return std::exchange(g.result, grOk); }

std::string GetDriverName(const Graphics& g) { return g.driverName; }
int GetMaxX(const Graphics& g) { return g.width - 1; }
int GetMaxY(const Graphics& g) { return g.height - 1; }

void SetViewPort(Graphics& g, int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 > GetMaxX(g) || y2 > GetMaxY(g) || x1 > x2 || y1 > y2) {
    g.result = grError;  // as BGI: an impossible viewport is refused, the old one stays
    return;
  }
  g.view = {x1, y1, x2, y2, clip};
}

void ClearViewPort(Graphics& g) {
  Painter p(g);
  p.clip = ScreenRect(g);  // the whole viewport, whether it clips or not
  p.clip.x1 = std::max(0, g.view.x1);
  p.clip.y1 = std::max(0, g.view.y1);
  p.clip.x2 = std::min(g.width - 1, g.view.x2);
  p.clip.y2 = std::min(g.height - 1, g.view.y2);
  const Rect box = p.clip;
  const long width = g.width;
  uint8_t* frame = g.frame.data();
  bool changed = false;
  for (long y = box.y1; y <= box.y2; ++y) {
    uint8_t* row = frame + y * width;
    unsigned ink = 0;
    for (long x = box.x1; x <= box.x2; ++x) ink |= row[x];
    changed = changed || ink != 0;
    if (box.x2 >= box.x1) std::fill(row + box.x1, row + box.x2 + 1, uint8_t{0});
  }
  p.changed = changed;
}

void ClearDevice(Graphics& g) {
  if (std::any_of(g.frame.begin(), g.frame.end(), [](uint8_t v) { return v != 0; })) {
    std::fill(g.frame.begin(), g.frame.end(), 0);
    ++g.generation;
  }
}

void SetColor(Graphics& g, int colour) { g.colour = Mask(g, colour); }

void SetWriteMode(Graphics& g, int mode) { g.writeMode = mode == XorPut ? XorPut : CopyPut; }

void Line(Graphics& g, int x1, int y1, int x2, int y2) {
  Painter p(g);
  PaintLine(p, x1, y1, x2, y2, g.colour, LineOp(g));
}

void Rectangle(Graphics& g, int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Painter p(g);
  const Op op = LineOp(g);
  // Each outline pixel once, so that exclusive-or drawing is undone by a
  // second rectangle; a rectangle of one row or column is a line.
  PaintLine(p, x1, y1, x2, y1, g.colour, op);
  if (y2 > y1) PaintLine(p, x1, y2, x2, y2, g.colour, op);
  if (y2 - y1 > 1) {
    PaintLine(p, x1, y1 + 1, x1, y2 - 1, g.colour, op);
    if (x2 > x1) PaintLine(p, x2, y1 + 1, x2, y2 - 1, g.colour, op);
  }
}

void PutPixel(Graphics& g, int x, int y, int colour) {
  Painter p(g);
  p.Put(x, y, Mask(g, colour), Op::Copy);
}

uint8_t GetPixel(const Graphics& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
  return g.frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)];
}

void SetFillStyle(Graphics& g, int pattern, int colour) {
  g.fillPattern = pattern;
  g.fillColour = Mask(g, colour);
}

void FloodFill(Graphics& g, int x, int y, int border) {
  const Rect clip = ClipRect(g);
  const long sx = static_cast<long>(x) + g.view.x1, sy = static_cast<long>(y) + g.view.y1;
  if (sx < clip.x1 || sx > clip.x2 || sy < clip.y1 || sy > clip.y2) return;
  // The border is recognised by the colour it shows: on the 256-colour
  // screen, whose colours repeat the 16 EGA colours, the highest colour 255
  // is the same white as 15. In the other modes every colour number looks
  // different, so this is the plain comparison of colour numbers.
  const uint32_t borderRgb = PaletteRGB(g, Mask(g, border));
  bool isBorder[256];
  for (int c = 0; c < 256; ++c) isBorder[c] = PaletteRGB(g, static_cast<uint8_t>(c)) == borderRgb;
  const uint8_t fill = g.fillPattern == 0 ? 0 : g.fillColour;  // pattern 0 fills with the background

  const int w = clip.x2 - clip.x1 + 1, h = clip.y2 - clip.y1 + 1;
  std::vector<uint8_t> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  std::vector<std::pair<int, int>> todo;
  // Queues a pixel once, when it is inside the clip rectangle and no border.
  auto visit = [&](int ax, int ay) {
    if (ax < clip.x1 || ax > clip.x2 || ay < clip.y1 || ay > clip.y2) return;
    uint8_t& s = seen[static_cast<std::size_t>(ay - clip.y1) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(ax - clip.x1)];
    if (s || isBorder[GetPixel(g, ax, ay)]) return;
    s = 1;
    todo.emplace_back(ax, ay);
  };
  Painter p(g);
  p.clip = clip;
  p.ox = p.oy = 0;  // absolute coordinates below
  visit(static_cast<int>(sx), static_cast<int>(sy));
  while (!todo.empty()) {
    auto [ax, ay] = todo.back();
    todo.pop_back();
    p.Put(ax, ay, fill, Op::Copy);
    visit(ax + 1, ay);
    visit(ax - 1, ay);
    visit(ax, ay + 1);
    visit(ax, ay - 1);
  }
}

// Our image format: a 4-byte header (16-bit width and height) followed by
// one byte (a colour number) per pixel, row by row.
unsigned ImageSize(int x1, int y1, int x2, int y2) {
  unsigned w = static_cast<unsigned>(std::abs(x2 - x1)) + 1, h = static_cast<unsigned>(std::abs(y2 - y1)) + 1;
  return 4 + w * h;
}

void GetImage(const Graphics& g, int x1, int y1, int x2, int y2, Image& out) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  out.width = x2 - x1 + 1;
  out.height = y2 - y1 + 1;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  std::size_t i = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.pixels[i++] = GetPixel(g, x + g.view.x1, y + g.view.y1);
}

namespace {

bool ValidImage(const Image& img) {
  return img.width > 0 && img.height > 0 &&
         img.pixels.size() >= static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
}

Op PutOp(int mode) {
  switch (mode) {
    case XorPut: return Op::Xor;
    case 2: return Op::Or;
    case 3: return Op::And;
    case NotPut: return Op::Not;
    default: return Op::Copy;
  }
}

// An image partly outside the clip rectangle: pixel by pixel.
void PutClippedImage(Painter& p, long x, long y, const Image& img, Op op) {
  if (!p.Touches(x, y, x + img.width - 1, y + img.height - 1)) return;
  std::size_t i = 0;
  for (long r = 0; r < img.height; ++r)
    for (long c = 0; c < img.width; ++c) p.Put(x + c, y + r, Mask(p.g, img.pixels[i++]), op);
}

// The write operation on one pixel, or on a word of pixels at once.
template <Op op, class T>
T Apply(T old, T value, T highest) {
  if constexpr (op == Op::Xor) return static_cast<T>(old ^ value);
  if constexpr (op == Op::Or) return static_cast<T>(old | value);
  if constexpr (op == Op::And) return static_cast<T>(old & value);
  if constexpr (op == Op::Not) return static_cast<T>(~value & highest);
  return value;
}

// The 2 x 2 pixel block of the Canvas, wholly visible: each row is one
// 16-bit word; top and bottom hold its rows' colour numbers already masked.
template <Op op>
bool PutVisible2x2(uint8_t* at, long width, uint16_t top, uint16_t bottom, uint16_t highest) {
  uint16_t old[2], v[2];
  std::memcpy(&old[0], at, 2);
  std::memcpy(&old[1], at + width, 2);
  v[0] = Apply<op>(old[0], top, highest);
  v[1] = Apply<op>(old[1], bottom, highest);
  std::memcpy(at, &v[0], 2);
  std::memcpy(at + width, &v[1], 2);
  return ((old[0] ^ v[0]) | (old[1] ^ v[1])) != 0;
}

// PutImage at each point: the visible ones straight into the frame, the
// others through the clipping painter. Returns whether a visible put
// changed a pixel (the painter counts its own changes).
template <Op op>
bool PutImagesAt(Painter& p, const Image& img, const ScreenPoint* points, std::size_t n) {
  Graphics& g = p.g;
  const Rect clip = p.clip;
  const long ox = p.ox, oy = p.oy, width = g.width;
  const long right = clip.x2 - img.width + 1, bottomRow = clip.y2 - img.height + 1;
  const bool block = img.width == 2 && img.height == 2;
  const uint8_t highest = g.highest;
  uint8_t masked[4] = {};
  if (block)
    for (int i = 0; i < 4; ++i) masked[i] = static_cast<uint8_t>(img.pixels[static_cast<std::size_t>(i)] & highest);
  uint16_t top, bottom, highestWord;
  std::memcpy(&top, masked, 2);
  std::memcpy(&bottom, masked + 2, 2);
  const uint8_t highestPair[2] = {highest, highest};
  std::memcpy(&highestWord, highestPair, 2);
  // Visible when the image fits the clip rectangle and its corner lies in
  // [x1, right] x [y1, bottomRow].
  const bool fits = right >= clip.x1 && bottomRow >= clip.y1;
  const unsigned long spanX = static_cast<unsigned long>(right - clip.x1);
  const unsigned long spanY = static_cast<unsigned long>(bottomRow - clip.y1);
  uint8_t* frame = g.frame.data();
  bool changed = false;
  for (std::size_t i = 0; i < n; ++i) {
    const long ax = points[i].x + ox, ay = points[i].y + oy;
    if (!fits || static_cast<unsigned long>(ax - clip.x1) > spanX ||
        static_cast<unsigned long>(ay - clip.y1) > spanY) {
      PutClippedImage(p, points[i].x, points[i].y, img, op);
      continue;
    }
    uint8_t* at = frame + ay * width + ax;
    const bool c = block ? PutVisible2x2<op>(at, width, top, bottom, highestWord)
                         : PutVisibleImage<op>(at, width, img, highest);
    changed |= c;
  }
  return changed;
}

}  // namespace

void PutImageAt(Graphics& g, const Image& img, int mode, const ScreenPoint* points, std::size_t n) {
  if (n == 0 || !ValidImage(img)) return;
  Painter p(g);
  bool changed = false;
  switch (PutOp(mode)) {
    case Op::Copy: changed = PutImagesAt<Op::Copy>(p, img, points, n); break;
    case Op::Xor: changed = PutImagesAt<Op::Xor>(p, img, points, n); break;
    case Op::Or: changed = PutImagesAt<Op::Or>(p, img, points, n); break;
    case Op::And: changed = PutImagesAt<Op::And>(p, img, points, n); break;
    case Op::Not: changed = PutImagesAt<Op::Not>(p, img, points, n); break;
  }
  if (changed) p.changed = true;
}

void PutImage(Graphics& g, int x, int y, const Image& img, int mode) {
  const ScreenPoint at{Wrap16(x), Wrap16(y)};
  if (at.x == x && at.y == y) {
    PutImageAt(g, img, mode, &at, 1);
    return;
  }
  // Beyond 16 bits: only the clipped path can place it.
  if (!ValidImage(img)) return;
  Painter p(g);
  PutClippedImage(p, x, y, img, PutOp(mode));
}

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
  if (g.text.font == SmallFont)
    PaintStrokedText(p, g, x, y, text);
  else
    PaintBitmapText(p, g, x, y, text);
}

int TextWidth(const Graphics& g, const std::string& text) {
  int n = static_cast<int>(text.size());
  if (g.text.font == SmallFont) return n * StrokedCell(g.text).width;
  return n * 8 * BitmapScale(g);
}

int TextHeight(const Graphics& g, const std::string&) {
  if (g.text.font == SmallFont) return StrokedCell(g.text).height;
  return 8 * BitmapScale(g);
}

void RestoreCrtMode(Graphics& g) {
  if (g.host) HostHideDisplay(*g.host);
  g.active = false;
}

void SetGraphMode(Graphics& g, int mode) {
  AdapterMode a{};
  if (!LookUpAdapter(g.driver, mode, a)) {
    g.result = grInvalidMode;
    return;
  }
  SetUpMode(g, g.driver, mode, a);
  if (g.host) HostShowDisplay(*g.host, g);
  g.active = true;
}

void CloseGraph(Graphics& g) {
  // The framebuffer stays as it was: the last screen is still wanted for a
  // screenshot after the end.
  if (g.host) HostCloseDisplay(*g.host);
  g.active = false;
}

void PresentFigure(Graphics& g) {
  if (g.host) HostPresent(*g.host, g, true);
}

uint32_t PaletteRGB(const Graphics& g, uint8_t colour) {
  const uint8_t c = static_cast<uint8_t>(colour & g.highest);
  switch (g.highest) {
    case 1: return c ? 0xFFFFFF : 0x000000;
    case 3: return kFourColourPalette[c];
    case 15: return kEgaPalette[c];
    // The 256-colour screen repeats the EGA colours, so the program looks
    // the same as on a 16-colour screen (255 is white, 253 the released
    // lamp's light magenta).
    case 255: return kEgaPalette[c & 15];
    default: return 0x000000;
  }
}

}  // namespace plotix
