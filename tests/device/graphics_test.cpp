// The graphics device: adapters, colours, exclusive-or figures, viewports,
// images, flood fill and the record of what changed.
#include "device/graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/device_pixels.h"

namespace plotix {
namespace {

using test::PutPixel;

// A started screen of a settings driver number (no host: nothing is shown).
Graphics Screen(int16_t driver) {
  Graphics g;
  int16_t d = driver, m = 0;
  AdapterMode a{};
  // The last mode LookUpAdapter accepts wins, so a driver with several modes starts in its
  // highest-numbered one. Driver 9 is 640 x 350 in mode 1 and 640 x 480 in mode 2, and the tests
  // that use row 479 depend on getting the taller screen.
  for (int mode = 0; mode < 6; ++mode)
    if (LookUpAdapter(driver, mode, a)) m = static_cast<int16_t>(mode);
  InitGraph(g, d, m, "");
  return g;
}

int CountNonZero(const Graphics& g) {
  int n = 0;
  for (uint8_t v : g.frame) n += v != 0;
  return n;
}

// Pixels lit outside the absolute rectangle.
int CountOutside(const Graphics& g, int x1, int y1, int x2, int y2) {
  // GetPixel takes screen coordinates whatever the viewport is, so the rectangle must be given in
  // screen coordinates as well. Its four edges count as inside.
  int n = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (GetPixel(g, x, y) && (x < x1 || x > x2 || y < y1 || y > y2)) ++n;
  return n;
}

TEST(Adapters, EachDriverHasItsModeResolutionColoursAndName) {
  struct Case {
    int16_t driver, mode;
    int width, height, highest;
    const char* name;
  };
  const Case cases[] = {
      {1, 4, 640, 200, 1, "CGA"},     {2, 4, 640, 200, 1, "CGA"},     {3, 1, 640, 350, 15, "EGAVGA"},
      {4, 1, 640, 350, 3, "EGAVGA"},  {5, 3, 640, 350, 1, "EGAVGA"},  {6, 0, 640, 480, 255, "IBM8514"},
      {7, 0, 720, 348, 1, "HERC"},    {8, 5, 640, 400, 1, "ATT"},     {9, 1, 640, 350, 15, "EGAVGA"},
      {9, 2, 640, 480, 15, "EGAVGA"}, {10, 0, 720, 350, 1, "PC3270"},
  };
  for (const Case& c : cases) {
    // The trace joins driver and mode into one number: driver 9 in mode 2 shows as 92.
    SCOPED_TRACE(c.driver * 10 + c.mode);
    Graphics g;
    int16_t d = c.driver, m = c.mode;
    InitGraph(g, d, m, "drivers");
    EXPECT_EQ(GraphResult(g), grOk);
    EXPECT_EQ(GetMaxX(g), c.width - 1);
    EXPECT_EQ(GetMaxY(g), c.height - 1);
    EXPECT_EQ(g.highest, c.highest);
    EXPECT_EQ(GetDriverName(g), c.name);
    EXPECT_EQ(g.bgiPath, "drivers");
    // The frame holds one byte a pixel even in the 2-colour modes, so 640 x 200 takes 128000
    // bytes.
    EXPECT_EQ(g.frame.size(), static_cast<std::size_t>(c.width * c.height));
  }
}

TEST(Adapters, DetectionPicksVga640x480AndWritesItBack) {
  Graphics g;
  // Driver 0 asks for detection. InitGraph takes both numbers by reference and replaces them with
  // what it chose, which is why they are variables and are checked afterwards.
  int16_t d = 0, m = 0;
  InitGraph(g, d, m, "");
  EXPECT_EQ(GraphResult(g), grOk);
  EXPECT_EQ(d, 9);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(GetMaxX(g), 639);
  EXPECT_EQ(GetMaxY(g), 479);
  EXPECT_EQ(g.highest, 15);
}

TEST(Adapters, UnknownDriverOrModeFailsWithMinus4AndResultIsReadOnce) {
  // The first three pairs name no driver; the last two name a real driver with a mode it lacks.
  // Both kinds give the same error and leave the width at 0.
  const int16_t cases[][2] = {{11, 0}, {-1, 0}, {100, 0}, {3, 2}, {1, 0}};
  for (auto [driver, mode] : cases) {
    Graphics g;
    int16_t d = driver, m = mode;
    InitGraph(g, d, m, "");
    EXPECT_EQ(GraphResult(g), grInvalidDriver) << driver << "," << mode;
    // Reading the result hands out the error and resets it to grOk, so a caller that needs the
    // code twice must keep its own copy.
    EXPECT_EQ(GraphResult(g), grOk);
    EXPECT_EQ(g.width, 0);
  }
}

TEST(Defaults, RestoredBySetGraphModeWithAClearedScreen) {
  Graphics g = Screen(3);
  EXPECT_EQ(g.colour, 15);
  EXPECT_EQ(g.writeMode, CopyPut);
  EXPECT_EQ(g.fillPattern, 1);
  EXPECT_EQ(g.fillColour, 15);
  // Colour, write mode, viewport and text style are moved off their defaults and a line is drawn
  // first; otherwise the checks below would hold even if SetGraphMode restored nothing.
  g.colour = 2;
  SetWriteMode(g, XorPut);
  SetViewPort(g, 10, 10, 20, 20, false);
  SetTextStyle(g, SmallFont, 0, 7);
  Line(g, 0, 0, 5, 5);
  RestoreCrtMode(g);
  SetGraphMode(g, 1);
  EXPECT_EQ(CountNonZero(g), 0);
  EXPECT_EQ(g.colour, 15);
  EXPECT_EQ(g.writeMode, CopyPut);
  EXPECT_EQ(g.text.font, DefaultFont);
  EXPECT_EQ(g.view.x1, 0);
  EXPECT_EQ(g.view.x2, 639);
  EXPECT_EQ(g.view.y2, 349);
  EXPECT_TRUE(g.view.clip);
}

TEST(Colours, NumbersAboveTheHighestAreMasked) {
  Graphics g = Screen(3);
  // Masking keeps the low bits that the highest colour covers: 0x1F & 15 is 15. On the 2-colour
  // screen below, fill colour 2 & 1 becomes 0 and colour 15 & 1 becomes 1, so an even number turns
  // black there.
  PutPixel(g, 0, 0, 0x1F);
  EXPECT_EQ(GetPixel(g, 0, 0), 15);
  Graphics cga = Screen(1);
  SetFillStyle(cga, 1, 2);
  EXPECT_EQ(cga.fillColour, 0);
  PutPixel(cga, 1, 1, 15);
  EXPECT_EQ(GetPixel(cga, 1, 1), 1);
}

TEST(Colours, HighestIsWhiteAndZeroBlackInEveryMode) {
  for (int16_t driver = 1; driver <= 10; ++driver) {
    Graphics g = Screen(driver);
    // The number for white differs by driver (1 on driver 1, 15 on driver 3, 255 on driver 6), so
    // it is read from the device and not written as a constant.
    EXPECT_EQ(PaletteRGB(g, g.highest), 0xFFFFFFu) << driver;
    EXPECT_EQ(PaletteRGB(g, 0), 0x000000u) << driver;
  }
  Graphics ega = Screen(3);
  EXPECT_EQ(PaletteRGB(ega, 2), 0x00AA00u);
  EXPECT_EQ(PaletteRGB(ega, 13), 0xFF55FFu);
}

TEST(Images, PutModesCopyXorAndComplement) {
  Graphics g = Screen(3);
  Image img{2, 1, {2, 15}};
  PutImage(g, 0, 0, img, CopyPut);
  EXPECT_EQ(GetPixel(g, 0, 0), 2);
  PutImage(g, 0, 0, img, XorPut);
  EXPECT_EQ(GetPixel(g, 0, 0), 0);
  EXPECT_EQ(GetPixel(g, 1, 0), 0);
  // NotPut ignores what is on the screen and writes the complement cut to the colour range: ~2 &
  // 15 is 13 and ~15 & 15 is 0. With two colours it swaps 1 and 0.
  PutImage(g, 0, 0, img, NotPut);
  EXPECT_EQ(GetPixel(g, 0, 0), 13);
  EXPECT_EQ(GetPixel(g, 1, 0), 0);
  Graphics cga = Screen(1);
  PutImage(cga, 0, 0, Image{2, 1, {1, 0}}, NotPut);
  EXPECT_EQ(GetPixel(cga, 0, 0), 0);
  EXPECT_EQ(GetPixel(cga, 1, 0), 1);
}

TEST(Images, RoundTripAndClippingAtTheScreenEdges) {
  Graphics g = Screen(3);
  // Six different colours on alternating rows, so a copy that swapped rows, shifted columns or
  // mirrored the image because of the reversed corners would not match.
  for (int i = 0; i < 6; ++i) PutPixel(g, 100 + i, 50 + i % 2, i + 1);
  Image img;
  GetImage(g, 105, 51, 100, 50, img);  // corners in either order
  EXPECT_EQ(img.width, 6);
  EXPECT_EQ(img.height, 2);
  // The size is 4 bytes on top of one byte for each of the 6 x 2 pixels.
  EXPECT_EQ(ImageSize(100, 50, 105, 51), 4u + 12u);
  PutImage(g, 200, 60, img, CopyPut);
  Image back;
  GetImage(g, 200, 60, 205, 61, back);
  EXPECT_EQ(back.pixels, img.pixels);

  // Beyond every edge: only the part on the screen is written, nothing past it.
  Image block{5, 5, std::vector<uint8_t>(25, 15)};
  // At -3 the 5-pixel block spans -3 to 1 and shows columns 0 and 1; at 638 it shows 638 and 639.
  // The rows behave alike at -3 and 348. The last two positions miss the screen and must add
  // nothing to the count.
  Graphics s = Screen(3);
  for (auto [x, y] : {std::pair{-3, -3}, {638, -3}, {-3, 348}, {638, 348}, {-100, 10}, {700, 10}})
    PutImage(s, x, y, block, CopyPut);
  EXPECT_EQ(CountNonZero(s), 4 * 4);  // a 2 x 2 corner in each corner of the screen
  // Reading off the screen gives background.
  GetImage(s, -2, -2, 1, 1, img);
  // The 4 x 4 area starts at (-2, -2), so its first two rows and first two columns lie off the
  // screen. Only its lower right quarter meets the 2 x 2 corner lit above.
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 15, 0, 0, 15, 15}));
}

