// The image reader: every PNG form and JPEG give the pixels they hold, the
// EXIF orientation is found, and hostile files are refused with a reason
// before any pixel (a huge header) or when their data runs out.
#include "system/image_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/images.h"

namespace plotix {
namespace {

using test::GreyImage;
using test::RgbaImage;

struct Decoded {
  bool ok = false;
  std::string error;
  ImageHeader header;
  bool begun = false;
  RgbaImage image;
  int visits = 0;  // pixels handed over, each should come once
};

Decoded Decode(const std::string& bytes, const ImageLimits& limits = {}) {
  Decoded d;
  std::istringstream in(bytes);
  ImageSink sink;
  sink.begin = [&](const ImageHeader& h) {
    d.begun = true;
    d.header = h;
    d.image = GreyImage(h.width, h.height, [](int, int) { return 0; });
  };
  sink.row = [&](const ImageRow& r) {
    for (int k = 0; k < r.count; ++k) {
      const int x = r.x0 + k * r.step;
      std::copy_n(r.rgba + 4 * k, 4, &d.image.rgba[(static_cast<std::size_t>(r.y) * d.image.width + x) * 4]);
      ++d.visits;
    }
  };
  d.ok = ReadImage(in, sink, d.error, limits);
  return d;
}

// A colourful test card: grey steps, colour bars, a transparent corner.
RgbaImage Card(bool alpha) {
  RgbaImage img = GreyImage(37, 23, [](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 11) % 256); });
  for (int y = 0; y < 23; ++y)
    for (int x = 20; x < 37; ++x) {
      uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * 37 + x) * 4];
      p[0] = static_cast<uint8_t>(x * 13);
      p[1] = static_cast<uint8_t>(y * 9);
      p[2] = static_cast<uint8_t>(255 - x * 5);
      if (alpha && y < 5) p[3] = static_cast<uint8_t>(y * 60);
    }
  return img;
}

// A PNG with this header and a few bytes of image data.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + test::PngChunk("IHDR", std::string(13, '\x08')) +
                          test::PngChunk("IDAT", std::string("\x78\x9c\x03\x00", 4)) + test::PngChunk("IEND", "");
  std::string sized = test::WithPngSize(png, width, height);
  sized[25] = 2;  // RGB, 8 bits, no interlace
  sized[26] = sized[27] = sized[28] = 0;
  return test::WithPngSize(sized, width, height);
}

