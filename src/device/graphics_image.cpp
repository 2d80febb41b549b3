// The graphics device's images: reading a rectangle and putting it back,
// one image or a batch of the Canvas's 2 x 2 pixel blocks.
#include "device/graphics_image.h"

#include <cstring>
#include <utility>

#include "device/painter.h"

namespace plotix {

namespace {

bool ValidImage(const Image& img) {
  return img.width > 0 && img.height > 0 &&
         img.pixels.size() >= static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
}

Op PutOp(int mode) {
  switch (mode) {
    case XorPut: return Op::Xor;
    case 2: return Op::Or;
    case 3: return Op::And;
    case NotPut: return Op::Not;
    default: return Op::Copy;
  }
}

// An image partly outside the clip rectangle: pixel by pixel.
void PutClippedImage(Painter& p, long x, long y, const Image& img, Op op) {
  if (!p.Touches(x, y, x + img.width - 1, y + img.height - 1)) return;
  std::size_t i = 0;
  for (long r = 0; r < img.height; ++r)
    for (long c = 0; c < img.width; ++c) p.Put(x + c, y + r, img.pixels[i++], op);
}

// An image that lies wholly inside the clip rectangle, its corner at the
// absolute (ax, ay): row by row, everything in locals (the byte stores would
// otherwise make the compiler reload every field after each pixel).
template <Op op>
void PutVisibleImage(uint8_t* row, long width, const Image& img, uint8_t highest, long ax, long ay, ChangedBox& box) {
  const long w = img.width, h = img.height;
  const uint8_t* src = img.pixels.data();
  for (long r = 0; r < h; ++r, row += width) {
    long first = -1, last = -1;
    for (long c = 0; c < w; ++c) {
      const uint8_t v = Apply<op>(row[c], static_cast<uint8_t>(*src++ & highest), highest);
      if (v != row[c]) {
        if (first < 0) first = c;
        last = c;
      }
      row[c] = v;
    }
    if (first >= 0) box.Add(ax + first, ay + r, ax + last, ay + r);
  }
}

// The 2 x 2 pixel block of the Canvas, wholly visible: each row is one
// 16-bit word; top and bottom hold its rows' colour numbers already masked.
template <Op op>
void PutVisible2x2(uint8_t* at, long width, uint16_t top, uint16_t bottom, uint16_t highest, long ax, long ay,
                   ChangedBox& box) {
  uint16_t old[2], v[2];
  std::memcpy(&old[0], at, 2);
  std::memcpy(&old[1], at + width, 2);
  v[0] = Apply<op>(old[0], top, highest);
  v[1] = Apply<op>(old[1], bottom, highest);
  std::memcpy(at, &v[0], 2);
  std::memcpy(at + width, &v[1], 2);
  const uint16_t d0 = static_cast<uint16_t>(old[0] ^ v[0]), d1 = static_cast<uint16_t>(old[1] ^ v[1]);
  if ((d0 | d1) == 0) return;
  // Byte 0 of a word is the left pixel, whatever the byte order.
  const uint16_t d = static_cast<uint16_t>(d0 | d1);
  uint8_t columns[2];
  std::memcpy(columns, &d, 2);
  box.Add(ax + (columns[0] ? 0 : 1), ay + (d0 ? 0 : 1), ax + (columns[1] ? 1 : 0), ay + (d1 ? 1 : 0));
}

// PutImage at each point: the visible ones straight into the frame, the
// others through the clipping painter.
template <Op op>
void PutImagesAt(Painter& p, const Image& img, const ScreenPoint* points, std::size_t n) {
  Graphics& g = p.g;
  const Rect clip = p.clip;
  const long ox = p.ox, oy = p.oy, width = g.width;
  const long right = clip.x2 - img.width + 1, bottomRow = clip.y2 - img.height + 1;
  const bool block = img.width == 2 && img.height == 2;
  const uint8_t highest = g.highest;
  uint8_t masked[4] = {};
  if (block)
    for (int i = 0; i < 4; ++i) masked[i] = static_cast<uint8_t>(img.pixels[static_cast<std::size_t>(i)] & highest);
  uint16_t top, bottom, highestWord;
  std::memcpy(&top, masked, 2);
  std::memcpy(&bottom, masked + 2, 2);
  const uint8_t highestPair[2] = {highest, highest};
  std::memcpy(&highestWord, highestPair, 2);
  // Visible when the image fits the clip rectangle and its corner lies in
  // [x1, right] x [y1, bottomRow].
  const bool fits = right >= clip.x1 && bottomRow >= clip.y1;
  const unsigned long spanX = static_cast<unsigned long>(right - clip.x1);
  const unsigned long spanY = static_cast<unsigned long>(bottomRow - clip.y1);
  uint8_t* frame = g.frame.data();
  ChangedBox box;
  for (std::size_t i = 0; i < n; ++i) {
    const long ax = points[i].x + ox, ay = points[i].y + oy;
    if (!fits || static_cast<unsigned long>(ax - clip.x1) > spanX || static_cast<unsigned long>(ay - clip.y1) > spanY) {
      PutClippedImage(p, points[i].x, points[i].y, img, op);
      continue;
    }
    uint8_t* at = frame + ay * width + ax;
    if (block) PutVisible2x2<op>(at, width, top, bottom, highestWord, ax, ay, box);
    else PutVisibleImage<op>(at, width, img, highest, ax, ay, box);
  }
  if (!box.Empty()) p.changed.Add(box.x1, box.y1, box.x2, box.y2);
}

}  // namespace

// Our image format: a 4-byte header (16-bit width and height) followed by
// one byte (a colour number) per pixel, row by row.
unsigned ImageSize(int x1, int y1, int x2, int y2) {
  unsigned w = static_cast<unsigned>(std::abs(x2 - x1)) + 1, h = static_cast<unsigned>(std::abs(y2 - y1)) + 1;
  return 4 + w * h;
}

void GetImage(const Graphics& g, int x1, int y1, int x2, int y2, Image& out) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  out.width = x2 - x1 + 1;
  out.height = y2 - y1 + 1;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  std::size_t i = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.pixels[i++] = FramePixel(g, x + g.view.x1, y + g.view.y1);
}

void PutImageAt(Graphics& g, const Image& img, int mode, const ScreenPoint* points, std::size_t n) {
  if (n == 0 || !ValidImage(img)) return;
  Painter p(g);
  switch (PutOp(mode)) {
    case Op::Copy: PutImagesAt<Op::Copy>(p, img, points, n); break;
    case Op::Xor: PutImagesAt<Op::Xor>(p, img, points, n); break;
    case Op::Or: PutImagesAt<Op::Or>(p, img, points, n); break;
    case Op::And: PutImagesAt<Op::And>(p, img, points, n); break;
    case Op::Not: PutImagesAt<Op::Not>(p, img, points, n); break;
  }
}

void PutImage(Graphics& g, int x, int y, const Image& img, int mode) {
  const ScreenPoint at{Wrap16(x), Wrap16(y)};
  if (at.x == x && at.y == y) {
    PutImageAt(g, img, mode, &at, 1);
    return;
  }
  // Beyond 16 bits: only the clipped path can place it.
  if (!ValidImage(img)) return;
  Painter p(g);
  PutClippedImage(p, x, y, img, PutOp(mode));
}

}  // namespace plotix