TEST(Images, PutImageIsViewportRelativeAndClipped) {
  Graphics g = Screen(3);
  SetViewPort(g, 50, 40, 52, 41, true);
  // Position (1, 1) is screen (51, 41), so the 3 x 3 image would reach (53, 43). The viewport ends
  // at (52, 41), which leaves two pixels of its top row.
  PutImage(g, 1, 1, Image{3, 3, std::vector<uint8_t>(9, 15)}, CopyPut);
  EXPECT_EQ(CountNonZero(g), 2);
  EXPECT_EQ(GetPixel(g, 51, 41), 15);
  EXPECT_EQ(GetPixel(g, 52, 41), 15);
}

// PutImage written out pixel by pixel through PutPixel: the reference the
// batched put is held against.
void PutByPixels(Graphics& g, int x, int y, const Image& img, int mode) {
  for (int r = 0; r < img.height; ++r)
    for (int c = 0; c < img.width; ++c) {
      // GetPixel wants screen coordinates while PutPixel counts from the viewport's origin, so the
      // origin is added for the read and left out of the write.
      const int ax = x + c + g.view.x1, ay = y + r + g.view.y1;
      const uint8_t old = GetPixel(g, ax, ay);
      const uint8_t v = img.pixels[static_cast<std::size_t>(r * img.width + c)];
      // Mode 2 is or and mode 3 is and. The complement of a byte sets bits above the colour range,
      // hence the mask on the next line: ~3 & 15 is 12.
      const int put = mode == XorPut ? old ^ v : mode == 2 ? old | v : mode == 3 ? old & v : mode == NotPut ? ~v : v;
      PutPixel(g, x + c, y + r, put & g.highest);
    }
}

