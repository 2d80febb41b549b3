// The emulated adapter's text mode: an 80 x 25 grid of character cells drawn
// with the 8 x 8 bitmap font into the PC's sixteen text colours. Each
// edition's text screen supplies the cells and the cursor.
#pragma once
#include <cstdint>
#include <vector>

namespace plotix {

constexpr int TextColumns = 80;
constexpr int TextRows = 25;

// Where the grid lies in a picture of width x height pixels: cells of 8
// pixels wide and 16 high (the font's rows doubled) when they fit, 8 x 8
// otherwise, the grid centred.
struct TextPlacement {
  int x = 0, y = 0, cellWidth = 8, cellHeight = 16;
};
TextPlacement PlaceTextScreen(int width, int height);
// A colour number's 0xRRGGBB (the EGA palette's).
uint32_t TextColourRgb(uint8_t colour);

// One cell: the font's code of its character and its colour numbers.
struct TextCell {
  unsigned char glyph = ' ';
  uint8_t fg = 7, bg = 0;
  bool underline = false;
};
// The cell at a row and column, of the grid behind `grid`.
using TextCellAt = TextCell (*)(void* grid, int row, int col);

// Draw the grid and, when visible, the PC's underline cursor at its cell into
// `colours` (width x height pixels, resized as needed); outside the grid black.
void DrawTextGrid(TextCellAt cellAt, void* grid, int cursorRow, int cursorCol, bool cursorVisible, int width,
                  int height, std::vector<uint8_t>& colours);

}  // namespace plotix
