// The device's write path: clip rectangles, the painter's record of what
// changed, and lines.
#include "device/painter.h"

namespace plotix {

Rect ScreenRect(const Graphics& g) { return {0, 0, g.width - 1, g.height - 1}; }

Rect ClipRect(const Graphics& g) {
  Rect r = ScreenRect(g);
  if (g.view.clip) {
    r.x1 = std::max(r.x1, g.view.x1);
    r.y1 = std::max(r.y1, g.view.y1);
    r.x2 = std::min(r.x2, g.view.x2);
    r.y2 = std::min(r.y2, g.view.y2);
  }
  return r;
}

Painter::~Painter() {
  if (changed.Empty()) return;
  ++g.generation;
  FrameBox& d = g.dirty;
  if (d.Empty()) {
    d = {changed.x1, changed.y1, changed.x2, changed.y2};
    return;
  }
  d.x1 = std::min(d.x1, changed.x1);
  d.y1 = std::min(d.y1, changed.y1);
  d.x2 = std::max(d.x2, changed.x2);
  d.y2 = std::max(d.y2, changed.y2);
}

void PaintLine(Painter& p, long x1, long y1, long x2, long y2, uint8_t colour, Op op) {
  if (!p.Touches(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return;
  if (op != Op::Copy || !p.Visible(x1, y1) || !p.Visible(x2, y2)) {
    WalkLine(x1, y1, x2, y2, [&](long x, long y) { p.Put(x, y, colour, op); });
    return;
  }
  // Both ends visible, so every pixel is: no clipping per pixel (notes'
  // strokes take this path). The changes are kept in locals, which the
  // byte stores do not force back to memory.
  const uint8_t c = Mask(p.g, colour);
  uint8_t* const corner = p.At(0, 0);
  const long width = p.g.width;
  ChangedBox box;
  WalkLine(x1, y1, x2, y2, [&](long x, long y) {
    uint8_t& at = corner[y * width + x];
    if (at != c) box.Add(x, y);
    at = c;
  });
  if (!box.Empty()) p.changed.Add(box.x1 + p.ox, box.y1 + p.oy, box.x2 + p.ox, box.y2 + p.oy);
}

}  // namespace plotix