TEST(Images, BatchedPutEqualsThePutsOneByOne) {
  struct View {
    int x1, y1, x2, y2;
    bool clip;
  };
  // Points in viewport coordinates: inside, repeated, across each screen
  // edge and corner, across the viewport's edges, and wholly outside.
  const std::vector<ScreenPoint> points = {{5, 5},     {6, 5},    {5, 5},     {-1, -1},   {638, 478}, {639, 200},
                                           {300, 479}, {-1, 100}, {300, -1},  {0, 0},     {9, 3},     {3, 7},
                                           {-5, -5},   {700, 10}, {100, 600}, {-30000, 5}};
  const Image block{2, 2, {15, 3, 12, 0}};
  const Image wide{3, 2, {1, 2, 4, 8, 15, 0}};
  // The second and third views differ only in clipping: a put at (9, 3) starts on the last column
  // of the small viewport, so one loses its right part and the other keeps it. The fourth view
  // puts the viewport's edge and the screen's edge in the same place.
  for (const View v : {View{0, 0, 639, 479, true}, View{100, 50, 109, 57, true}, View{100, 50, 109, 57, false},
                       View{630, 470, 639, 479, true}})
    for (const Image* img : {&block, &wide})
      for (int mode : {CopyPut, XorPut, 2, 3, NotPut}) {
        SCOPED_TRACE("view " + std::to_string(v.x1) + (v.clip ? " clipped" : " unclipped") + ", image " +
                     std::to_string(img->width) + ", mode " + std::to_string(mode));
        Graphics batched = Screen(9);
        // The values run through all 16 colours (0, 7, 14, 5 and so on). On a blank screen or
        // would equal copy and and would always give 0, so a mix-up of modes could go unseen.
        for (std::size_t i = 0; i < batched.frame.size(); ++i)
          batched.frame[i] = static_cast<uint8_t>(i * 7 % 16);  // something for or/and to meet
        SetViewPort(batched, v.x1, v.y1, v.x2, v.y2, v.clip);
        // The copies are made after the viewport is set, so all three devices start from the same
        // frame, viewport and generation.
        Graphics single = batched;
        Graphics reference = batched;
        const uint64_t before = batched.generation;
        const std::vector<uint8_t> initial = batched.frame;
        // The batch must act in the order of the points. (5, 5) comes twice with the overlapping
        // (6, 5) between: with CopyPut the last put decides the shared pixels, with XorPut the two
        // equal puts cancel.
        PutImageAt(batched, *img, mode, points.data(), points.size());
        for (ScreenPoint pt : points) {
          PutImage(single, pt.x, pt.y, *img, mode);
          PutByPixels(reference, pt.x, pt.y, *img, mode);
        }
        EXPECT_EQ(batched.frame, reference.frame);
        EXPECT_EQ(single.frame, reference.frame);
        EXPECT_EQ(batched.generation != before, batched.frame != initial)
            << "the generation moves exactly when a pixel changed";
      }
}