TEST(ImageRead, EveryPngFormGivesItsPixels) {
  const RgbaImage card = Card(true);
  RgbaImage few = GreyImage(37, 23, [](int x, int y) { return static_cast<uint8_t>(85 * ((x + y) % 4)); });
  for (int x = 0; x < 37; ++x) few.rgba[static_cast<std::size_t>(x) * 4] = 200;  // a red-tinted top row
  const Decoded rgba = Decode(test::PngBytes(card));
  ASSERT_TRUE(rgba.ok) << rgba.error;
  EXPECT_EQ(rgba.image.rgba, card.rgba);
  EXPECT_EQ(rgba.visits, 37 * 23);
  const RgbaImage grey = GreyImage(37, 23, [](int x, int y) { return static_cast<uint8_t>(x * 6 + y); });
  EXPECT_EQ(Decode(test::PngBytes(grey, true)).image.rgba, grey.rgba);
  if (!test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // Written by ImageMagick: 16 bits, interlaced (Adam7: each pass's pixels
  // put in their places), a palette, 1-bit grey.
  struct Case {
    const char* name;
    const RgbaImage& image;
    const char* args;
    const char* format;
    char interlace;  // the header's interlace byte
  } cases[] = {
      {"16-bit", card, "-depth 16", "PNG64:", 0},
      {"interlaced", card, "-interlace PNG", "PNG32:", 1},
      {"interlaced grey", grey, "-interlace PNG -colorspace Gray", "PNG8:", 1},
      {"palette", few, "", "PNG8:", 0},
  };
  for (const Case& c : cases) {
    const std::string png = test::ConvertedBytes(c.image, c.args, ".png", c.format);
    ASSERT_GT(png.size(), 29u) << c.name;
    EXPECT_EQ(png[28], c.interlace) << c.name;
    const Decoded d = Decode(png);
    ASSERT_TRUE(d.ok) << c.name << ": " << d.error;
    EXPECT_EQ(d.visits, c.image.width * c.image.height) << c.name;
    int off = 0;
    for (std::size_t i = 0; i < d.image.rgba.size(); ++i) off += std::abs(d.image.rgba[i] - c.image.rgba[i]) > 1;
    EXPECT_EQ(off, 0) << c.name;
  }
  const RgbaImage bw = GreyImage(37, 23, [](int x, int y) { return (x / 3 + y) % 2 ? 255 : 0; });
  const Decoded mono = Decode(test::ConvertedBytes(bw, "-colorspace Gray -depth 1", ".png"));
  ASSERT_TRUE(mono.ok) << mono.error;
  EXPECT_EQ(mono.image.rgba, bw.rgba);
}

TEST(ImageRead, JpegPixelsAndOrientation) {
  if (!test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const RgbaImage card = Card(false);
  for (const char* args : {"-quality 95", "-quality 95 -interlace JPEG", "-quality 95 -colorspace CMYK"}) {
    const Decoded d = Decode(test::ConvertedBytes(card, args, ".jpg"));
    ASSERT_TRUE(d.ok) << args << ": " << d.error;
    EXPECT_EQ(d.header.kind, ImageKind::Jpeg);
    EXPECT_EQ(d.header.orientation, 1);
    double sum = 0;
    for (std::size_t i = 0; i < card.rgba.size(); ++i) sum += std::abs(d.image.rgba[i] - card.rgba[i]);
    EXPECT_LT(sum / static_cast<double>(card.rgba.size()), 6) << args << ": mean difference of a sample";
  }
  const std::string jpeg = test::ConvertedBytes(card, "-quality 90", ".jpg");
  for (int o = 1; o <= 8; ++o) {
    EXPECT_EQ(Decode(test::WithExifOrientation(jpeg, o, true)).header.orientation, o);
    EXPECT_EQ(Decode(test::WithExifOrientation(jpeg, o, false)).header.orientation, o);
  }
}

TEST(ImageRead, ExifBlocksThatCannotBeReadGiveNoTurn) {
  const std::string good = std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 22);
  EXPECT_EQ(ExifOrientation(good), 6);
  EXPECT_EQ(ExifOrientation(good.substr(0, 21)), 1) << "the entry cut short";
  EXPECT_EQ(ExifOrientation(""), 1);
  std::string far = good;
  far[4] = '\xff';  // IFD beyond the block
  far[7] = '\x7f';
  EXPECT_EQ(ExifOrientation(far), 1);
  std::string nine = good;
  nine[18] = 9;  // not an orientation
  EXPECT_EQ(ExifOrientation(nine), 1);
  std::string many = good;
  many[8] = '\xff';  // more entries than the block holds
  many[9] = '\xff';
  EXPECT_EQ(ExifOrientation(many), 6);
}

TEST(ImageRead, HostileFilesAreRefusedWithAReason) {
  const std::string png = test::PngBytes(Card(true));
  // A frame header of 11 bytes that claims five components (it would need 23).
  const std::string badJpeg = std::string("\xff\xd8\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x05\x01\x11\x00", 15);
  std::string jpeg;
  if (test::HaveConvert()) jpeg = test::ConvertedBytes(Card(false), "-quality 90", ".jpg");
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;  // the start of the reason
    bool begins;        // rows may have come before the fault
  } cases[] = {
      {"empty", "", "empty file", false},
      {"text", "%%HP: T(3)A(D)F(.);", "not a PNG or JPEG image", false},
      {"truncated PNG", png.substr(0, png.size() / 2), "truncated PNG", true},
      {"PNG signature only", png.substr(0, 8), "truncated PNG", false},
      {"30,000 x 30,000 PNG", PngHeaderOnly(30000, 30000), "image too large: 30000 x 30000 pixels", false},
      {"zero width", PngHeaderOnly(0, 10), "image of zero size", false},
      {"zero height", PngHeaderOnly(10, 0), "image of zero size", false},
      {"bad PNG header", PngHeaderOnly(10, 10).replace(29, 4, "\0\0\0\0"), "bad PNG", false},
      {"JPEG with a bad header", badJpeg, "bad JPEG", false},
      {"JPEG start marker only", "\xff\xd8", "truncated JPEG", false},
      {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), jpeg.empty() ? "empty" : "truncated JPEG", true},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.bytes);
    EXPECT_FALSE(d.ok) << c.name;
    EXPECT_EQ(d.error.substr(0, std::string(c.error).size()), c.error) << c.name << ": " << d.error;
    if (!c.begins) {
      EXPECT_FALSE(d.begun) << c.name;
    }
  }
  // A JPEG header claiming 30,000 x 30,000, refused before its data.
  std::string huge = jpeg;
  for (std::size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == '\xff' && huge[i + 1] == '\xc0') {
      huge.replace(i + 5, 4, std::string("\x75\x30\x75\x30", 4));
      break;
    }
  if (!jpeg.empty()) {
    EXPECT_EQ(Decode(huge).error.substr(0, 21), "image too large: 3000");
  }
  // A limit of its own: the fuzz target reads with a smaller one.
  EXPECT_EQ(Decode(png, {100, MaxJpegMemory}).error, "image too large: 37 x 23 pixels, more than the limit of 100");
}

}  // namespace
}  // namespace plotix
