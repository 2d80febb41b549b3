// The calculator-view note fonts: coverage, cell bounds, the small font's
// capitals and the walk over a note's pixels.
#include "device/calc_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace plotix {
namespace {

struct FontShape {
  int font, width, height;
};
constexpr FontShape Fonts[] = {{1, 4, 6}, {2, 6, 8}, {3, 6, 10}};

bool Blank(const CalcGlyph& g) {
  for (uint8_t r : g.rows)
    if (r != 0) return false;
  return true;
}

bool SameGlyph(const CalcGlyph& a, const CalcGlyph& b) {
  return a.width == b.width && a.height == b.height && a.rows == b.rows;
}

bool SmallLowerCase(int c) { return (c >= 'a' && c <= 'z') || (c >= 224 && c <= 254 && c != 247); }

TEST(CalcFont, EveryCodeHasAGlyphInsideItsCell) {
  for (const FontShape& f : Fonts) {
    SCOPED_TRACE(f.font);
    const CalcGlyph& box = CalcFontGlyph(f.font, 1);
    EXPECT_FALSE(Blank(box));
    for (int c = 0; c < 256; ++c) {
      SCOPED_TRACE(c);
      const CalcGlyph& g = CalcFontGlyph(f.font, static_cast<unsigned char>(c));
      ASSERT_EQ(g.width, f.width);
      ASSERT_EQ(g.height, f.height);
      for (int row = 0; row < 10; ++row) {
        // Nothing beyond the cell, and the spacing column stays blank so
        // that neighbouring characters never touch.
        const unsigned inCell = row < f.height ? (1u << (f.width - 1)) - 1 : 0;
        EXPECT_EQ(g.rows[static_cast<std::size_t>(row)] & ~inCell, 0u) << "row " << row;
      }
      if (f.font == 1) {
        EXPECT_EQ(g.rows[5], 0) << "the small font's spacing row";
      }
      const bool drawn = (c >= 32 && c <= 126) || c >= 160;
      EXPECT_EQ(SameGlyph(g, box), !drawn);
      EXPECT_EQ(Blank(g), c == ' ' || c == 160);
    }
  }
}

TEST(CalcFont, PrintableAsciiGlyphsAreDistinct) {
  for (const FontShape& f : Fonts) {
    SCOPED_TRACE(f.font);
    std::set<std::vector<uint8_t>> seen;
    for (int c = 33; c <= 126; ++c) {
      if (f.font == 1 && SmallLowerCase(c)) continue;
      const CalcGlyph& g = CalcFontGlyph(f.font, static_cast<unsigned char>(c));
      EXPECT_TRUE(seen.insert({g.rows.begin(), g.rows.end()}).second) << char(c) << " repeats a glyph";
    }
  }
}

TEST(CalcFont, SmallFontShowsLowerCaseAsCapitals) {
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    if (SmallLowerCase(c)) {
      EXPECT_TRUE(SameGlyph(CalcFontGlyph(1, code), CalcFontGlyph(1, static_cast<unsigned char>(c - 32)))) << c;
    } else if (c >= 'A' && c <= 'Z') {
      EXPECT_FALSE(SameGlyph(CalcFontGlyph(2, code), CalcFontGlyph(2, static_cast<unsigned char>(c + 32)))) << c;
    }
  }
  // ß and ÿ keep glyphs of their own; the division sign is no letter.
  EXPECT_FALSE(SameGlyph(CalcFontGlyph(1, 247), CalcFontGlyph(1, 215)));
  EXPECT_FALSE(SameGlyph(CalcFontGlyph(1, 255), CalcFontGlyph(1, 'Y')));
}

TEST(CalcFont, SizesAsTheCalculatorTakesThem) {
  const std::pair<int, int> cases[] = {{0, 3}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {32767, 0}, {-32768, 0}};
  for (auto [size, font] : cases) EXPECT_EQ(CalcFontFor(size), font) << size;
}

using Pixels = std::vector<std::pair<int, int>>;

Pixels NotePixels(int x, int y, int size, const std::string& text) {
  Pixels out;
  ForEachCalcNotePixel(x, y, size, text, [&](int px, int py) { out.push_back({px, py}); });
  return out;
}

TEST(CalcNoteWalk, CellsSideBySideFromTheTopLeftCorner) {
  // "I|" in the medium font at (-3, 60): the I's cell starts at column -3,
  // the bar's six columns later; nothing is clipped by the walk.
  Pixels got = NotePixels(-3, 60, 2, "I|");
  std::set<std::pair<int, int>> expected;  // from the glyphs themselves
  for (int c = 0; c < 2; ++c) {
    const CalcGlyph& g = CalcFontGlyph(2, static_cast<unsigned char>("I|"[c]));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 6; ++col)
        if (CalcGlyphLit(g, col, row)) expected.insert({-3 + 6 * c + col, 60 + row});
  }
  const std::set<std::pair<int, int>> gotSet(got.begin(), got.end());
  EXPECT_EQ(gotSet, expected);
  EXPECT_EQ(got.size(), expected.size()) << "a pixel yielded twice";
  const std::pair<int, int> first{-2, 60};
  EXPECT_EQ(got.front(), first);  // the I's top bar begins one column in
  EXPECT_TRUE(expected.count({5, 66}));                     // the bar's bottom, row 6 of its cell
}

TEST(CalcNoteWalk, SizesAndExtents) {
  EXPECT_EQ(NotePixels(5, 5, 0, "Ab"), NotePixels(5, 5, 3, "Ab"));
  EXPECT_EQ(NotePixels(5, 5, 1, "abc"), NotePixels(5, 5, 1, "ABC"));
  EXPECT_NE(NotePixels(5, 5, 2, "abc"), NotePixels(5, 5, 2, "ABC"));
  EXPECT_TRUE(NotePixels(5, 5, 4, "HP").empty());
  EXPECT_TRUE(NotePixels(5, 5, -1, "HP").empty());
  EXPECT_TRUE(NotePixels(5, 5, 2, "").empty());
  struct Case {
    int size;
    const char* text;
    int width, height;
  } cases[] = {{1, "HP48SX", 24, 6}, {2, "HP48SX", 36, 8}, {3, "HP48SX", 36, 10},
               {0, "HP", 12, 10},    {4, "HP", 0, 0},       {2, "", 0, 0}};
  for (const Case& c : cases) {
    const CalcNoteExtent e = CalcNoteSize(c.size, c.text);
    EXPECT_EQ(e.width, c.width) << c.size << " " << c.text;
    EXPECT_EQ(e.height, c.height) << c.size << " " << c.text;
  }
}

}  // namespace
}  // namespace plotix
