// The calculator-view note fonts: coverage, cell bounds and the metrics of
// each font, the small font's capitals and advances, the walk over a note's
// pixels, and the sheet of every character in each size against its
// committed picture.
#include "device/calc_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/png.h"
#include "support/harness.h"

namespace plotix {
namespace {

struct FontShape {
  int font, height;
  int width;  // every cell's width, 0 when proportional
  int capitalTop, capitalRows;
};
constexpr FontShape Fonts[] = {{1, 6, 0, 0, 5}, {2, 8, 6, 0, 6}, {3, 10, 6, 1, 7}};

bool Blank(const CalcGlyph& g) {
  for (uint8_t r : g.rows)
    if (r != 0) return false;
  return true;
}

bool SameGlyph(const CalcGlyph& a, const CalcGlyph& b) {
  return a.width == b.width && a.height == b.height && a.rows == b.rows;
}

// The rows a glyph lights, as a bit set.
unsigned RowsLit(const CalcGlyph& g) {
  unsigned rows = 0;
  for (int r = 0; r < 10; ++r)
    if (g.rows[static_cast<std::size_t>(r)] != 0) rows |= 1u << r;
  return rows;
}

TEST(CalcFont, EveryCodeHasAGlyphInsideItsCell) {
  for (const FontShape& f : Fonts) {
    SCOPED_TRACE(f.font);
    const CalcGlyph& box = CalcFontGlyph(f.font, 1);
    EXPECT_FALSE(Blank(box));
    for (int c = 0; c < 256; ++c) {
      SCOPED_TRACE(c);
      const CalcGlyph& g = CalcFontGlyph(f.font, static_cast<unsigned char>(c));
      if (f.width != 0) {
        ASSERT_EQ(g.width, f.width);
      }
      ASSERT_GE(g.width, 2);
      ASSERT_LE(g.width, 6);
      ASSERT_EQ(g.height, f.height);
      for (int row = 0; row < 10; ++row) {
        // Nothing beyond the cell, and the spacing column stays blank so
        // that neighbouring characters never touch.
        const unsigned inCell = row < f.height ? (1u << (g.width - 1)) - 1 : 0;
        EXPECT_EQ(g.rows[static_cast<std::size_t>(row)] & ~inCell, 0u) << "row " << row;
      }
      if (f.font == 1) {
        EXPECT_EQ(g.rows[5], 0) << "the small font's spacing row";
      }
      // Every code from 32 up has a glyph of its own, 127..159 included.
      EXPECT_EQ(SameGlyph(g, box), c < 32);
      EXPECT_EQ(Blank(g), c == ' ' || c == 160);
    }
  }
}

TEST(CalcFont, CapitalsAsHighAsTheCalculatorsAndGlyphsDistinct) {
  for (const FontShape& f : Fonts) {
    SCOPED_TRACE(f.font);
    const unsigned capitals = ((1u << f.capitalRows) - 1) << f.capitalTop;
    for (const char* letters : {"ABDEHMNOUZ", "0123456789"})
      for (const char* l = letters; *l; ++l)
        EXPECT_EQ(RowsLit(CalcFontGlyph(f.font, static_cast<unsigned char>(*l))), capitals) << *l;
    // The printable characters and the calculator's own are told apart
    // (in the small font lower case shows its capitals).
    std::set<std::vector<uint8_t>> seen;
    for (int c = 33; c < 160; ++c) {
      if (c >= 'a' && c <= 'z' && f.font == 1) continue;
      if (c == '|' && f.font == 1) continue;  // the small I is a bar of one column
      const CalcGlyph& g = CalcFontGlyph(f.font, static_cast<unsigned char>(c));
      std::vector<uint8_t> key(g.rows.begin(), g.rows.end());
      key.push_back(g.width);
      EXPECT_TRUE(seen.insert(key).second) << c << " repeats a glyph";
    }
  }
  // Lower case keeps its own glyphs in the medium and large fonts, with the
  // x-height under the capitals' top.
  for (int c = 'a'; c <= 'z'; ++c) {
    EXPECT_FALSE(SameGlyph(CalcFontGlyph(2, static_cast<unsigned char>(c)),
                           CalcFontGlyph(2, static_cast<unsigned char>(c - 32))));
  }
  EXPECT_EQ(RowsLit(CalcFontGlyph(2, 'x')), 0b111100u);
  EXPECT_EQ(RowsLit(CalcFontGlyph(3, 'x')), 0b11111000u);
  EXPECT_EQ(RowsLit(CalcFontGlyph(2, 'p')), 0b1111100u);  // descender on row 6
}

TEST(CalcFont, SmallFontShowsCapitalsWithoutAccents) {
  struct Case {
    unsigned char code, shownAs;
  } cases[] = {{'a', 'A'},   {'z', 'Z'},   {0xE9, 'E'},  {0xC9, 'E'}, {0xC0, 'A'}, {0xE5, 'A'},
               {0xC7, 'C'},  {0xF1, 'N'},  {0xD6, 'O'},  {0xFC, 'U'}, {0xFD, 'Y'}, {0xFF, 'Y'},
               {0xE6, 0xC6}, {0xF0, 0xD0}, {0xF8, 0xD8}, {0xFE, 0xDE}};
  for (const Case& c : cases)
    EXPECT_TRUE(SameGlyph(CalcFontGlyph(1, c.code), CalcFontGlyph(1, c.shownAs))) << int{c.code};
  // Letters of their own, and signs that are no letters.
  for (const unsigned char own : std::initializer_list<unsigned char>{0xC6, 0xD0, 0xD8, 0xDE, 0xDF, 0xD7, 0xF7})
    for (unsigned char plain : {'A', 'D', 'O', 'P', 'B', 'X'})
      EXPECT_FALSE(SameGlyph(CalcFontGlyph(1, own), CalcFontGlyph(1, plain))) << int{own};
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
  EXPECT_EQ(got.front(), first);         // the I's top bar begins one column in
  EXPECT_TRUE(expected.count({5, 65}));  // the bar's bottom, row 5 of its cell
}

// The columns a size-1 note lights, as '#' and '.', over its whole width.
std::string SmallColumns(const std::string& text) {
  const CalcNoteExtent e = CalcNoteSize(1, text);
  std::string cols(static_cast<std::size_t>(e.width), '.');
  ForEachCalcNotePixel(0, 0, 1, text, [&](int x, int) { cols[static_cast<std::size_t>(x)] = '#'; });
  return cols;
}

TEST(CalcNoteWalk, SmallNotesAreAsWideAsTheirAdvances) {
  EXPECT_EQ(SmallColumns("I"), "#.");
  EXPECT_EQ(SmallColumns("M"), "#####.");
  EXPECT_EQ(SmallColumns("MIG"), "#####.#.####.");  // 6 + 2 + 5
  EXPECT_EQ(SmallColumns("mig"), SmallColumns("MIG"));
  EXPECT_EQ(SmallColumns("1.1"), "###.#.###.");  // a point takes two columns
  EXPECT_EQ(SmallColumns(" "), "....");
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
  } cases[] = {{1, "HP48SX", 24, 6},  {1, "MIG", 13, 6},     {1, "WIKI", 15, 6}, {2, "HP48SX", 36, 8},
               {3, "HP48SX", 36, 10}, {0, "HP", 12, 10},     {4, "HP", 0, 0},    {2, "", 0, 0},
               {1, "\x85\x87", 9, 6}, {2, "\x85\x87", 12, 8}};
  for (const Case& c : cases) {
    const CalcNoteExtent e = CalcNoteSize(c.size, c.text);
    EXPECT_EQ(e.width, c.width) << c.size << " " << c.text;
    EXPECT_EQ(e.height, c.height) << c.size << " " << c.text;
  }
}

// Every code 32..255 in each size, sixteen to a line, each line one note (so
// the small font shows its advances), the three sizes side by side, each
// calculator pixel a 3 x 3 square, dark on the display's light grey.
constexpr int SheetScale = 3, SheetMargin = 4, SheetColumn = 100;
constexpr uint32_t SheetLit = 0x202820, SheetBlank = 0xC8D0C0;

std::vector<uint32_t> FontSheet(int& width, int& height) {
  width = SheetMargin + 3 * SheetColumn;
  height = SheetMargin + 14 * (10 + 2);
  std::vector<bool> lit(static_cast<std::size_t>(width * height));
  for (const FontShape& f : Fonts) {
    const int left = SheetMargin + (f.font - 1) * SheetColumn;
    for (int line = 0; line < 14; ++line) {
      std::string text;
      for (int c = 0; c < 16; ++c) text += static_cast<char>(32 + 16 * line + c);
      const int top = SheetMargin + line * (f.height + 2);
      ForEachCalcNotePixel(left, top, f.font, text, [&](int x, int y) {
        ASSERT_LT(x, width);
        lit[static_cast<std::size_t>(y * width + x)] = true;
      });
    }
  }
  std::vector<uint32_t> rgb(static_cast<std::size_t>(width * height * SheetScale * SheetScale));
  for (int y = 0; y < height * SheetScale; ++y)
    for (int x = 0; x < width * SheetScale; ++x)
      rgb[static_cast<std::size_t>(y * width * SheetScale + x)] =
          lit[static_cast<std::size_t>((y / SheetScale) * width + x / SheetScale)] ? SheetLit : SheetBlank;
  width *= SheetScale;
  height *= SheetScale;
  return rgb;
}

// PLOTIX_UPDATE_GOLDEN=1 writes the picture afresh instead.
TEST(CalcFont, SheetOfEveryCharacterMatchesGolden) {
  const std::string golden = std::string(PLOTIX_SOURCE_DIR) + "/tests/golden/calc-font-sheet.png";
  int width = 0, height = 0;
  const std::vector<uint32_t> rgb = FontSheet(width, height);
  if (const char* update = std::getenv("PLOTIX_UPDATE_GOLDEN"); update && *update == '1') {
    ASSERT_TRUE(WritePngRgb(golden, width, height, rgb));
    GTEST_SKIP() << "golden picture written";
  }
  test::PngImage want;
  ASSERT_TRUE(test::ReadPng(golden, want)) << "missing golden picture";
  ASSERT_EQ(want.width, width);
  ASSERT_EQ(want.height, height);
  int differing = 0;
  for (std::size_t i = 0; i < rgb.size(); ++i) differing += want.rgb[i] != rgb[i];
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace plotix