TEST(Generation, BatchedPutCountsOnlyARealChange) {
  Graphics g = Screen(9);
  const Image block{2, 2, {15, 15, 15, 15}};
  const ScreenPoint inside[] = {{10, 10}, {20, 20}};
  const ScreenPoint outside[] = {{-5, -5}, {700, 10}};
  const uint64_t start = g.generation;
  // Two ways to change nothing: every point off the screen, and a count of 0 with valid points
  // behind the pointer. Neither may move the generation, while a batch that does change pixels
  // moves it by one, not by one a point.
  PutImageAt(g, block, CopyPut, outside, 2);
  PutImageAt(g, block, CopyPut, inside, 0);
  EXPECT_EQ(g.generation, start);
  PutImageAt(g, block, CopyPut, inside, 2);
  EXPECT_EQ(g.generation, start + 1);
  PutImageAt(g, block, CopyPut, inside, 2);  // already there
  EXPECT_EQ(g.generation, start + 1);
  // A put that changes nothing must not wipe out the change noted for an earlier point of the same
  // batch.
  const ScreenPoint newFirst[] = {{30, 30}, {10, 10}};  // a change, then a put that changes nothing
  PutImageAt(g, block, CopyPut, newFirst, 2);
  EXPECT_EQ(g.generation, start + 2);
  // At (639, 479) only one pixel of the block is on the screen, so this checks that the clipped
  // put reports its change too.
  const ScreenPoint edge[] = {{10, 10}, {639, 479}};  // only the clipped corner changes
  PutImageAt(g, block, CopyPut, edge, 2);
  EXPECT_EQ(g.generation, start + 3);
}

TEST(Images, ImageWithTooFewPixelsIsNotPut) {
  Graphics g = Screen(3);
  // The image claims 16 pixels but carries 2. It is refused as a whole, so not even the two pixels
  // it has are drawn.
  PutImage(g, 0, 0, Image{4, 4, {15, 15}}, CopyPut);
  EXPECT_EQ(CountNonZero(g), 0);
}

TEST(Lines, BresenhamWithBothEndPoints) {
  Graphics g = Screen(3);
  Line(g, 4, 2, 0, 0);
  // At x = 1 and x = 3 the true line lies halfway between two rows, at 0.5 and 1.5. The expected
  // pixels fix the tie at the smaller y for a line drawn from right to left, so a change in
  // rounding shows here.
  const std::vector<std::pair<int, int>> lit = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
  for (auto [x, y] : lit) EXPECT_EQ(GetPixel(g, x, y), 15) << x << "," << y;
  EXPECT_EQ(CountNonZero(g), 5);
}

