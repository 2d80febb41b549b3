// The two fonts: the 8 x 8 bitmap glyphs and the stroked note font's metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "device/font8x8.h"
#include "device/graphics.h"

namespace plotix {
namespace {

Graphics Ega() {
  Graphics g;
  int16_t d = 3, m = 1;
  InitGraph(g, d, m, "");
  return g;
}

std::vector<uint8_t> GlyphRows(unsigned char code) {
  const uint8_t* rows = BitmapGlyph(code);
  return {rows, rows + 8};
}

struct Box {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  bool empty() const { return x2 < 0; }
};
Box InkBox(const Graphics& g) {
  Box b;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (GetPixel(g, x, y)) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
  return b;
}

// The advance from one character to the next: where a glyph's ink starts
// after a space, less where it starts alone.
int Pitch(const Graphics& g, char c) {
  Graphics alone = g, after = g;
  ClearDevice(alone);
  ClearDevice(after);
  OutTextXY(alone, 100, 50, std::string(1, c));
  OutTextXY(after, 100, 50, std::string(" ") + c);
  return InkBox(after).x1 - InkBox(alone).x1;
}

TEST(BitmapFont, EveryPrintableGlyphIsDrawnAndDistinct) {
  std::set<std::vector<uint8_t>> seen;
  for (int c = 33; c <= 126; ++c) {
    std::vector<uint8_t> rows = GlyphRows(static_cast<unsigned char>(c));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](uint8_t r) { return r != 0; })) << char(c);
    EXPECT_TRUE(seen.insert(rows).second) << char(c) << " looks like another glyph";
  }
  std::vector<uint8_t> space = GlyphRows(' ');
  EXPECT_TRUE(std::all_of(space.begin(), space.end(), [](uint8_t r) { return r == 0; }));
  // Other codes share one visible placeholder that is no printable glyph.
  std::vector<uint8_t> box = GlyphRows(200);
  EXPECT_EQ(GlyphRows(7), box);
  EXPECT_EQ(GlyphRows(127), box);
  EXPECT_FALSE(seen.count(box));
  EXPECT_TRUE(std::any_of(box.begin(), box.end(), [](uint8_t r) { return r != 0; }));
}

TEST(BitmapFont, TextIsPlacedByItsTopLeftAndScaledBySize) {
  Graphics g = Ega();
  OutTextXY(g, 40, 30, "HI");
  Box b = InkBox(g);
  EXPECT_EQ(b.y1, 30);
  EXPECT_EQ(b.x1, 40);
  EXPECT_LT(b.x2, 40 + 16);
  EXPECT_LT(b.y2, 30 + 8);
  EXPECT_EQ(Pitch(g, 'H'), 8);

  Graphics big = Ega();
  SetTextStyle(big, DefaultFont, 0, 2);
  OutTextXY(big, 40, 30, "HI");
  Box bb = InkBox(big);
  EXPECT_EQ(bb.x1, 40);
  EXPECT_EQ(bb.y1, 30);
  EXPECT_EQ(bb.x2 - 40 + 1, 2 * (b.x2 - 40 + 1));
  EXPECT_EQ(Pitch(big, 'H'), 16);
}

// The stroked font at the three note styles covers about the calculator's
// character cells: 8 x 12, 12 x 16 and 12 x 20 screen pixels.
TEST(StrokedFont, NoteStylesCoverTheCalculatorCells) {
  struct Case {
    int size;            // SetTextStyle character size
    int mx, dx, my, dy;  // user ratios, 0 = none
    int width, height;   // cell, screen pixels
  };
  const Case cases[] = {
      {5, 0, 0, 0, 0, 8, 12},
      {7, 13, 6, 7, 4, 12, 16},
      {7, 13, 6, 9, 4, 12, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.my);
    Graphics g = Ega();
    SetTextStyle(g, SmallFont, 0, c.size);
    if (c.mx) SetUserCharSize(g, c.mx, c.dx, c.my, c.dy);
    EXPECT_EQ(Pitch(g, 'A'), c.width);
    // Every capital and digit falls inside its cell, its top at the text's y.
    for (char ch : std::string("ABEHMWXZ0123456789")) {
      Graphics s = g;
      OutTextXY(s, 100, 50, std::string(1, ch));
      Box b = InkBox(s);
      ASSERT_FALSE(b.empty()) << ch;
      EXPECT_GE(b.x1, 100) << ch;
      EXPECT_LT(b.x2, 100 + c.width - 1) << ch;  // a blank column to the next cell
      EXPECT_EQ(b.y1, 50) << ch;
      EXPECT_LT(b.y2, 50 + c.height) << ch;
      EXPECT_GE(b.y2 - b.y1 + 1, c.height * 3 / 4) << ch;
    }
  }
}

