// Area averaging and dithering of an image for the calculator's display.
// Every source pixel shares its light among the display pixels it overlaps,
// in proportion to the overlap (a box filter, exact at any ratio, up or
// down); the light is linear (sRGB or the file's gamma undone), so a pattern
// of half dark pixels stands for half the light, as the eye sees it.
#include "files/image_grob.h"

#include <algorithm>
#include <cmath>

namespace plotix {

namespace {

constexpr double Red = 0.2126, Green = 0.7152, Blue = 0.0722;  // luminance of linear sRGB
constexpr float Margin = 1e-6f;  // a display pixel the image covers less than this is margin

// Bayer's 8 x 8 ordered matrix, 0 to 63: M8 = 4 M4 + M2 of the high bits,
// unrolled over the three bits of x and y, the lowest the weightiest, with
// M2 = [[0, 2], [3, 1]] = 2 (x ^ y) + y.
constexpr std::array<std::array<int, 8>, 8> MakeBayer() {
  std::array<std::array<int, 8>, 8> m{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      for (int i = 0, weight = 16; i < 3; ++i, weight /= 4) {
        const int xb = (x >> i) & 1, yb = (y >> i) & 1;
        m[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] += weight * (2 * (xb ^ yb) + yb);
      }
  return m;
}
constexpr auto Bayer = MakeBayer();

// The shares of one axis: source index i (stored order; `flip` reverses it)
// covers [offset + j * scale, offset + (j + 1) * scale) of `cells` display
// pixels, j being its place along the displayed image.
void MakeAxis(ImageScaler::Axis& a, int n, double scale, double offset, int cells, bool flip) {
  a.first.assign(static_cast<std::size_t>(n) + 1, 0);
  a.shares.clear();
  a.cover.fill(0);
  for (int i = 0; i < n; ++i) {
    a.first[static_cast<std::size_t>(i)] = static_cast<int>(a.shares.size());
    const int j = flip ? n - 1 - i : i;
    const double lo = std::max(0.0, offset + j * scale), hi = std::min<double>(cells, offset + (j + 1) * scale);
    for (int c = static_cast<int>(std::floor(lo)); c < cells && c < hi; ++c) {
      const double w = std::min<double>(hi, c + 1) - std::max<double>(lo, c);
      if (w <= 0) continue;
      a.shares.push_back({c, static_cast<float>(w)});
      a.cover[static_cast<std::size_t>(c)] += static_cast<float>(w);
    }
  }
  a.first[static_cast<std::size_t>(n)] = static_cast<int>(a.shares.size());
}

bool Flipped(int orientation, bool alongRow, bool transposed) {
  const int o = orientation;
  if (!transposed) return alongRow ? (o == 2 || o == 3) : (o == 3 || o == 4);
  return alongRow ? (o == 7 || o == 8) : (o == 6 || o == 7);
}

}  // namespace

double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double LinearToSrgb(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

void ScalerBegin(ImageScaler& s, const ImageOptions& options, const ImageHeader& header) {
  s.options = options;
  s.width = header.width;
  s.height = header.height;
  const int o = header.orientation >= 1 && header.orientation <= 8 ? header.orientation : 1;
  s.transposed = o >= 5;
  // The displayed image's size, then its scale and place on the display.
  const double w = s.transposed ? header.height : header.width, h = s.transposed ? header.width : header.height;
  const double sx = GrobWidth / w, sy = GrobHeight / h;
  const double scale = options.fill ? std::max(sx, sy) : std::min(sx, sy);
  const double ox = (GrobWidth - w * scale) / 2, oy = (GrobHeight - h * scale) / 2;
  if (!s.transposed) {
    MakeAxis(s.along, header.width, scale, ox, GrobWidth, Flipped(o, true, false));
    MakeAxis(s.across, header.height, scale, oy, GrobHeight, Flipped(o, false, false));
  } else {
    MakeAxis(s.along, header.width, scale, oy, GrobHeight, Flipped(o, true, true));
    MakeAxis(s.across, header.height, scale, ox, GrobWidth, Flipped(o, false, true));
  }
  for (int v = 0; v < 256; ++v) {
    const double sample = std::pow(v / 255.0, options.gamma);
    s.linear[static_cast<std::size_t>(v)] =
        static_cast<float>(header.gamma > 0 ? std::pow(sample, 1 / header.gamma) : SrgbToLinear(sample));
  }
  s.sum.assign(GrobWidth * GrobHeight, 0.0);
  s.line.assign(s.transposed ? GrobHeight : GrobWidth, 0.0);
}

void ScalerRow(ImageScaler& s, const ImageRow& row) {
  if (row.y < 0 || row.y >= s.height || row.count <= 0 || row.x0 < 0 || row.step < 1) return;
  if (row.x0 + static_cast<int64_t>(row.count - 1) * row.step >= s.width) return;
  const int acrossFirst = s.across.first[static_cast<std::size_t>(row.y)];
  const int acrossEnd = s.across.first[static_cast<std::size_t>(row.y) + 1];
  if (acrossFirst == acrossEnd) return;  // cropped away
  std::fill(s.line.begin(), s.line.end(), 0.0);
  int lo = static_cast<int>(s.line.size()), hi = -1;
  const auto& L = s.linear;
  const uint8_t* px = row.rgba;
  for (int k = 0, x = row.x0; k < row.count; ++k, x += row.step, px += 4) {
    const int first = s.along.first[static_cast<std::size_t>(x)], end = s.along.first[static_cast<std::size_t>(x) + 1];
    if (first == end) continue;
    double value = Red * L[px[0]] + Green * L[px[1]] + Blue * L[px[2]];
    if (px[3] != 255) {
      const double a = px[3] / 255.0;
      value = a * value + (1 - a);  // over white
    }
    for (int i = first; i < end; ++i) {
      const ImageScaler::Share& sh = s.along.shares[static_cast<std::size_t>(i)];
      s.line[static_cast<std::size_t>(sh.cell)] += value * sh.weight;
    }
    lo = std::min(lo, s.along.shares[static_cast<std::size_t>(first)].cell);
    hi = std::max(hi, s.along.shares[static_cast<std::size_t>(end) - 1].cell);
  }
  for (int i = acrossFirst; i < acrossEnd; ++i) {
    const ImageScaler::Share& sh = s.across.shares[static_cast<std::size_t>(i)];
    for (int c = lo; c <= hi; ++c) {
      const std::size_t at = s.transposed ? static_cast<std::size_t>(c) * GrobWidth + sh.cell
                                          : static_cast<std::size_t>(sh.cell) * GrobWidth + c;
      s.sum[at] += s.line[static_cast<std::size_t>(c)] * sh.weight;
    }
  }
}

DisplayLight ScalerLight(const ImageScaler& s) {
  DisplayLight d;
  const auto& columns = s.transposed ? s.across.cover : s.along.cover;
  const auto& rows = s.transposed ? s.along.cover : s.across.cover;
  for (int y = 0; y < GrobHeight; ++y)
    for (int x = 0; x < GrobWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * GrobWidth + x;
      const double cover =
          std::min(1.0, static_cast<double>(columns[static_cast<std::size_t>(x)]) * rows[static_cast<std::size_t>(y)]);
      const double image = s.sum.empty() ? 0 : s.sum[i];
      const double light = (s.options.invert ? cover - image : image) + (1 - cover);
      d.light[i] = static_cast<float>(std::clamp(light, 0.0, 1.0));
      d.cover[i] = static_cast<float>(cover);
    }
  return d;
}

GrobBitmap DitherLight(const DisplayLight& d, const ImageOptions& options) {
  GrobBitmap b;
  const auto margin = [&](int x, int y) { return d.cover[static_cast<std::size_t>(y) * GrobWidth + x] < Margin; };
  switch (options.dither) {
    case Dither::Threshold:
    case Dither::Ordered:
      for (int y = 0; y < GrobHeight; ++y)
        for (int x = 0; x < GrobWidth; ++x) {
          if (margin(x, y)) continue;
          const double v = d.light[static_cast<std::size_t>(y) * GrobWidth + x];
          const bool dark =
              options.dither == Dither::Threshold
                  ? std::lround(255 * LinearToSrgb(v)) < options.threshold
                  : v < (Bayer[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)] + 0.5) / 64;
          b.Set(x, y, dark);
        }
      return b;
    case Dither::FloydSteinberg:
    case Dither::Atkinson: break;
  }
  struct Spread {
    int dx, dy;
    double weight;
  };
  static constexpr Spread Floyd[] = {{1, 0, 7 / 16.0}, {-1, 1, 3 / 16.0}, {0, 1, 5 / 16.0}, {1, 1, 1 / 16.0}};
  static constexpr Spread Atkinson[] = {{1, 0, 1 / 8.0}, {2, 0, 1 / 8.0}, {-1, 1, 1 / 8.0},
                                        {0, 1, 1 / 8.0}, {1, 1, 1 / 8.0}, {0, 2, 1 / 8.0}};
  const bool floyd = options.dither == Dither::FloydSteinberg;
  const Spread* spread = floyd ? Floyd : Atkinson;
  const int spreads = floyd ? 4 : 6;
  std::vector<double> v(d.light.begin(), d.light.end());
  // Serpentine: odd rows right to left, the spread mirrored, so that the
  // error does not drift one way.
  for (int y = 0; y < GrobHeight; ++y) {
    const int dir = (y & 1) ? -1 : 1;
    for (int i = 0; i < GrobWidth; ++i) {
      const int x = dir > 0 ? i : GrobWidth - 1 - i;
      if (margin(x, y)) continue;
      const double old = v[static_cast<std::size_t>(y) * GrobWidth + x];
      const bool dark = old < 0.5;
      b.Set(x, y, dark);
      const double error = old - (dark ? 0.0 : 1.0);
      for (int k = 0; k < spreads; ++k) {
        const int nx = x + spread[k].dx * dir, ny = y + spread[k].dy;
        if (nx < 0 || nx >= GrobWidth || ny >= GrobHeight || margin(nx, ny)) continue;
        v[static_cast<std::size_t>(ny) * GrobWidth + nx] += error * spread[k].weight;
      }
    }
  }
  return b;
}

}  // namespace plotix