// Drawing a figure twice in exclusive-or mode leaves the screen as it was;
// drawn once, every pixel it covers is inverted (none is hit twice).
TEST(ExclusiveOr, FiguresDrawnTwiceRestoreTheScreen) {
  struct Figure {
    bool rect;
    int x1, y1, x2, y2;
    int pixels;  // pixels covered
  };
  // A line covers the larger of its two distances plus one: (3, 3) to (9, 40) gives 38. A
  // rectangle covers 2 * (width + height) - 4: 11 x 6 gives 30. The flat ones of one row or column
  // are the hard cases, because opposite edges coincide and must be drawn once or they would
  // cancel.
  const Figure figures[] = {
      {false, 10, 10, 40, 20, 31}, {false, 40, 20, 10, 10, 31}, {false, 10, 10, 10, 10, 1}, {false, 5, 30, 5, 0, 31},
      {false, 0, 5, 7, 5, 8},      {false, 3, 3, 9, 40, 38},    {true, 10, 10, 20, 15, 30}, {true, 20, 15, 10, 10, 30},
      {true, 10, 10, 10, 10, 1},   {true, 10, 10, 20, 10, 11},  {true, 10, 10, 10, 20, 11}, {true, 10, 10, 11, 11, 4},
      {true, 10, 10, 12, 11, 6},
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(testing::Message() << (f.rect ? "rect " : "line ") << f.x1 << "," << f.y1 << " " << f.x2 << ","
                                    << f.y2);
    Graphics g = Screen(3);
    // A patterned background shows that each pixel is inverted from its own value. A pixel hit
    // twice would look untouched and make the count below too small.
    for (int y = 0; y < 50; y += 2)
      for (int x = 0; x < 50; x += 3) PutPixel(g, x, y, (x + y) % 16);
    const std::vector<uint8_t> before = g.frame;
    SetWriteMode(g, XorPut);
    auto draw = [&] { f.rect ? Rectangle(g, f.x1, f.y1, f.x2, f.y2) : Line(g, f.x1, f.y1, f.x2, f.y2); };
    draw();
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (g.frame[i] != before[i]) {
        ++changed;
        EXPECT_EQ(g.frame[i], before[i] ^ 15);
      }
    }
    EXPECT_EQ(changed, f.pixels);
    if (f.rect) {  // the corners are inverted too
      EXPECT_EQ(GetPixel(g, f.x1, f.y1), before[f.y1 * 640 + f.x1] ^ 15);
      EXPECT_EQ(GetPixel(g, f.x2, f.y2), before[f.y2 * 640 + f.x2] ^ 15);
    }
    draw();
    EXPECT_EQ(g.frame, before);
  }
}

TEST(Viewport, ClipsEveryOperationAndCountsFromItsOrigin) {
  Graphics g = Screen(3);
  SetViewPort(g, 100, 100, 120, 110, true);
  PutPixel(g, 0, 0, 15);
  EXPECT_EQ(GetPixel(g, 100, 100), 15);
  // The line runs far beyond the viewport on both sides, and the rectangle has all its edges
  // outside. Then come the pixels just past the right and left edges, and text in both fonts cut
  // by the right edge or the top left corner.
  Line(g, -500, -300, 500, 300);
  Rectangle(g, -5, -5, 30, 30);
  PutPixel(g, 21, 0, 15);
  PutPixel(g, -1, 0, 15);
  OutTextXY(g, 15, 5, "WWWWW");
  SetTextStyle(g, SmallFont, 0, 5);
  OutTextXY(g, -4, -4, "MMMMM");
  EXPECT_EQ(CountOutside(g, 100, 100, 120, 110), 0);
  // Without this lower bound, a device that dropped clipped figures altogether would pass the
  // check above.
  EXPECT_GT(CountNonZero(g), 30);

  // With clipping off only the screen bounds output.
  Graphics h = Screen(3);
  // The viewport still sets the origin, so the line starts at screen (630, 340). It passes the
  // viewport's right edge at 635 and stops at 639, the last column of the screen.
  SetViewPort(h, 630, 340, 635, 345, false);
  Line(h, 0, 0, 100, 0);
  OutTextXY(h, 0, 0, "XXXX");
  EXPECT_EQ(GetPixel(h, 639, 340), 15);
  EXPECT_EQ(CountOutside(h, 630, 340, 639, 349), 0);
}

TEST(Viewport, ClearViewPortBlanksOnlyTheViewport) {
  Graphics g = Screen(3);
  SetViewPort(g, 0, 0, 639, 349, true);
  SetFillStyle(g, 1, 5);
  // The screen is blank and has no pixel of border colour 15, so the fill runs until the
  // viewport's edges stop it.
  FloodFill(g, 0, 0, 15);  // the whole screen in colour 5
  SetViewPort(g, 10, 20, 30, 25, true);
  ClearViewPort(g);
  // Both edges belong to the viewport: columns 10 to 30 are 21 and rows 20 to 25 are 6.
  EXPECT_EQ(CountNonZero(g), 640 * 350 - 21 * 6);
  EXPECT_EQ(GetPixel(g, 10, 20), 0);
  EXPECT_EQ(GetPixel(g, 31, 25), 5);
}

