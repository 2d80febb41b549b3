// The conversion of an image for the calculator's display, on pixels made
// by the tests: exact bits for thresholds, the fit and its margins, the EXIF
// orientations, and the tone of each dither.
#include "files/image_grob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "support/harness.h"
#include "support/images.h"

namespace plotix {
namespace {

using test::ConvertPixels;
using test::GreyImage;
using test::RgbaImage;

ImageOptions Threshold(int n) {
  ImageOptions o;
  o.dither = Dither::Threshold;
  o.threshold = n;
  return o;
}

// The pixels that differ from `lit`, as "x,y" (the first few).
std::string Differences(const GrobBitmap& b, const std::function<bool(int, int)>& lit) {
  std::string out;
  int n = 0;
  for (int y = 0; y < GrobHeight; ++y)
    for (int x = 0; x < GrobWidth; ++x)
      if (b.At(x, y) != lit(x, y) && n++ < 8) out += std::to_string(x) + "," + std::to_string(y) + " ";
  return n ? std::to_string(n) + " differ: " + out : "";
}

// A picture with soft gradients, a disc, fine stripes and grain, 4 source
// pixels to a display pixel.
RgbaImage PhotoLike() {
  return GreyImage(524, 256, [](int x, int y) {
    double v = 0.5 + 0.35 * std::sin(x / 37.0) * std::cos(y / 23.0);
    if ((x - 300) * (x - 300) + (y - 120) * (y - 120) < 70 * 70) v = 0.15 + 0.7 * (y / 256.0);
    if (x > 420 && x < 500 && (y / 3) % 2 == 0) v = 0.9;
    v += 0.06 * std::sin(x * 12.9898 + y * 78.233);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5);
  });
}

TEST(ImageGrob, ThresholdGivesExactBits) {
  const uint8_t half = test::SrgbOfLight(0.5);  // a pixel half black, half white
  const RgbaImage bars =
      GreyImage(131, 64, [](int x, int y) { return (x >= 10 && x < 20) || x == 100 || (y >= 30 && y < 33) ? 0 : 255; });
  // Two source pixels to a display pixel: a bar on whole display pixels,
  // and one of two source columns straddling display columns 20 and 21.
  const RgbaImage bars2 =
      GreyImage(262, 128, [](int x, int) { return (x >= 20 && x < 40) || x == 41 || x == 42 ? 0 : 255; });
  const RgbaImage ramp = GreyImage(131, 64, [](int x, int) { return static_cast<uint8_t>(std::min(255, 2 * x)); });
  const RgbaImage checker = GreyImage(262, 128, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
  RgbaImage alpha = GreyImage(131, 64, [](int, int) { return 0; });
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 131; ++x) alpha.Set(x, y, 0, x < 60 ? 0 : x == 60 ? 128 : 255);
  const RgbaImage grey186 = GreyImage(131, 64, [](int, int) { return 186; });
  ImageOptions inverted = Threshold(128);
  inverted.invert = true;
  ImageOptions squared = Threshold(140);
  squared.gamma = 2;  // 186 / 255 squared is 0.532: 136 in sRGB

  const RgbaImage photo = PhotoLike();
  // The photo's reference: each 4 x 4 block's mean light, encoded.
  auto photoDark = [&](int x, int y) {
    double sum = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) sum += SrgbToLinear(photo.Grey(4 * x + i, 4 * y + j) / 255.0);
    return test::SrgbOfLight(sum / 16) < 128;
  };

  struct Case {
    const char* name;
    const RgbaImage& image;
    ImageOptions options;
    std::function<bool(int, int)> lit;
  } cases[] = {
      {"bars", bars, Threshold(128),
       [](int x, int y) { return (x >= 10 && x < 20) || x == 100 || (y >= 30 && y < 33); }},
      {"bars inverted", bars, inverted,
       [](int x, int y) { return !((x >= 10 && x < 20) || x == 100 || (y >= 30 && y < 33)); }},
      {"bars halved", bars2, Threshold(128), [](int x, int) { return x >= 10 && x < 20; }},
      {"half pixels at their sRGB value", bars2, Threshold(half), [](int x, int) { return x >= 10 && x < 20; }},
      {"half pixels below", bars2, Threshold(half + 1), [](int x, int) { return x >= 10 && x < 22; }},
      {"ramp at 128", ramp, Threshold(128), [](int x, int) { return x < 64; }},
      {"ramp at 0", ramp, Threshold(0), [](int, int) { return false; }},
      {"ramp at 255", ramp, Threshold(255), [](int x, int) { return x < 128; }},
      {"checker finer than the display", checker, Threshold(half), [](int, int) { return false; }},
      {"checker below", checker, Threshold(half + 1), [](int, int) { return true; }},
      {"alpha over white", alpha, Threshold(128), [](int x, int) { return x > 60; }},
      {"half alpha", alpha, Threshold(200), [](int x, int) { return x >= 60; }},
      {"gamma 1", grey186, Threshold(140), [](int, int) { return false; }},
      {"gamma 2", grey186, squared, [](int, int) { return true; }},
      {"photo-like", photo, Threshold(128), photoDark},
  };
  for (const Case& c : cases) EXPECT_EQ(Differences(ConvertPixels(c.image, c.options), c.lit), "") << c.name;
}

