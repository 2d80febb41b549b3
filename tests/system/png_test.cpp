// Screenshots: PNG files written and read back, the frame through the palette.
#include "system/png.h"

#include <gtest/gtest.h>

#include "device/graphics.h"
#include "support/harness.h"

namespace plotix {
namespace {

TEST(Png, WrittenPixelsReadBack) {
  const std::string path = test::MakeScratchDir() + "/p.png";
  const std::vector<uint32_t> rgb = {0x000000, 0xFFFFFF, 0x0000AA, 0x55FF55, 0xAA5500, 0x123456};
  ASSERT_TRUE(WritePngRgb(path, 3, 2, rgb));
  test::PngImage img;
  ASSERT_TRUE(test::ReadPng(path, img));
  EXPECT_EQ(img.width, 3);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.rgb, rgb);
  EXPECT_FALSE(WritePngRgb(test::MakeScratchDir() + "/no/such/dir.png", 3, 2, rgb));
  EXPECT_FALSE(WritePngRgb(path, 2, 2, rgb));  // size and pixels disagree
}

TEST(Png, FrameRgbScalesThroughThePalette) {
  Graphics g;
  g.width = 3;
  g.height = 2;
  g.highest = 15;
  g.frame = {0, 15, 1, 4, 14, 2};
  const auto out = FrameRgb(g, 1, 0, 3, 2, 2);  // from column 1, one column past the edge
  ASSERT_EQ(out.size(), 24u);
  const auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y) * 6 + x]; };
  EXPECT_EQ(at(0, 0), PaletteRGB(g, 15));
  EXPECT_EQ(at(1, 1), PaletteRGB(g, 15));
  EXPECT_EQ(at(2, 0), PaletteRGB(g, 1));
  EXPECT_EQ(at(3, 3), PaletteRGB(g, 2));
  EXPECT_EQ(at(0, 2), PaletteRGB(g, 14));
  EXPECT_EQ(at(5, 3), PaletteRGB(g, 0));  // outside the frame
}

}  // namespace
}  // namespace plotix
