// The small stroked font used for notes: Hershey Simplex Roman, converted at
// build time by tools/jhf2cpp into a table linked into the program.
#pragma once
#include <cstdint>

namespace plotix {

// Glyph i of the table is ASCII 32 + i. Coordinates are font units with y
// growing downwards: capitals run from y = -12 (top) to y = 9 (baseline).
struct StrokeGlyph {
  int8_t left, right;  // horizontal extents of the glyph's design cell
  uint16_t first;      // index of its first vertex in StrokeVertices
  uint16_t count;      // number of vertices, pen lifts included
};

// A vertex {StrokePenUp, StrokePenUp} lifts the pen between two strokes.
constexpr int8_t StrokePenUp = -128;

extern const int8_t StrokeVertices[][2];
extern const StrokeGlyph StrokeGlyphs[];
extern const int StrokeGlyphCount;

// The glyph of a character code, or null when the font has none.
const StrokeGlyph* FindStrokeGlyph(unsigned char code);

}  // namespace plotix