TEST(ImageGrob, FitKeepsTheAspectWithWhiteMargins) {
  // A black square fits 64 x 64 in the middle: columns 33.5 to 97.5; the
  // two half-covered columns are half light, which a dither shows as such.
  const RgbaImage square = GreyImage(64, 64, [](int, int) { return 0; });
  for (Dither d : {Dither::Threshold, Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
    ImageOptions o = Threshold(128);
    o.dither = d;
    const GrobBitmap b = ConvertPixels(square, o);
    auto shown = [&](int x, int y) { return x == 33 || x == 97 ? b.At(x, y) : x >= 34 && x <= 96; };
    EXPECT_EQ(Differences(b, shown), "") << static_cast<int>(d);
  }
  // The margins stay white however dark the edge and whatever the dither.
  const RgbaImage grey = GreyImage(64, 64, [](int, int) { return 20; });
  for (bool invert : {false, true}) {
    ImageOptions o;
    o.invert = invert;
    const GrobBitmap b = ConvertPixels(grey, o);
    for (int y = 0; y < GrobHeight; ++y)
      for (int x : {0, 32, 98, 130}) EXPECT_FALSE(b.At(x, y)) << x << "," << y << " invert " << invert;
  }
  // --fill: a 262 x 64 image, black on its left half, crops to its middle 131 columns.
  const RgbaImage wide = GreyImage(262, 64, [](int x, int) { return x < 131 ? 0 : 255; });
  ImageOptions fill = Threshold(128);
  fill.fill = true;
  EXPECT_EQ(Differences(ConvertPixels(wide, fill), [](int x, int) { return x <= 64; }), "");
  EXPECT_EQ(Differences(ConvertPixels(wide, Threshold(128)), [](int x, int y) { return x < 65 && y >= 16 && y < 48; }),
            "");
  // Two pixels, black and white, grow to 128 x 64 from column 1.5.
  const RgbaImage two = GreyImage(2, 1, [](int x, int) { return x == 0 ? 0 : 255; });
  EXPECT_EQ(Differences(ConvertPixels(two, Threshold(128)), [](int x, int) { return x >= 2 && x <= 64; }), "");
}

TEST(ImageGrob, ExifOrientationsTurnTheImage) {
  // A 4 x 2 image with its top row's first two pixels black; each
  // orientation shows that bar where its turn or mirror puts it.
  const RgbaImage img = GreyImage(4, 2, [](int x, int y) { return y == 0 && x < 2 ? 0 : 255; });
  struct Case {
    int orientation;
    int u0, v0, u1, v1;  // the bar in the shown image's pixels, ends excluded
  } cases[] = {
      {1, 0, 0, 2, 1}, {2, 2, 0, 4, 1}, {3, 2, 1, 4, 2}, {4, 0, 1, 2, 2},
      {5, 0, 0, 1, 2}, {6, 1, 0, 2, 2}, {7, 1, 2, 2, 4}, {8, 0, 2, 1, 4},
  };
  for (const Case& c : cases) {
    const bool tall = c.orientation >= 5;
    // Shown 4 x 2: 32 display pixels each, from column 1.5; shown 2 x 4: 16
    // each, from column 49.5. Half-covered display pixels stay unlit.
    const double scale = tall ? 16 : 32, left = tall ? 49.5 : 1.5;
    auto lit = [&](int x, int y) {
      return x >= std::ceil(left + c.u0 * scale) && x + 1 <= std::floor(left + c.u1 * scale) && y >= c.v0 * scale &&
             y + 1 <= c.v1 * scale;
    };
    EXPECT_EQ(Differences(ConvertPixels(img, Threshold(128), c.orientation), lit), "") << c.orientation;
  }
}

TEST(ImageGrob, DithersKeepTheToneOfAGreyRamp) {
  // Column x's light is x / 130 (as near as 8 bits come); each column's
  // share of dark pixels should be one less its light. A column has only
  // 64 pixels and error diffusion trades error between neighbouring
  // columns (single columns are off by up to 0.14), so the dark share is
  // held per run of 3 columns: within 0.05 for Floyd-Steinberg; within 0.10
  // for Atkinson between light 0.2 and 0.8 (it drops a quarter of the
  // error, which darkens shadows and lightens highlights: its known
  // contrast); the ordered pattern's period is 8 columns, held per run of 8
  // within 0.035.
  const RgbaImage ramp = GreyImage(131, 64, [](int x, int) { return test::SrgbOfLight(x / 130.0); });
  struct Case {
    Dither dither;
    int group;
    double tolerance;    // largest difference of a group's mean darkness
    double first, last;  // the span of light checked (Atkinson drops a quarter of the error)
  } cases[] = {
      {Dither::FloydSteinberg, 3, 0.05, 0, 1},
      {Dither::Atkinson, 3, 0.10, 0.2, 0.8},
      {Dither::Ordered, 8, 0.035, 0, 1},
  };
  for (const Case& c : cases) {
    ImageOptions o;
    o.dither = c.dither;
    const GrobBitmap b = ConvertPixels(ramp, o);
    double worst = 0;
    for (int x0 = 0; x0 + c.group <= GrobWidth; x0 += c.group == 8 ? 8 : 1) {
      double dark = 0, light = 0;
      for (int x = x0; x < x0 + c.group; ++x) {
        light += SrgbToLinear(ramp.Grey(x, 0) / 255.0);
        for (int y = 0; y < GrobHeight; ++y) dark += b.At(x, y);
      }
      light /= c.group;
      dark /= c.group * GrobHeight;
      if (light < c.first || light > c.last) continue;
      worst = std::max(worst, std::abs(dark - (1 - light)));
    }
    EXPECT_LE(worst, c.tolerance) << static_cast<int>(c.dither);
  }
}

// A 131 x 64 field of light blurred by a Gaussian (sigma 1.5 display
// pixels, edges repeated): roughly what the eye makes of the display.
std::vector<double> Blurred(const std::vector<double>& light) {
  constexpr int R = 5;
  double k[2 * R + 1], total = 0;
  for (int i = -R; i <= R; ++i) total += k[i + R] = std::exp(-i * i / (2 * 1.5 * 1.5));
  for (double& w : k) w /= total;
  auto at = [](const std::vector<double>& f, int x, int y) {
    return f[static_cast<std::size_t>(std::clamp(y, 0, GrobHeight - 1)) * GrobWidth + std::clamp(x, 0, GrobWidth - 1)];
  };
  std::vector<double> across(light.size()), out(light.size());
  for (int y = 0; y < GrobHeight; ++y)
    for (int x = 0; x < GrobWidth; ++x) {
      double sum = 0;
      for (int i = -R; i <= R; ++i) sum += k[i + R] * at(light, x + i, y);
      across[static_cast<std::size_t>(y) * GrobWidth + x] = sum;
    }
  for (int y = 0; y < GrobHeight; ++y)
    for (int x = 0; x < GrobWidth; ++x) {
      double sum = 0;
      for (int i = -R; i <= R; ++i) sum += k[i + R] * at(across, x, y + i);
      out[static_cast<std::size_t>(y) * GrobWidth + x] = sum;
    }
  return out;
}

double RmsDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

TEST(ImageGrob, BlurredCloserToTheSourceThanImageMagick) {
  if (!test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const RgbaImage photo = PhotoLike();
  // The source's light, each display pixel the mean of its 4 x 4 block.
  std::vector<double> source(GrobWidth * GrobHeight);
  for (int y = 0; y < GrobHeight; ++y)
    for (int x = 0; x < GrobWidth; ++x) {
      double sum = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) sum += SrgbToLinear(photo.Grey(4 * x + i, 4 * y + j) / 255.0);
      source[static_cast<std::size_t>(y) * GrobWidth + x] = sum / 16;
    }
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/peer.png",
                  test::ConvertedBytes(photo, "-resize 131x64 -dither FloydSteinberg -monochrome", ".png"));
  test::PngImage peer;
  ASSERT_TRUE(test::ReadPng(dir + "/peer.png", peer));
  ASSERT_EQ(peer.width, GrobWidth);
  ASSERT_EQ(peer.height, GrobHeight);
  std::vector<double> theirs(source.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) theirs[i] = (peer.rgb[i] & 0xff) >= 128 ? 1 : 0;
  const double target = RmsDifference(Blurred(source), Blurred(theirs));
  for (Dither d : {Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered}) {
    ImageOptions o;
    o.dither = d;
    const GrobBitmap b = ConvertPixels(photo, o);
    std::vector<double> ours(source.size());
    for (std::size_t i = 0; i < ours.size(); ++i) ours[i] = b.lit[i] ? 0 : 1;
    const double error = RmsDifference(Blurred(source), Blurred(ours));
    RecordProperty("error_" + std::to_string(static_cast<int>(d)), std::to_string(error));
    RecordProperty("peer_error", std::to_string(target));
    // Measured: Floyd-Steinberg 0.022, Atkinson 0.069, ordered 0.036;
    // ImageMagick 0.338.
    EXPECT_LE(error, target / 2) << "dither " << static_cast<int>(d) << ": " << error << " against the peer's "
                                 << target;
  }
}

}  // namespace
}  // namespace plotix
