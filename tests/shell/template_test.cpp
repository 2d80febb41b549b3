// The template in-process: laid under the Canvas at presentation in every
// kind of mode (a dim colour of its own, every other pixel with two
// colours), only on the background, never in the framebuffer; F3 shows and
// hides it, the title says so; pixels decoded elsewhere make one too.
#include "shell/template.h"

#include <gtest/gtest.h>

#include "device/graphics.h"
#include "host/host.h"
#include "screen/screen.h"
#include "shell/main_loop.h"
#include "support/harness.h"
#include "support/images.h"
#include "support/test_program.h"

namespace plotix {
namespace {

using test::GreyImage;
using test::RgbaImage;

const std::string Dash = " \u2014 ";

// Dark on the calculator's columns 0 to 69, light from 70 on.
RgbaImage HalfDark() {
  return GreyImage(131, 64, [](int x, int) { return x < 70 ? 0 : 255; });
}

ImageOptions Threshold() {
  ImageOptions o;
  o.dither = Dither::Threshold;
  return o;
}

TEST(Template, LaidUnderTheDrawingAtPresentationOnly) {
  const RgbaImage img = HalfDark();
  // 640 x 480 in 16 colours, 640 x 200 in 2, 640 x 350 in 4, 640 x 480 in 256.
  for (int16_t driver : {int16_t{9}, int16_t{1}, int16_t{4}, int16_t{6}}) {
    test::TestProgram t(driver, "key d\nkey Enter\nkey x\n");  // a dot at the Canvas's middle
    Program& p = t.p();
    HandleKey(p);
    HandleKey(p);
    HandleKey(p);
    const std::vector<uint8_t> frame = p.gfx.frame;
    std::string error;
    ASSERT_TRUE(LoadTemplate(p, {"", img.rgba.data(), img.width, img.height, 1}, Threshold(), error)) << error;
    EXPECT_EQ(p.gfx.frame, frame) << "the framebuffer holds no template";
    const Graphics& shown = PresentedFrame(t.host, p.gfx, {FrameBox{0, 0, p.gfx.width - 1, p.gfx.height - 1}});
    const ScreenPoint o = p.layout.CanvasOrigin;
    const bool two = p.gfx.highest == 1;
    int dim = 0, drawn = 0, wrong = 0;
    for (int y = 0; y < p.gfx.height; ++y)
      for (int x = 0; x < p.gfx.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * p.gfx.width + x;
        const int cx = (x - o.x) / CanvasScale;
        const bool onCanvas = x >= o.x && y >= o.y && x < o.x + CanvasScreenWidth && y < o.y + CanvasScreenHeight;
        const bool under = onCanvas && cx < 70 && frame[i] == 0 && (!two || (x + y) % 2 == 0);
        const uint8_t want = under ? (two ? p.gfx.highest : OverlayColour(p.gfx)) : frame[i];
        wrong += shown.frame[i] != want;
        dim += under;
        drawn += onCanvas && frame[i] != 0;
      }
    EXPECT_EQ(wrong, 0) << "driver " << driver;
    EXPECT_GT(dim, 1000) << driver;
    EXPECT_GT(drawn, 0) << "the dot and the cursor, kept as drawn";
    // The overlay colour is a colour of its own, unlike any the mode draws with.
    if (!two) {
      for (int c = 0; c <= p.gfx.highest && c < 16; ++c)
        EXPECT_NE(PaletteRGB(p.gfx, static_cast<uint8_t>(c)), OverlayRgb);
      EXPECT_EQ(PaletteRGB(shown, OverlayColour(p.gfx)), OverlayRgb);
    }
  }
}

TEST(Template, F3ShowsAndHidesItAndTheTitleSaysSo) {
  test::TestProgram t(9, "key F3\nkey F3\nkey F3\n");
  Program& p = t.p();
  HandleKey(p);  // F3 without a template does nothing
  EXPECT_FALSE(HostTemplateShown(t.host));
  EXPECT_EQ(WindowTitle(p).find("template"), std::string::npos);
  const RgbaImage img = HalfDark();
  std::string error;
  ASSERT_TRUE(LoadTemplate(p, {"", img.rgba.data(), img.width, img.height, 1}, {}, error));
  EXPECT_TRUE(HostTemplateShown(t.host));
  const std::string title = WindowTitle(p);
  EXPECT_EQ(title.substr(title.size() - Dash.size() - 8), Dash + "template");
  HandleKey(p);
  EXPECT_FALSE(HostTemplateShown(t.host));
  EXPECT_EQ(WindowTitle(p).find("template"), std::string::npos);
  const Graphics& hidden = PresentedFrame(t.host, p.gfx, {FrameBox{0, 0, p.gfx.width - 1, p.gfx.height - 1}});
  EXPECT_EQ(&hidden, &p.gfx) << "hidden, the frame is presented as it is";
  HandleKey(p);
  EXPECT_TRUE(HostTemplateShown(t.host));
}

TEST(Template, ReadFromAFileOrRefused) {
  const std::string dir = test::MakeScratchDir();
  test::WriteFile(dir + "/half.png", test::PngBytes(HalfDark()));
  test::WriteFile(dir + "/cut.png", test::PngBytes(HalfDark()).substr(0, 60));
  GrobBitmap b;
  std::string error;
  ASSERT_TRUE(ReadTemplate({dir + "/half.png"}, Threshold(), b, error)) << error;
  EXPECT_TRUE(b.At(69, 10) && !b.At(70, 10));
  EXPECT_FALSE(ReadTemplate({dir + "/cut.png"}, {}, b, error));
  EXPECT_EQ(error, "cannot read " + dir + "/cut.png: truncated PNG");
  const uint8_t none[4] = {};
  EXPECT_FALSE(ReadTemplate({"", none, 0, 5, 1}, {}, b, error));
  EXPECT_EQ(error, "image of zero size");
}

}  // namespace
}  // namespace plotix