TEST(Viewport, ImpossibleViewportIsRefused) {
  Graphics g = Screen(3);
  // Left beyond right is refused here, and a right edge one column past the screen below. Reading
  // the result in between resets it, so the second error can only come from the second call, and
  // the old viewport stays in force.
  SetViewPort(g, 10, 10, 5, 20, true);
  EXPECT_EQ(GraphResult(g), grError);
  SetViewPort(g, 0, 0, 640, 349, true);
  EXPECT_EQ(GraphResult(g), grError);
  EXPECT_EQ(g.view.x2, 639);
}

TEST(Generation, CountsOnlyRealChanges) {
  Graphics g = Screen(3);
  uint64_t start = g.generation;
  Line(g, -10, -10, -1, -50);  // wholly off the screen
  ClearDevice(g);              // already blank
  PutPixel(g, 3, 3, 0);        // already 0
  EXPECT_EQ(g.generation, start);
  PutPixel(g, 3, 3, 15);
  EXPECT_EQ(g.generation, start + 1);
  // The four edges of a rectangle count as one change.
  Rectangle(g, 0, 0, 50, 50);
  EXPECT_EQ(g.generation, start + 2);
}

// The box of the pixels that differ between the frame and an earlier copy.
FrameBox ChangedBetween(const Graphics& g, const std::vector<uint8_t>& before) {
  // The box starts inside out, so the first differing pixel sets all four sides.
  FrameBox b{g.width, g.height, -1, -1};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.frame[static_cast<std::size_t>(y * g.width + x)] != before[static_cast<std::size_t>(y * g.width + x)]) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
  // With no difference the box is still inside out with the screen's size in it. It is swapped for
  // the default empty box, because the test compares boxes field by field, as when the same
  // stroked text is drawn again.
  return b.Empty() ? FrameBox{} : b;
}

