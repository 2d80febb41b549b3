// Drawing the text mode's grid of cells.
#include "device/text_mode.h"

#include <algorithm>
#include <cstddef>

#include "device/font8x8.h"
#include "device/graphics.h"

namespace plotix {

// Turns the 80 x 25 cells into one colour number per pixel. DrawTextGrid clears the buffer, takes
// cell size and origin from the placement, then fetches each cell through the callback and has
// DrawCell paint it, clipped to the picture. A 640 x 350 picture is under 400 high, so it gets
// 8-high cells at x 0, y 75; a picture smaller than the grid gets a negative origin, which the
// clipping absorbs.
TextPlacement PlaceTextScreen(int width, int height) {
  TextPlacement at;
  at.cellHeight = height >= TextRows * 16 ? 16 : 8;
  at.x = (width - TextColumns * at.cellWidth) / 2;
  at.y = (height - TextRows * at.cellHeight) / 2;
  return at;
}

uint32_t TextColourRgb(uint8_t colour) { return EgaPalette[colour & 15]; }

namespace {

void DrawCell(const TextCell& cell, const TextPlacement& at, int row, int col, bool cursor, int width, int height,
              std::vector<uint8_t>& colours) {
  const uint8_t* glyph = BitmapGlyph(cell.glyph);
  const int scaleY = at.cellHeight / 8;
  const int x0 = at.x + col * at.cellWidth, y0 = at.y + row * at.cellHeight;
  // Row 14 in a 16-high cell, where scaleY is 2 and the cursor is two pixels thick; row 7 in an
  // 8-high one.
  const int cursorTop = at.cellHeight - scaleY;  // the bottom row of the glyph, as on the PC
  for (int y = 0; y < at.cellHeight; ++y) {
    const int py = y0 + y;
    if (py < 0 || py >= height) continue;
    uint8_t bits = glyph[y / scaleY];
    if (cell.underline && y == at.cellHeight - 1) bits = 0xFF;
    if (cursor && y >= cursorTop) bits = 0xFF;
    uint8_t* line = colours.data() + static_cast<std::size_t>(py) * static_cast<std::size_t>(width);
    for (int x = 0; x < at.cellWidth; ++x) {
      const int px = x0 + x;
      if (px < 0 || px >= width) continue;
      line[px] = (bits & (0x80 >> x)) ? cell.fg : cell.bg;
    }
  }
}

}  // namespace

void DrawTextGrid(TextCellAt cellAt, void* grid, int cursorRow, int cursorCol, bool cursorVisible, int width,
                  int height, std::vector<uint8_t>& colours) {
  // Negative sizes count as zero here, before the cast to an unsigned size could make them huge.
  colours.assign(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)), 0);
  if (width <= 0 || height <= 0) return;
  const TextPlacement at = PlaceTextScreen(width, height);
  for (int row = 0; row < TextRows; ++row)
    for (int col = 0; col < TextColumns; ++col)
      DrawCell(cellAt(grid, row, col), at, row, col, cursorVisible && row == cursorRow && col == cursorCol, width,
               height, colours);
}

}  // namespace plotix
