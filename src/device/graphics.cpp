// The graphics device's core: the adapters and their modes, the viewport,
// clearing, lines and rectangles, flood fill, the palette and the record of
// what changed.
#include "device/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "device/painter.h"

namespace plotix {
namespace {

struct AdapterEntry {
  int driver, mode;
  AdapterMode info;
};

constexpr AdapterEntry Adapters[] = {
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

// The 64 KB EGA shows four colours: black, light cyan, light magenta, white.
constexpr uint32_t FourColourPalette[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

Op LineOp(const Graphics& g) { return g.writeMode == XorPut ? Op::Xor : Op::Copy; }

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
  g.dirty = {0, 0, a.width - 1, a.height - 1};  // all of the new screen
  ResetDefaults(g);
}

// Adds the ink (non-zero pixels) of columns x1..x2 of a row to the box;
// false when the row has none.
bool AddRowInk(const uint8_t* row, long y, long x1, long x2, ChangedBox& box) {
  // Eight pixels a word: most rows are blank.
  uint64_t ink = 0;
  long x = x1;
  for (; x + 8 <= x2 + 1; x += 8) {
    uint64_t word;
    std::memcpy(&word, row + x, 8);
    ink |= word;
  }
  for (; x <= x2; ++x) ink |= row[x];
  if (ink == 0) return false;
  long first = x1, last = x2;
  while (row[first] == 0) ++first;
  while (row[last] == 0) --last;
  box.Add(first, y, last, y);
  return true;
}

// Blanks a screen rectangle (absolute, within the screen) to colour 0.
void BlankRect(Graphics& g, Rect r) {
  if (r.x2 < r.x1 || r.y2 < r.y1) return;
  Painter p(g);
  const long width = g.width;
  for (long y = r.y1; y <= r.y2; ++y) {
    uint8_t* row = g.frame.data() + y * width;
    if (AddRowInk(row, y, r.x1, r.x2, p.changed)) std::fill(row + r.x1, row + r.x2 + 1, uint8_t{0});
  }
}

}  // namespace

bool LookUpAdapter(int driver, int mode, AdapterMode& out) {
  for (const AdapterEntry& e : Adapters)
    if (e.driver == driver && e.mode == mode) {
      out = e.info;
      return true;
    }
  return false;
}

void InitGraph(Graphics& g, int16_t& driver, int16_t& mode, const std::string& path) {
  g.bgiPath = path;   // kept; the drivers and the font are built in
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
  // The whole viewport, whether it clips or not.
  BlankRect(g, {std::max(0, g.view.x1), std::max(0, g.view.y1), std::min(g.width - 1, g.view.x2),
                std::min(g.height - 1, g.view.y2)});
}

void ClearDevice(Graphics& g) { BlankRect(g, ScreenRect(g)); }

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

uint8_t GetPixel(const Graphics& g, int x, int y) { return FramePixel(g, x, y); }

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
  // Zeroed by calloc: a map of the whole screen comes from fresh zero pages,
  // of which a small fill touches only a few.
  const std::unique_ptr<uint8_t, decltype(&std::free)> seen(
      static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 1)), &std::free);
  if (!seen) throw std::bad_alloc();
  std::vector<std::pair<int, int>> todo;
  // Queues a pixel once, when it is inside the clip rectangle and no border.
  auto visit = [&](int ax, int ay) {
    if (ax < clip.x1 || ax > clip.x2 || ay < clip.y1 || ay > clip.y2) return;
    uint8_t& s = seen.get()[static_cast<std::size_t>(ay - clip.y1) * static_cast<std::size_t>(w) +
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

void RestoreCrtMode(Graphics& /*g*/) {}

void SetGraphMode(Graphics& g, int mode) {
  AdapterMode a{};
  if (!LookUpAdapter(g.driver, mode, a)) {
    g.result = grInvalidMode;
    return;
  }
  SetUpMode(g, g.driver, mode, a);
}

// The framebuffer stays as it was: the last screen is still wanted for a
// screenshot after the end.
void CloseGraph(Graphics& /*g*/) {}

FrameBox TakeDirtyBox(Graphics& g) { return std::exchange(g.dirty, FrameBox{}); }

uint8_t OverlayColour(const Graphics& g) { return g.highest == 255 ? 0x80 : static_cast<uint8_t>(g.highest + 1); }

uint32_t PaletteRGB(const Graphics& g, uint8_t colour) {
  if (g.highest > 1 && colour == OverlayColour(g)) return OverlayRgb;
  const uint8_t c = static_cast<uint8_t>(colour & g.highest);
  switch (g.highest) {
    case 1: return c ? 0xFFFFFF : 0x000000;
    case 3: return FourColourPalette[c];
    case 15: return EgaPalette[c];
    // The 256-colour screen repeats the EGA colours, so the program looks
    // the same as on a 16-colour screen (255 is white, 253 the released
    // lamp's light magenta).
    case 255: return EgaPalette[c & 15];
    default: return 0x000000;
  }
}

}  // namespace plotix
