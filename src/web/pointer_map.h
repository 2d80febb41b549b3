// The pointer over the page's canvas: a position in CSS pixels, relative to
// the canvas's top left corner, as a frame pixel. The canvas is shown at a
// whole CSS scale normally, but the page may be zoomed, so the map divides
// by the canvas's size as shown.
#pragma once

namespace plotix {

struct FramePoint {
  int x = 0, y = 0;
};

// Rounded down (also left of or above the canvas, where a pointer still
// captured by a press may be).
FramePoint PointerToFrame(double cssX, double cssY, double shownWidth, double shownHeight, int frameWidth,
                          int frameHeight);

}  // namespace plotix
