/*
 * Runs the routines that add dots, lines, arcs and notes, and checks the node stored, the pixels
 * lit, the message shown and the command remembered. The cursor is placed first and the keys and
 * mouse moves are queued with Script, since the entry routines read their input while they run.
 * Expected pixels come from the same walkers the drawing uses, gathered into sets. Two plain
 * functions, the cursor's angle and the filter for note characters, are checked directly. The last
 * test runs the whole program from a script and compares its screenshot.
 */
#include "drawing/add.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/cursor.h"
#include "canvas/raster.h"
#include "state/heap.h"
#include "state/store.h"
#include "support/canvas.h"
#include "support/harness.h"
#include "support/script.h"

namespace plotix {
namespace {

constexpr double Pi = std::numbers::pi;

TEST(CursorAngle, RunsCounterClockwiseInZeroToTwoPi) {
  // Rows grow downwards, so a cursor above the centre has the smaller y. (70, 26) is 5 right of
  // and 5 above (65, 31), which is pi / 4.
  const CalcPoint c{65, 31};
  struct Case {
    CalcPoint cursor;
    // Where the angle is exact both bounds are equal; the last two cases only fix the range it
    // falls in.
    double lo, hi;
  };
  const double a45 = Pi / 4;
  const Case cases[] = {
      {{70, 26}, a45, a45},                // right and above
      {{65, 20}, Pi / 2, Pi / 2},          // straight above
      {{60, 26}, 3 * a45, 3 * a45},        // left and above
      {{50, 31}, Pi, Pi},                  // left, same row
      {{60, 36}, 5 * a45, 5 * a45},        // left and below
      {{65, 40}, 3 * Pi / 2, 3 * Pi / 2},  // straight below
      {{65, 31}, 3 * Pi / 2, 3 * Pi / 2},  // on the centre
      {{70, 36}, 7 * a45, 7 * a45},        // right and below
      {{80, 31}, 2 * Pi, 2 * Pi},          // right, same row: never 0
      {{75, 30}, 0.0, Pi / 2},
      {{64, 0}, Pi / 2, Pi},
  };
  for (const Case& k : cases) {
    double a = CursorAngle(k.cursor, c);
    EXPECT_GE(a, k.lo - 1e-12) << k.cursor.x << "," << k.cursor.y;
    EXPECT_LE(a, k.hi + 1e-12) << k.cursor.x << "," << k.cursor.y;
  }
  // The range check above would accept 0. The angle runs above 0 up to and including 2 pi, so a
  // point just over the horizontal, about 0.1 here, must stay positive.
  EXPECT_GT(CursorAngle({75, 30}, c), 0.0);
}

TEST(NoteCharAllowed, RefusesWhatBreaksTheFileOrTheCalculatorString) {
  for (int k : {int{'"'}, int{'\\'}, 0, 10, 13, 26, -1, 256}) EXPECT_FALSE(NoteCharAllowed(k)) << k;
  // These include the neighbours of the refused codes, such as 9, 11, 12 and 27, and both ends of
  // the accepted range, 1 and 255. Control codes are not refused as a group.
  for (int k : {1, 9, 11, 12, 27, 31, 32, int{'a'}, int{'Z'}, int{'\''}, int{'~'}, 127, 128, 255})
    EXPECT_TRUE(NoteCharAllowed(k)) << k;
}

using test::LitCalcPixels;
using test::Repeat;
using test::TestProgram;
using PixelSet = std::set<std::pair<int, int>>;

// Put the cursor on q as the Enter action finds it.
void PlaceCursor(Program& p, CalcPoint q) {
  // MoveCursorTo alone is not enough: UpdateCursorPos brings CursorPos up to date, and the add
  // routines start from it. The assertion ends only this helper, so the calling test goes on after
  // a failure.
  MoveCursorTo(p, q);
  UpdateCursorPos(p);
  ASSERT_EQ(p.cursor.CursorPos, q);
}

template <class Node>
std::size_t Count(const Node* first) {
  // A list ends in a sentinel, the node without a Next, which is not counted. An empty list is the
  // sentinel alone and gives 0.
  std::size_t n = 0;
  for (; first->Next; first = first->Next) ++n;
  return n;
}

template <class Node>
const Node* Last(const Node* first) {
  // The sentinel's Prev is the last real node, so this is called only after something has been
  // added.
  return FindSentinel(const_cast<Node*>(first))->Prev;
}

PixelSet LinePixelSet(CalcPoint a, CalcPoint b) {
  PixelSet s;
  ForEachLinePixel(a, b, [&](CalcPoint c) { s.emplace(c.x, c.y); });
  return s;
}

// The pixels an erase-flag arc leaves lit: those visited an odd number of times.
PixelSet XorArcPixelSet(CalcPoint c, int16_t r, double s, double e) {
  std::map<std::pair<int, int>, int> visits;
  ForEachArcPixel(c, r, s, e, [&](CalcPoint q) { ++visits[{q.x, q.y}]; });
  // A pixel visited twice is inverted back to dark, so only odd counts are kept: 1 or 3 visits
  // leave it lit, 2 do not.
  PixelSet out;
  for (auto [px, n] : visits)
    if (n % 2) out.insert(px);
  return out;
}

TEST(AddDot, AppendsLightsAndReportsThePixel) {
  TestProgram t;
  Program& p = t.p();
  PlaceCursor(p, {10, 20});
  AddDot(p);
  AddDot(p);  // a second dot on the same pixel is a second node
  EXPECT_EQ(Count(p.store.DotList), 2u);
  EXPECT_EQ(Last(p.store.DotList)->Data.Pos, (CalcPoint{10, 20}));
  EXPECT_EQ(p.LastCommand, ModeAddDot);
  EXPECT_EQ(LitCalcPixels(p), (PixelSet{{10, 20}}));
  EXPECT_EQ(p.texts.MessageText, "10, 20");
}

// One scripted entry: where the cursor starts, what is typed or moved, and whether a line results.
// The end is checked for refused lines too, because the cursor stays where the entry left it.
struct LineCase {
  const char* name;
  CalcPoint start;
  const char* script;
  bool added;
  CalcPoint end;  // where the cursor (and the line's end) is left
};

TEST(AddLine, EntersByKeysAndMouseAndCancels) {
  const LineCase cases[] = {
      {"keys", {10, 10}, "key Right\nkey Right\nkey Down\nkey Enter", true, {12, 11}},
      {"mouse", {10, 10}, "move 5 -3\nclick left", true, {15, 7}},
      {"keys and mouse", {10, 10}, "key Left\nmove 0 4\nkey Enter", true, {9, 14}},
      {"no move", {30, 30}, "key Enter", true, {30, 30}},
      {"right click cancels", {10, 10}, "move 5 0\nclick right", false, {15, 10}},
      {"ends right of the Canvas", {129, 10}, "key Right\nkey Right\nkey Enter", false, {131, 10}},
      {"ends on row 63", {5, 62}, "key Down\nkey Enter", false, {5, 63}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t;
    Program& p = t.p();
    PlaceCursor(p, c.start);
    // A command other than the line's own is set first, so the test can tell a refused entry,
    // which leaves it alone, from an accepted one, which replaces it.
    p.LastCommand = ModeDeleteArc;
    t.Script(c.script);
    AddLine(p);
    EXPECT_EQ(p.cursor.CursorPos, c.end);
    if (std::string(c.script).ends_with("key Enter")) {  // the image follows the keys
      ScreenPoint s = ToScreen(p, c.end);
      // The cursor image sits one screen pixel left of and above the screen position of its point.
      EXPECT_EQ(p.cursor.CursorScreenPos, (ScreenPoint{static_cast<int16_t>(s.x - 1), static_cast<int16_t>(s.y - 1)}));
    }
    if (c.added) {
      ASSERT_EQ(Count(p.store.LineList), 1u);
      EXPECT_EQ(p.store.LineList->Data.P1, c.start);
      EXPECT_EQ(p.store.LineList->Data.P2, c.end);
      EXPECT_EQ(p.LastCommand, ModeAddLine);
      EXPECT_EQ(LitCalcPixels(p), LinePixelSet(c.start, c.end));
      EXPECT_EQ(p.texts.MessageText, std::to_string(c.end.x) + ", " + std::to_string(c.end.y));
    } else {
      EXPECT_EQ(Count(p.store.LineList), 0u);
      EXPECT_EQ(p.LastCommand, ModeDeleteArc);
      EXPECT_TRUE(LitCalcPixels(p).empty());  // the rubber band left nothing behind
    }
  }
}

TEST(AddArc, FullCircleFromTheRadiusPointBackToIt) {
  TestProgram t;
  Program& p = t.p();
  PlaceCursor(p, {65, 31});
  // The first Enter fixes the radius point at (75, 31), 10 from the centre. The second comes
  // without a move, so start and end have the same angle.
  t.Script(Repeat("key Right", 10) + "key Enter\nkey Enter");
  AddArc(p);
  ASSERT_EQ(Count(p.store.ArcList), 1u);
  const ArcData& a = p.store.ArcList->Data;
  EXPECT_EQ(a.Centre, (CalcPoint{65, 31}));
  EXPECT_EQ(a.Radius, 10);
  EXPECT_DOUBLE_EQ(a.StartAngle, 2 * Pi);  // due right starts at 2 pi
  EXPECT_DOUBLE_EQ(a.EndAngle, 4 * Pi);    // the same angle again: a full circle
  EXPECT_EQ(p.LastCommand, ModeAddArc);
  EXPECT_EQ(p.texts.MessageText, "(65, 31) 10, 6.2832, 12.5664");
  EXPECT_EQ(LitCalcPixels(p), XorArcPixelSet({65, 31}, 10, 2 * Pi, 4 * Pi));
}

TEST(AddArc, QuarterByMouseWithThePreviewTakenOffAgain) {
  TestProgram t;
  Program& p = t.p();
  PlaceCursor(p, {65, 31});
  // Radius 3 due right; the end point straight above; then enough idle
  // passes (more than 10 * 3) for the preview to come up before the click.
  t.Script("move 3 0\nclick left\nmove 0 0\nmove -3 -3\n" + Repeat("move 0 0", 40) + "click left");
  AddArc(p);
  ASSERT_EQ(Count(p.store.ArcList), 1u);
  // Straight above is pi / 2, which is less than the start at 2 pi, so a full turn is added: pi /
  // 2 + 2 pi is about 7.8540, as the message shows.
  EXPECT_DOUBLE_EQ(p.store.ArcList->Data.EndAngle, Pi / 2 + 2 * Pi);
  EXPECT_EQ(p.texts.MessageText, "(65, 31) 3, 6.2832, 7.8540");
  // An exclusive-or preview that was not removed would leave extra pixels or holes, so comparing
  // the exact set proves it is gone.
  EXPECT_EQ(LitCalcPixels(p), XorArcPixelSet({65, 31}, 3, 2 * Pi, Pi / 2 + 2 * Pi));
}

TEST(AddArc, EndsWithoutAnArcForAShortRadiusOrAPointOffTheCanvas) {
  const char* scripts[] = {
      "key Right\nkey Right\nkey Enter",                                   // radius 2
      "move 100 0\nkey Enter",                                             // radius point off the Canvas
      "key Right\nkey Right\nkey Right\nkey Enter\nmove 0 40\nkey Enter",  // end point off
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    TestProgram t;
    Program& p = t.p();
    PlaceCursor(p, {65, 31});
    t.Script(script);
    AddArc(p);
    EXPECT_EQ(Count(p.store.ArcList), 0u);
    EXPECT_EQ(p.LastCommand, 0);
    EXPECT_TRUE(LitCalcPixels(p).empty());
  }
}

TEST(AddNote, TakesTheOfferedSizeAndKeepsTheChosenOne) {
  TestProgram t;
  Program& p = t.p();
  PlaceCursor(p, {10, 20});
  // The first Enter ends the text, the second takes the size on offer, 1.
  t.Script("text abc\nkey Enter\nkey Enter");
  AddNote(p);
  ASSERT_EQ(Count(p.store.NoteList), 1u);
  EXPECT_EQ(p.store.NoteList->Data.Text, "abc");
  EXPECT_EQ(p.store.NoteList->Data.Size, 1);
  EXPECT_EQ(p.store.NoteList->Data.Pos, (CalcPoint{10, 20}));
  EXPECT_EQ(p.LastCommand, ModeAddNote);
  EXPECT_FALSE(LitCalcPixels(p).empty());
  EXPECT_EQ(p.texts.MessageText, "10, 20");

  // The Backspace removes the offered digit before 3 is typed; without it the answer would have
  // two digits and be refused. The chosen size then stays in NoteSize.
  t.Script("key Enter\nkey Backspace\ntext 3\nkey Enter");  // an empty note, size 3
  AddNote(p);
  EXPECT_EQ(Last(p.store.NoteList)->Data.Text, "");
  EXPECT_EQ(Last(p.store.NoteList)->Data.Size, 3);
  EXPECT_EQ(p.NoteSize, 3);
}

TEST(AddNote, TextTakesNeitherQuotesNorBackslashesNorCtrlZ) {
  TestProgram t;
  Program& p = t.p();
  PlaceCursor(p, {10, 20});
  // The quotes, the backslash and Ctrl-Z are dropped while typing goes on. Tab and Escape are not
  // commands here but enter the text as characters 9 and 27.
  t.Script("text a\"b\\\nkey Ctrl-Z\nkey Tab\nkey Escape\ntext c d\nkey Enter\nkey Enter");
  AddNote(p);
  ASSERT_EQ(Count(p.store.NoteList), 1u);
  // The literal is split after \x1b because c is a hexadecimal digit and would be read as part of
  // the escape.
  EXPECT_EQ(p.store.NoteList->Data.Text,
            "ab\t\x1b"
            "c d");
}

TEST(AddNote, SizePromptComesBackUntilTheAnswerIsOneDigit) {
  TestProgram t;
  Program& p = t.p();
  const std::string dir = test::MakeScratchDir();
  p.trace = std::make_unique<std::ofstream>(dir + "/trace.txt");
  PlaceCursor(p, {10, 20});
  // The typed 4 lands behind the offered 1 and makes "14". Two Enters are refused, then both
  // digits are erased and 2 is accepted. The prompt with "14" therefore shows three times: once
  // when typed and once after each refusal.
  t.Script("text n\nkey Enter\ntext 4\nkey Enter\nkey Enter\nkey Backspace\nkey Backspace\ntext 2\nkey Enter");
  AddNote(p);
  // The stream is still open and buffers its output, so it must be flushed before the file is
  // read.
  p.trace->flush();
  std::vector<std::string> shown = test::Messages(test::ReadFile(dir + "/trace.txt"));
  // "14" is refused twice, each time offered again as typed.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Note Size (1,2,3)? 14_"), 3);
  EXPECT_EQ(p.store.NoteList->Data.Size, 2);
  EXPECT_EQ(p.NoteSize, 2);
}

TEST(AddDot, FillsTheHeapUntilMemoryFull) {
  TestProgram t;
  Program& p = t.p();
  const uint32_t free = HeapLargestFree(p.heap);
  PlaceCursor(p, {1, 1});
  // The limit of 10000 only ends the loop if the heap never reports being full.
  std::size_t added = 0;
  for (; added < 10000; ++added) {
    AddDot(p);
    if (p.texts.MessageText == "Memory FULL !!") break;
  }
  // Every dot books 24 bytes while more than 400 remain.
  EXPECT_EQ(added, (free - 400 + DotNodeBytes - 1) / DotNodeBytes);
  EXPECT_EQ(Count(p.store.DotList), added);
  EXPECT_LE(HeapLargestFree(p.heap), 400u);
  EXPECT_EQ(p.LastCommand, ModeAddDot);
  // The other kinds are refused too, and a line's entry still sets LastCommand.
  t.Script("key Enter");
  AddLine(p);
  EXPECT_EQ(Count(p.store.LineList), 0u);
  EXPECT_EQ(p.LastCommand, ModeAddLine);
  EXPECT_EQ(p.texts.MessageText, "Memory FULL !!");
  // Clearing gives every byte back.
  ClearDrawing(p);
  EXPECT_EQ(HeapLargestFree(p.heap), free);
}

// The real program: keys select the modes, Enter enters a line and an arc,
// "r" redraws; the screenshot shows every pixel of both.
TEST(AddEndToEnd, LineAndArcByKeysThenRedraw) {
  test::RunSetup run;
  // The line ends at (70, 33) and the cursor stays there, so that point becomes the arc's centre.
  // Five steps right give radius 5, and two Enters make a full circle.
  run.script = "key l\nkey Enter\n" + Repeat("key Right", 4) + "key Enter\n" +  // (66,33)-(70,33)
               "key a\nkey Enter\n" + Repeat("key Right", 5) + "key Enter\nkey Enter\n" + "key r\n" +
               Repeat("key Up", 45);  // the cursor off the Canvas
  test::RunResult r = test::RunPlotix(run);
  // Exit code 3 is the expected end here. Anything else stops the test before it reads a
  // screenshot that may not exist.
  ASSERT_EQ(r.exitCode, 3) << r.err;  // the script ran out
  std::vector<std::string> shown = test::Messages(r.trace);
  for (const char* m : {"66, 33", "70, 33", "(70, 33) 5, 6.2832, 12.5664"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), m), shown.end()) << m;
  EXPECT_NE(r.trace.find("command: Add Arc"), std::string::npos);
  test::PngImage shot;
  ASSERT_TRUE(test::ReadPng(r.dir + "/shot.png", shot));
  // The Canvas of 131 x 64 pixels is shown at 2 screen pixels each, so half of it is 131 x 64
  // around the middle of the screen. On a shot 640 wide, x0 is 319 - 131 = 188.
  const int x0 = (shot.width - 1) / 2 - 131, y0 = (shot.height - 1) / 2 - 64;
  PixelSet expected = LinePixelSet({66, 33}, {70, 33});
  // After the redraw every visited pixel is expected lit, so the visits go into a plain set and
  // are not counted for cancelling as in XorArcPixelSet.
  ForEachArcPixel({70, 33}, 5, 2 * Pi, 4 * Pi, [&](CalcPoint c) { expected.emplace(c.x, c.y); });
  PixelSet lit;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 131; ++x)
      if (shot.At(x0 + 2 * x, y0 + 2 * y) != 0) lit.emplace(x, y);
  EXPECT_EQ(lit, expected);
}

}  // namespace
}  // namespace plotix
