// The default 8 x 8 bitmap font.
#pragma once
#include <cstdint>

namespace plotix {

// Eight rows of the glyph of a character code, the leftmost pixel in the
// high bit. Codes outside 32..126 get a placeholder box.
const uint8_t* BitmapGlyph(unsigned char code);

}  // namespace plotix