// Every write path (the fast ones for wholly visible lines, glyphs and
// blocks, and the clipped ones), in three viewports, on a screen that
// already shows some of what is written: the box is exactly the pixels that
// changed, and the generation moves exactly when one did.
TEST(FrameBox, CoversExactlyThePixelsEachOperationChanged) {
  struct Op {
    const char* name;
    std::function<void(Graphics&)> run;
    // What an operation needs on the screen beforehand goes here. It runs before the box and the
    // generation are noted, so its own changes do not count.
    std::function<void(Graphics&)> setup = [](Graphics&) {};  // before the box is taken
  };
  const Image block{2, 2, {15, 15, 15, 15}};
  const Image wide{3, 2, {15, 0, 7, 7, 15, 0}};
  const std::vector<ScreenPoint> blocks = {{10, 10}, {11, 13}, {40, 2}, {-1, 5}, {630, 470}, {600, 100}};
  // The two "there" cases light one column or one row of the block in advance, so its box must
  // shrink to the pixels that really change. The image with blank edges does the same on a blank
  // screen: its outer columns write 0 over 0, leaving a box one column wide.
  const Op ops[] = {
      {"line", [](Graphics& g) { Line(g, 3, 4, 60, 30); }},
      {"steep line off the screen", [](Graphics& g) { Line(g, 20, -40, 25, 90); }},
      {"xor line",
       [](Graphics& g) {
         SetWriteMode(g, XorPut);
         Line(g, 50, 5, 5, 50);
       }},
      {"line on itself",
       [](Graphics& g) {
         Line(g, 3, 4, 60, 30);
         Line(g, 3, 4, 60, 30);
       }},
      {"xor rectangle",
       [](Graphics& g) {
         SetWriteMode(g, XorPut);
         Rectangle(g, 5, 6, 70, 40);
       }},
      {"block", [&](Graphics& g) { PutImage(g, 21, 7, block, CopyPut); }},
      {"blocks batched", [&](Graphics& g) { PutImageAt(g, block, CopyPut, blocks.data(), blocks.size()); }},
      {"xor blocks", [&](Graphics& g) { PutImageAt(g, block, XorPut, blocks.data(), blocks.size()); }},
      {"block half there", [&](Graphics& g) { PutImage(g, 21, 7, block, CopyPut); },
       [](Graphics& g) {
         PutPixel(g, 21, 7, 15);
         PutPixel(g, 21, 8, 15);
       }},
      {"block bottom there", [&](Graphics& g) { PutImage(g, 21, 7, block, CopyPut); },
       [](Graphics& g) {
         PutPixel(g, 21, 8, 15);
         PutPixel(g, 22, 8, 15);
       }},
      {"wide image", [&](Graphics& g) { PutImage(g, 30, 20, wide, CopyPut); }},
      {"image with blank edges",
       [](Graphics& g) {
         PutImage(g, 30, 20, Image{3, 2, {0, 15, 0, 0, 15, 0}}, CopyPut);
       },
       [](Graphics& g) { ClearDevice(g); }},
      {"wide image across the edge", [&](Graphics& g) { PutImage(g, -1, 3, wide, NotPut); }},
      {"bitmap text", [](Graphics& g) { OutTextXY(g, 4, 8, "Ag"); }},
      {"stroked text",
       [](Graphics& g) {
         SetTextStyle(g, SmallFont, 0, 5);
         OutTextXY(g, 12, 6, "W9q");
       }},
      {"stroked text again", [](Graphics& g) { OutTextXY(g, 12, 6, "W9q"); },
       [](Graphics& g) {
         SetTextStyle(g, SmallFont, 0, 5);
         OutTextXY(g, 12, 6, "W9q");
       }},
      {"stroked text cut",
       [](Graphics& g) {
         SetTextStyle(g, SmallFont, 0, 7);
         OutTextXY(g, -6, -4, "MA");
       }},
      {"flood fill",
       [](Graphics& g) {
         Rectangle(g, 2, 2, 30, 20);
         SetFillStyle(g, 1, 2);
         FloodFill(g, 5, 5, 15);
       }},
      {"clear viewport", [](Graphics& g) { ClearViewPort(g); }},
      {"clear device", [](Graphics& g) { ClearDevice(g); }},
  };
  // The views make the same operations run wholly visible, cut by a viewport, and, in the last one
  // without clipping, cut by the screen's own edge: a line to x = 60 would end at 660.
  const ViewPort views[] = {{0, 0, 639, 479, true}, {100, 60, 150, 90, true}, {600, 440, 639, 479, false}};
  for (const ViewPort& v : views)
    for (const Op& op : ops) {
      SCOPED_TRACE(std::string(op.name) + " in the viewport at " + std::to_string(v.x1));
      Graphics g = Screen(9);
      // Every seventh pixel is already 15, so figures in colour 15 partly write what is there.
      // These writes go straight into the frame and leave no trace in the device's record.
      for (std::size_t i = 0; i < g.frame.size(); ++i) g.frame[i] = i % 7 == 0 ? 15 : 0;
      SetViewPort(g, v.x1, v.y1, v.x2, v.y2, v.clip);
      op.setup(g);
      // Starting the mode marked the whole screen as changed, so the box has to be emptied here or
      // that would hide the operation's own box.
      TakeDirtyBox(g);
      const std::vector<uint8_t> before = g.frame;
      const uint64_t generation = g.generation;
      op.run(g);
      const FrameBox box = TakeDirtyBox(g);
      const FrameBox expected = ChangedBetween(g, before);
      EXPECT_EQ(box, expected) << box.x1 << "," << box.y1 << " " << box.x2 << "," << box.y2 << " instead of "
                               << expected.x1 << "," << expected.y1 << " " << expected.x2 << "," << expected.y2;
      EXPECT_EQ(g.generation != generation, !expected.Empty());
      EXPECT_TRUE(TakeDirtyBox(g).Empty()) << "taking the box empties it";
    }
}

TEST(FrameBox, GathersEveryChangeUntilTakenAndAModeChangeIsTheWholeScreen) {
  Graphics g;
  int16_t d = 3, m = 1;
  InitGraph(g, d, m, "");
  EXPECT_EQ(TakeDirtyBox(g), (FrameBox{0, 0, 639, 349}));
  Line(g, 10, 20, 12, 20);
  PutPixel(g, 300, 5, 15);
  PutPixel(g, 300, 5, 15);  // no change, nothing added
  // The box is the smallest one around both changes, the line at columns 10 to 12 of row 20 and
  // the dot at (300, 5), though nearly everything inside it is unchanged.
  EXPECT_EQ(TakeDirtyBox(g), (FrameBox{10, 5, 300, 20}));
  Line(g, 10, 20, 12, 20);  // already there
  EXPECT_TRUE(TakeDirtyBox(g).Empty());
  // The viewport is the whole screen, yet only the line and the dot were lit, so blanking it gives
  // back the same small box.
  ClearViewPort(g);
  EXPECT_EQ(TakeDirtyBox(g), (FrameBox{10, 5, 300, 20}));
  ClearDevice(g);  // already blank
  EXPECT_TRUE(TakeDirtyBox(g).Empty());
  RestoreCrtMode(g);
  SetGraphMode(g, 1);
  EXPECT_EQ(TakeDirtyBox(g), (FrameBox{0, 0, 639, 349}));
  Graphics failed;
  int16_t bad = 3, badMode = 7;
  // Driver 3 has no mode 7. The start fails, so there is no screen to mark as changed.
  InitGraph(failed, bad, badMode, "");
  EXPECT_TRUE(TakeDirtyBox(failed).Empty());
}

