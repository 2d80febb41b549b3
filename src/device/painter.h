// The device's one write path, shared by its core, text and image files: the
// write operations, clipping, the line walk and the record of what changed.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "device/graphics_state.h"

namespace plotix {

struct Rect {
  int x1, y1, x2, y2;
};

Rect ScreenRect(const Graphics& g);
// Where the current viewport lets output through (always within the screen).
Rect ClipRect(const Graphics& g);

enum class Op { Copy, Xor, Or, And, Not };

// The write operation on one pixel, or on a word of pixels at once; value is
// already masked to the mode's colours.
template <Op op, class T>
T Apply(T old, T value, T highest) {
  if constexpr (op == Op::Xor) return static_cast<T>(old ^ value);
  if constexpr (op == Op::Or) return static_cast<T>(old | value);
  if constexpr (op == Op::And) return static_cast<T>(old & value);
  if constexpr (op == Op::Not) return static_cast<T>(~value & highest);
  return value;
}

inline uint8_t ApplyOp(Op op, uint8_t old, uint8_t value, uint8_t highest) {
  switch (op) {
    case Op::Xor: return Apply<Op::Xor>(old, value, highest);
    case Op::Or: return Apply<Op::Or>(old, value, highest);
    case Op::And: return Apply<Op::And>(old, value, highest);
    case Op::Not: return Apply<Op::Not>(old, value, highest);
    case Op::Copy: break;
  }
  return value;
}

// The colour number at an absolute screen position; 0 outside.
inline uint8_t FramePixel(const Graphics& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
  return g.frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)];
}

inline uint8_t Mask(const Graphics& g, int colour) { return static_cast<uint8_t>(colour & g.highest); }

// The box of pixels that changed, grown one pixel or box at a time; empty
// while x2 < x1. Fast paths keep one in a local (in viewport coordinates)
// and hand it to the painter once.
struct ChangedBox {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
  bool Empty() const { return x2 < x1; }
  void Add(long x, long y) { Add(x, y, x, y); }
  void Add(long ax1, long ay1, long ax2, long ay2) {
    x1 = std::min(x1, static_cast<int>(ax1));
    y1 = std::min(y1, static_cast<int>(ay1));
    x2 = std::max(x2, static_cast<int>(ax2));
    y2 = std::max(y2, static_cast<int>(ay2));
  }
};

// Writes pixels given in viewport coordinates. When it goes out of scope and
// a pixel changed, the frame gets a new generation and the changed pixels
// join the dirty box.
struct Painter {
  Graphics& g;
  Rect clip;
  long ox, oy;
  ChangedBox changed;

  explicit Painter(Graphics& graphics)
      : g(graphics), clip(ClipRect(graphics)), ox(graphics.view.x1), oy(graphics.view.y1) {}
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  bool Visible(long x, long y) const {
    long ax = x + ox, ay = y + oy;
    return ax >= clip.x1 && ax <= clip.x2 && ay >= clip.y1 && ay <= clip.y2;
  }
  // True when the viewport-relative box can touch the clip rectangle at all.
  bool Touches(long x1, long y1, long x2, long y2) const {
    return x2 + ox >= clip.x1 && x1 + ox <= clip.x2 && y2 + oy >= clip.y1 && y1 + oy <= clip.y2;
  }
  // The pixel at a viewport position that Visible accepted.
  uint8_t* At(long x, long y) const { return g.frame.data() + (y + oy) * static_cast<long>(g.width) + (x + ox); }
  void Put(long x, long y, uint8_t value, Op op) {
    if (!Visible(x, y)) return;
    uint8_t& p = *At(x, y);
    const uint8_t v = ApplyOp(op, p, Mask(g, value), g.highest);
    if (v != p) {
      p = v;
      changed.Add(x + ox, y + oy);
    }
  }
};

// A standard integer (Bresenham) line, end points included, every pixel
// visited exactly once.
template <class Visit>
void WalkLine(long x1, long y1, long x2, long y2, Visit visit) {
  const long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
  const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    visit(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// A one-pixel line in viewport coordinates.
void PaintLine(Painter& p, long x1, long y1, long x2, long y2, uint8_t colour, Op op);

}  // namespace plotix
