#include <gtest/gtest.h>

#include "screen/cursor.h"
#include "device/graphics.h"
#include "support/harness.h"

namespace plotix {
namespace {

// Place the hot spot at an offset from the Canvas origin and map it.
CalcPoint MapHotSpot(Program& p, int dx, int dy) {
  const ScreenPoint o = p.layout.CanvasOrigin;
  p.cursor.CursorScreenPos = {Wrap16(o.x + dx - 1), Wrap16(o.y + dy - 1)};
  UpdateCursorPos(p);
  return p.cursor.CursorPos;
}

TEST(Geometry, ToScreenCornersOfTheDisplay) {
  test::TestProgram t(3);
  const ScreenPoint o = t.p().layout.CanvasOrigin;
  EXPECT_EQ(ToScreen(t.p(), {0, 0}), o);
  EXPECT_EQ(ToScreen(t.p(), {130, 63}), (ScreenPoint{Wrap16(o.x + 260), Wrap16(o.y + 126)}));
  EXPECT_EQ(ToScreen(t.p(), {-1, -2}), (ScreenPoint{Wrap16(o.x - 2), Wrap16(o.y - 4)}));
}

TEST(Geometry, HotSpotMapsToCalculatorPixel) {
  test::TestProgram t(3);
  struct Case {
    int dx, dy;
    CalcPoint pos;
    bool inside;
  } cases[] = {
      {0, 0, {0, 0}, true},      {-1, 0, {0, 0}, true},  // on the frame line: truncation toward zero
      {-2, 0, {-1, 0}, false},   {0, -1, {0, 0}, true},
      {0, -2, {0, -1}, false},   {261, 0, {130, 0}, true},
      {262, 0, {131, 0}, false},                            // just right of column 130
      {0, 125, {0, 62}, true},   {0, 126, {0, 63}, false},  // row 63 is shown but not drawable
      {0, 127, {0, 63}, false},  {-300, -300, {-150, -150}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapHotSpot(t.p(), c.dx, c.dy), c.pos) << c.dx << "," << c.dy;
    EXPECT_EQ(InCanvas(t.p()), c.inside) << c.dx << "," << c.dy;
  }
}

TEST(Geometry, StartPositionIsCalculatorPixel66_33) {
  test::TestProgram t(3);
  UpdateCursorPos(t.p());
  EXPECT_EQ(t.p().cursor.CursorScreenPos, (ScreenPoint{319, 175}));
  EXPECT_EQ(t.p().cursor.CursorHotSpot, (ScreenPoint{320, 176}));
  EXPECT_EQ(t.p().cursor.CursorPos, (CalcPoint{66, 33}));
  EXPECT_EQ(ToScreen(t.p(), {66, 33}), t.p().cursor.CursorHotSpot);
}

TEST(Geometry, ArrowKeysStopAtTheScreenEdges) {
  test::TestProgram t(3);  // 640 x 350
  Program& p = t.p();
  for (int i = 0; i < 400; ++i) CursorUp(p);
  EXPECT_EQ(p.cursor.CursorScreenPos.y, 3);
  for (int i = 0; i < 400; ++i) CursorDown(p);
  EXPECT_EQ(p.cursor.CursorScreenPos.y, 345);
  for (int i = 0; i < 400; ++i) CursorLeft(p);
  EXPECT_EQ(p.cursor.CursorScreenPos.x, 3);
  for (int i = 0; i < 400; ++i) CursorRight(p);
  EXPECT_EQ(p.cursor.CursorScreenPos.x, 635);
}

TEST(Geometry, MouseMotionIsClampedToTheScreen) {
  test::TestProgram t(3);
  Program& p = t.p();
  struct Case {
    int16_t dx, dy;
    ScreenPoint expect;
  } cases[] = {
      {0, 0, {319, 175}},     {3, -2, {325, 171}},       {-500, 0, {4, 175}}, {0, -500, {319, 4}},
      {500, 500, {635, 345}}, {32767, -32768, {635, 4}},  // large counts stop at the edge, never wrap
  };
  for (const Case& c : cases) {
    p.cursor.CursorScreenPos = {319, 175};
    MouseMove(p, c.dx, c.dy);
    EXPECT_EQ(p.cursor.CursorScreenPos, c.expect) << c.dx << "," << c.dy;
  }
}

TEST(Geometry, MoveCursorToPutsTheHoleOnThePixel) {
  test::TestProgram t(3);
  Program& p = t.p();
  MoveCursorTo(p, {10, 20});
  UpdateCursorPos(p);
  EXPECT_EQ(p.cursor.CursorPos, (CalcPoint{10, 20}));
  EXPECT_EQ(p.cursor.CursorHotSpot, ToScreen(p, {10, 20}));
}

// The cursor is an exclusive-or outline around a 2 x 2 hole: after any
// sequence of moves it is drawn exactly once, and hiding it restores the
// screen as it was.
TEST(Geometry, CursorLeavesNoTrace) {
  test::TestProgram t(3);
  Program& p = t.p();
  ToggleCursor(p);  // hide
  const std::vector<uint8_t> clean = p.gfx.frame;
  ToggleCursor(p);
  CursorUp(p);
  CursorLeft(p);
  MouseMove(p, 0, 0);
  MouseMove(p, -500, 7);
  CursorRight(p);
  const ScreenPoint c = p.cursor.CursorScreenPos;
  ToggleCursor(p);
  EXPECT_EQ(p.gfx.frame, clean);
  ToggleCursor(p);
  // The outline inverts what is under it; its hole shows the screen as is.
  std::vector<uint8_t> shown = p.gfx.frame;
  int changed = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != clean[i];
  EXPECT_EQ(changed, 12);
  const int w = p.gfx.width;
  EXPECT_EQ(shown[static_cast<std::size_t>((c.y + 1) * w + c.x + 1)],
            clean[static_cast<std::size_t>((c.y + 1) * w + c.x + 1)]);
}

}  // namespace
}  // namespace plotix
