// The stroked note font: glyph lookup in the table converted from Hershey data.
#include "device/stroked_font.h"

namespace plotix {

const StrokeGlyph* FindStrokeGlyph(unsigned char code) {
  // The font file holds one glyph per code from 32 upwards; 127 and beyond
  // are not ASCII text, even where the file has more glyphs.
  if (code < 32 || code > 126) return nullptr;
  int index = code - 32;
  if (index >= StrokeGlyphCount) return nullptr;
  return &StrokeGlyphs[index];
}

}  // namespace plotix
