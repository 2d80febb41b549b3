/*
 * Runs the drawing routines on a test program and checks the result in its frame buffer, either by
 * comparing whole copies of the frame or by asking whether one canvas pixel is lit. Tests that
 * compare frames first save a copy, draw, and hold the new frame against it. The later tests
 * append objects to the drawing, disturb the screen or the mode, and check what a redraw or an
 * erase command leaves in the pixels, the drawing and the command state.
 */
#include "canvas/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "screen/cursor.h"
#include "drawing/append.h"
#include "state/store.h"
#include "screen/screen.h"
#include "shell/commands.h"
#include "support/harness.h"
#include "support/canvas.h"

namespace plotix {
namespace {

constexpr double Pi = std::numbers::pi;

using test::Lit;
using test::TestProgram;

// Screen pixels inside the rectangle from o to o + (w, h), both included.
bool Inside(ScreenPoint o, int w, int h, int x, int y) { return x >= o.x && x <= o.x + w && y >= o.y && y <= o.y + h; }

// The dot gives the figures a picture that is not blank to restore. One call of RubberLine or
// RubberRect must leave the frame as it was, while XorRect changes it and needs a second, equal
// call to undo itself.
TEST(Figures, ExclusiveOrFiguresLeaveTheScreenAndCopyModeBehind) {
  TestProgram t;
  Program& p = t.p();
  AppendDot(p, {20, 20});
  RedrawAll(p);
  const std::vector<uint8_t> before = p.gfx.frame;
  RubberLine(p, {0, 0}, {130, 62});
  EXPECT_EQ(p.gfx.frame, before);
  RubberRect(p, {10, 10}, {30, 25});
  EXPECT_EQ(p.gfx.frame, before);
  XorRect(p, {10, 10}, {30, 25});
  EXPECT_NE(p.gfx.frame, before);
  EXPECT_EQ(p.gfx.writeMode, CopyPut);
  XorRect(p, {10, 10}, {30, 25});
  EXPECT_EQ(p.gfx.frame, before);
}

TEST(Pixels, XorPixelInvertsAndSetPixelLights) {
  TestProgram t;
  Program& p = t.p();
  SetPixel(p, {5, 5});
  // Setting a lit pixel again must keep it lit; an inverting write would turn it dark here.
  SetPixel(p, {5, 5});
  EXPECT_TRUE(Lit(p, {5, 5}));
  XorPixel(p, {5, 5});
  EXPECT_FALSE(Lit(p, {5, 5}));
  DrawLine(p, {{0, 0}, {2, 1}}, false);
  // The walk from (0,0) to (2,1) visits (0,0), (1,1) and (2,1) once each, so the erasing pass
  // inverts the middle pixel from lit to dark.
  DrawLine(p, {{0, 0}, {2, 1}}, true);
  EXPECT_FALSE(Lit(p, {1, 1}));
}

TEST(DrawNote, SizeOneIsShownInCapitalsAndClippedToTheCanvas) {
  TestProgram t;
  Program& p = t.p();
  const std::vector<uint8_t> blank = p.gfx.frame;
  DrawNote(p, {{10, 20}, 1, "abc"});
  const std::vector<uint8_t> lower = p.gfx.frame;
  EXPECT_NE(lower, blank);
  p.gfx.frame = blank;
  DrawNote(p, {{10, 20}, 1, "ABC"});
  EXPECT_EQ(p.gfx.frame, lower);
  // Style and viewport are back to the defaults the text lines use.
  EXPECT_EQ(p.gfx.text.font, DefaultFont);
  EXPECT_EQ(p.gfx.text.charSize, 1);
  EXPECT_EQ(p.gfx.view.x1, 0);
  EXPECT_EQ(p.gfx.view.x2, GetMaxX(p.gfx));
  EXPECT_EQ(p.gfx.view.y2, GetMaxY(p.gfx));

  // Every size, however placed, draws nothing outside the Canvas.
  const ScreenPoint o = p.layout.CanvasOrigin;
  // Sizes 0 and 9 lie outside the 1 to 3 used elsewhere in these tests, and they too must draw
  // something and stay inside.
  for (int16_t size : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{0}, int16_t{9}}) {
    for (CalcPoint pos : {CalcPoint{120, 30}, CalcPoint{-5, 0}, CalcPoint{60, 62}}) {
      p.gfx.frame = blank;
      DrawNote(p, {pos, size, "WIDE NOTE TEXT WMWMWM"});
      bool drew = false;
      for (int y = 0; y < p.gfx.height; ++y)
        for (int x = 0; x < p.gfx.width; ++x) {
          std::size_t i = static_cast<std::size_t>(y) * p.gfx.width + x;
          // Only pixels that differ from the blank frame count as drawn, so whatever the screen
          // already shows outside the Canvas is ignored.
          if (p.gfx.frame[i] == blank[i]) continue;
          drew = true;
          EXPECT_TRUE(Inside(o, 263, 128, x, y)) << size << " at " << x << "," << y;
        }
      EXPECT_TRUE(drew) << size;
    }
  }
}

TEST(DrawNote, LargerSizesDrawLargerText) {
  TestProgram t;
  Program& p = t.p();
  const std::vector<uint8_t> blank = p.gfx.frame;
  auto litCount = [&](int16_t size) {
    // Starting from the blank frame keeps the notes from adding up, so each count belongs to one
    // size.
    p.gfx.frame = blank;
    DrawNote(p, {{5, 10}, size, "HH"});
    int n = 0;
    for (std::size_t i = 0; i < blank.size(); ++i) n += p.gfx.frame[i] != blank[i];
    return n;
  };
  int one = litCount(1), two = litCount(2), three = litCount(3);
  EXPECT_LT(one, two);
  EXPECT_LT(two, three);
}

TEST(RedrawAll, LightsEveryObjectAgainOnACleanCanvas) {
  TestProgram t;
  Program& p = t.p();
  AppendDot(p, {3, 4});
  AppendLine(p, {{0, 0}, {20, 10}});
  AppendArc(p, {{65, 31}, 10, 0, Pi});
  AppendNote(p, {{80, 50}, 2, "x"});
  SetPixel(p, {100, 5});  // a stray pixel no object covers
  XorPixel(p, {3, 4});    // an object pixel darkened by an erase
  // Erasing inverts once per visit, so this darkens arc pixels that the redraw must light again.
  DrawArc(p, {{65, 31}, 10, 0, Pi}, true);
  RedrawAll(p);
  EXPECT_FALSE(Lit(p, {100, 5}));
  EXPECT_TRUE(Lit(p, {3, 4}));
  ForEachLinePixel({0, 0}, {20, 10}, [&](CalcPoint c) { EXPECT_TRUE(Lit(p, c)); });
  ForEachArcPixel({65, 31}, 10, 0, Pi, [&](CalcPoint c) { EXPECT_TRUE(Lit(p, c)); });
  // Data left in a sentinel is never drawn.
  FindSentinel(p.store.DotList)->Data.Pos = {120, 60};
  RedrawAll(p);
  EXPECT_FALSE(Lit(p, {120, 60}));
}

TEST(RedrawCommand, RedrawsAndLeavesNoModeAndLastCommandAlone) {
  TestProgram t;
  Program& p = t.p();
  AppendDot(p, {7, 7});
  SelectCommand(p, ModeAddLine);
  // Set after SelectCommand, so that the value checked below is this one whatever the selection
  // stored.
  p.LastCommand = ModeAddDot;
  RedrawCommand(p);
  EXPECT_EQ(p.DrawMode, ModeNone);
  EXPECT_EQ(p.LastCommand, ModeAddDot);
  EXPECT_TRUE(Lit(p, {7, 7}));
}

TEST(EraseCommand, ClearsOnlyOnExactlyYes) {
  struct Case {
    const char* answer;
    bool cleared;
  };
  for (Case c : {Case{"y", true}, Case{"Y", true}, Case{"yes", false}, Case{"n", false}, Case{"", false}}) {
    SCOPED_TRACE(c.answer);
    TestProgram t;
    Program& p = t.p();
    AppendDot(p, {7, 7});
    RedrawAll(p);
    p.LastCommand = ModeAddDot;
    // The answer is queued before EraseCommand runs; the empty answer is Enter alone, with no text
    // line.
    t.Script(*c.answer ? std::string("text ") + c.answer + "\nkey Enter" : "key Enter");
    EraseCommand(p);
    EXPECT_EQ(DrawingEmpty(p), c.cleared);
    EXPECT_EQ(Lit(p, {7, 7}), !c.cleared);
    EXPECT_EQ(p.LastCommand, c.cleared ? 0 : ModeAddDot);
    if (c.cleared) {
      EXPECT_EQ(p.texts.MessageText, "Memory Cleared");
    }
    EXPECT_EQ(p.texts.CommandText, "");
    EXPECT_EQ(p.DrawMode, ModeNone);
  }
}

}  // namespace
}  // namespace plotix