TEST(StrokedFont, NonZeroSizeClearsTheUserSize) {
  Graphics g = Ega();
  SetTextStyle(g, SmallFont, 0, 7);
  SetUserCharSize(g, 13, 6, 9, 4);
  EXPECT_EQ(Pitch(g, 'A'), 12);
  SetTextStyle(g, SmallFont, 0, 5);
  EXPECT_EQ(Pitch(g, 'A'), 8);
  SetTextStyle(g, SmallFont, 0, 0);  // size 0: the user size again
  EXPECT_EQ(Pitch(g, 'A'), 12);
}

TEST(StrokedFont, EveryPrintableCharacterLeavesInk) {
  Graphics g = Ega();
  SetTextStyle(g, SmallFont, 0, 5);
  for (int c = 33; c <= 126; ++c) {
    Graphics s = g;
    OutTextXY(s, 50, 50, std::string(1, static_cast<char>(c)));
    EXPECT_FALSE(InkBox(s).empty()) << char(c);
  }
  Graphics s = g;
  OutTextXY(s, 50, 50, std::string(1, '\xE9'));  // no glyph: a visible box
  EXPECT_FALSE(InkBox(s).empty());
}

// A device keeps the glyphs it has scaled: text drawn after other sizes
// (more of them than it keeps, and sizes of the same width) must look as on
// a fresh device, and a viewport through the glyphs must cut them exactly.
TEST(StrokedFont, ScaledGlyphsKeptByTheDeviceDrawTheSame) {
  struct Style {
    int size, mx, dx, my, dy;
  };
  const Style styles[] = {{5, 0, 0, 0, 0}, {7, 13, 6, 7, 4}, {7, 13, 6, 9, 4}, {4, 0, 0, 0, 0}};
  auto setStyle = [](Graphics& g, const Style& st) {
    SetTextStyle(g, SmallFont, 0, st.size);
    if (st.mx) SetUserCharSize(g, st.mx, st.dx, st.my, st.dy);
  };
  const std::string text = "AgW(7)\xE9q";
  Graphics warm = Ega();
  for (int size = 1; size <= 12; ++size) {  // fill the device's store of sizes and more
    SetTextStyle(warm, SmallFont, 0, size);
    OutTextXY(warm, 0, 300, text);
  }
  for (const Style& st : styles) {
    SCOPED_TRACE(st.size * 100 + st.my);
    Graphics fresh = Ega();
    setStyle(fresh, st);
    OutTextXY(fresh, 100, 50, text);
    for (int round = 0; round < 2; ++round) {
      Graphics again = warm;
      ClearDevice(again);
      setStyle(again, st);
      OutTextXY(again, 100, 50, text);
      EXPECT_EQ(again.frame, fresh.frame);
      setStyle(warm, st);
      OutTextXY(warm, 0, 300, text);
    }
    // Clipped by a viewport across the middle of the text.
    Graphics clipped = warm;
    ClearDevice(clipped);
    setStyle(clipped, st);
    SetViewPort(clipped, 110, 55, 130, 60, true);
    OutTextXY(clipped, -10, -5, text);
    Graphics expected = fresh;
    for (int y = 0; y < expected.height; ++y)
      for (int x = 0; x < expected.width; ++x)
        if (x < 110 || x > 130 || y < 55 || y > 60)
          expected.frame[static_cast<std::size_t>(y * expected.width + x)] = 0;
    EXPECT_EQ(clipped.frame, expected.frame);
  }
}

}  // namespace
}  // namespace plotix