// The button lamp as the screen builder makes it: an outline in the drawing
// colour, the interior flooded up to border colour 15 with colour 2 (or, on
// the CGA driver, with the default fill), read back and put in both looks.
struct Lamp {
  Image pressed, released;
};
// The order matters: the outline must be closed before the fill, and the finished lamp is read
// back before its complement is put elsewhere. The result is two 16 x 8 images, outline included.
Lamp MakeLamp(Graphics& g, bool mono) {
  Rectangle(g, 10, 10, 25, 17);
  // When mono is set the default fill stays, which is the highest colour, so outline and interior
  // become the same.
  if (!mono) SetFillStyle(g, 1, 2);
  FloodFill(g, 11, 11, 15);
  Lamp lamp;
  GetImage(g, 10, 10, 25, 17, lamp.pressed);
  EXPECT_EQ(CountOutside(g, 10, 10, 25, 17), 0) << "the fill escaped the lamp";
  PutImage(g, 100, 100, lamp.pressed, NotPut);
  GetImage(g, 100, 100, 115, 107, lamp.released);
  return lamp;
}

TEST(FloodFill, LampLooksInEveryModeFamily) {
  struct Case {
    int16_t driver;
    bool mono;
    uint8_t outline, interior, releasedOutline, releasedInterior;
  };
  // The released values are the complements within each colour range: for interior 2 that is 13 of
  // 15, 1 of 3 and 253 of 255. With two colours 2 is masked to 0, so on driver 7 the lamp is
  // hollow when pressed and its inside lights up when released.
  const Case cases[] = {
      {3, false, 15, 2, 0, 13},    // 16 colours
      {4, false, 3, 2, 0, 1},      // 4 colours
      {6, false, 255, 2, 0, 253},  // 256 colours: border 15 is the white of 255
      {1, true, 1, 1, 0, 0},       // CGA: a solid block, invisible when released
      {7, false, 1, 0, 0, 1},      // other 2-colour screens: colour 2 is 0 there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    Graphics g = Screen(c.driver);
    Lamp lamp = MakeLamp(g, c.mono);
    // The size is asserted before the loops index the pixels; a short image would otherwise be
    // read past its end.
    ASSERT_EQ(lamp.pressed.pixels.size(), 16u * 8u);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        bool edge = x == 0 || x == 15 || y == 0 || y == 7;
        std::size_t i = static_cast<std::size_t>(y * 16 + x);
        EXPECT_EQ(lamp.pressed.pixels[i], edge ? c.outline : c.interior) << x << "," << y;
        EXPECT_EQ(lamp.released.pixels[i], edge ? c.releasedOutline : c.releasedInterior) << x << "," << y;
      }
  }
  // The 256-colour lamp looks as on a 16-colour screen.
  Graphics vga = Screen(3), ibm = Screen(6);
  EXPECT_EQ(PaletteRGB(ibm, 253), PaletteRGB(vga, 13));
}

TEST(FloodFill, StaysInsideTheViewportAndStopsAtTheBorder) {
  Graphics g = Screen(3);
  SetViewPort(g, 50, 50, 80, 70, true);
  SetFillStyle(g, 1, 4);
  // The wall stands at screen column 60 and spans all 21 rows of the viewport, so the fill from
  // the top left corner can reach column 59 but cannot get round to 61.
  Line(g, 10, 0, 10, 20);  // a wall across the viewport
  FloodFill(g, 0, 0, 15);
  EXPECT_EQ(CountOutside(g, 50, 50, 80, 70), 0);
  EXPECT_EQ(GetPixel(g, 50, 50), 4);
  EXPECT_EQ(GetPixel(g, 59, 70), 4);
  EXPECT_EQ(GetPixel(g, 61, 50), 0);  // beyond the wall
  EXPECT_EQ(GetPixel(g, 60, 60), 15);
  // A seed on the border colour fills nothing.
  uint64_t gen = g.generation;
  FloodFill(g, 10, 5, 15);
  EXPECT_EQ(g.generation, gen);
}

}  // namespace
}  // namespace plotix
