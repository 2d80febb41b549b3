// The graphics device's text: the 8 x 8 bitmap font (size n scales it n
// times) and the small stroked font at a fixed pitch (cell sizes in
// graphics_text.cpp), with the glyphs scaled once per cell size and kept.
#pragma once
#include <string>

#include "device/graphics_state.h"

namespace plotix {

int RegisterBGIfont(Graphics& g);  // the linked small stroked font: answers 2
// Text is placed by its top-left corner, clipped, and drawn in the drawing
// colour in copy mode. Size 0 selects the user character size; any other
// size clears it.
void SetTextStyle(Graphics& g, int font, int direction, int charSize);
void SetUserCharSize(Graphics& g, int multX, int divX, int multY, int divY);
void OutTextXY(Graphics& g, int x, int y, const std::string& text);

}  // namespace plotix
