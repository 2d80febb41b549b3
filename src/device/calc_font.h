// The calculator's note fonts as this program draws them: three bitmap fonts
// in calculator pixels, one per note size, and the walk over a note's pixels.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace plotix {

// One character cell in calculator pixels. The cell includes the blank
// spacing column on its right (and, in the small font, the blank row below),
// so the cells of a note sit side by side with no gap between them.
struct CalcGlyph {
  uint8_t width = 0;               // cell width, the advance: 2..6 (size 1) or 6 (sizes 2, 3)
  uint8_t height = 0;              // cell height: 6, 8 or 10
  std::array<uint8_t, 10> rows{};  // row r, bit c lit = column c (bit 0 leftmost)
};

inline bool CalcGlyphLit(const CalcGlyph& g, int col, int row) {
  return col >= 0 && col < g.width && row >= 0 && row < g.height && ((g.rows[row] >> col) & 1) != 0;
}

// The font a note of this size is drawn in: 1, 2 or 3; a size of 0 draws in
// the large font as the calculator's ->GROB does for text; 0 for any other
// size, which the calculator refuses (nothing is drawn).
inline int CalcFontFor(int size) {
  if (size == 0) return 3;
  return size >= 1 && size <= 3 ? size : 0;
}

// The glyph of a code in font 1 (proportional, 6 rows high, capitals
// without accents: lower-case and accented letters give their plain
// capitals), 2 (6 x 8) or 3 (6 x 10); any other font number is taken as 3.
// Codes 32..255 have their own glyphs (127..159 the calculator's own
// characters), the control codes a box.
const CalcGlyph& CalcFontGlyph(int font, unsigned char code);

// The rectangle of the graphics object that ->GROB makes of a note: one
// cell per character, as wide as their advances together; width 0 for an
// empty text or a refused size.
struct CalcNoteExtent {
  int width = 0;
  int height = 0;
};
CalcNoteExtent CalcNoteSize(int size, std::string_view text);

// Every lit calculator pixel of a note whose graphics object has its
// top-left corner at (x, y), as plot(column, row); not clipped. Nothing for
// a refused size.
template <class Plot>
void ForEachCalcNotePixel(int x, int y, int size, std::string_view text, Plot&& plot) {
  const int font = CalcFontFor(size);
  if (font == 0) return;
  int left = x;
  for (char ch : text) {
    const CalcGlyph& g = CalcFontGlyph(font, static_cast<unsigned char>(ch));
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        if (CalcGlyphLit(g, col, row)) plot(left + col, y + row);
    left += g.width;
  }
}

}  // namespace plotix
