/*
 * Tests copying and moving the objects picked by a rectangle, from the bounds and clamping helpers
 * up to whole commands in a headless program. The command tests put objects into the lists, set
 * the cursor position, queue a key or mouse script and then call CopyArea or MoveArea, which takes
 * its corners and destination from that input. Results are read back as list text, message, last
 * command and lit pixels. Position and script must therefore be ready before the command is
 * called.
 */
#include <gtest/gtest.h>

#include "drawing/area.h"
#include "edit_fixture.h"

namespace plotix::test {
namespace {

TEST(InsideRect, AllBoundsExclusive) {
  const CalcPoint a = Pt(10, 10), b = Pt(20, 20);
  EXPECT_TRUE(InsideRect(Pt(11, 11), a, b));
  EXPECT_TRUE(InsideRect(Pt(19, 19), a, b));
  // One point on each side plus a corner, so that every one of the four bounds is tried with an
  // equal coordinate.
  for (CalcPoint outline : {Pt(10, 15), Pt(20, 15), Pt(15, 10), Pt(15, 20), Pt(10, 10)})
    EXPECT_FALSE(InsideRect(outline, a, b)) << outline.x << "," << outline.y;
  EXPECT_FALSE(InsideRect(Pt(15, 15), Pt(15, 10), Pt(15, 20))) << "zero width holds nothing";
}

TEST(ClampLine, ToColumn131AndRow63) {
  LineData n;
  n.P1 = Pt(-5, 70);
  n.P2 = Pt(140, -2);
  ClampLine(n);
  // Each coordinate is limited by itself, so the slope may change: -5 becomes 0 and 70 becomes 63
  // here, 140 becomes 131 and -2 becomes 0 below.
  EXPECT_EQ(n.P1, Pt(0, 63));
  EXPECT_EQ(n.P2, Pt(131, 0));
  n.P1 = Pt(131, 63);
  n.P2 = Pt(130, 62);
  ClampLine(n);
  EXPECT_EQ(n.P1, Pt(131, 63));
  EXPECT_EQ(n.P2, Pt(130, 62));
}

using AreaCommand = EditFixture;

TEST_F(AreaCommand, CopyShiftsBothEndsAndClampsTheLine) {
  PutLine(10, 10, 100, 10);
  Select(Pt(5, 5), 10, 10, 40, 0);
  CopyArea(p);
  // The rectangle (5,5)-(15,15) holds just the first end, yet the copy shifts both by 40: 10
  // becomes 50, and 100 becomes 140, which is clamped to 131.
  EXPECT_EQ(Lines(), "10,10-100,10 50,10-131,10");
  EXPECT_EQ(p.LastCommand, ModeCopyArea);
  EXPECT_EQ(p.texts.MessageText, "Copy Complete");
  // The mark is the first appended copy, the boundary between old nodes and new ones.
  EXPECT_EQ(p.store.LineCopyMark, p.store.LineList->Next);
  // The original ends at column 100, so a lit column 120 must come from the copy.
  EXPECT_TRUE(Lit(120, 10));
  ExpectAllLinked();
  ExpectHeapMatchesNodes();
}

TEST_F(AreaCommand, MoveStretchesALineWithOneEndInside) {
  PutLine(10, 10, 100, 10);
  Select(Pt(5, 5), 10, 10, 40, 0);
  MoveArea(p);
  // Unlike a copy, a move shifts just the end inside the rectangle: 10 becomes 50 while 100 stays.
  EXPECT_EQ(Lines(), "50,10-100,10");
  LineNode* n = p.store.LineList;
  EXPECT_TRUE(n->Moved);
  // Both old ends are recorded, including the one that did not move.
  EXPECT_EQ(n->OldP1, Pt(10, 10));
  EXPECT_EQ(n->OldP2, Pt(100, 10));
  EXPECT_EQ(p.LastCommand, ModeMoveArea);
  EXPECT_EQ(p.texts.MessageText, "Move Complete");
  EXPECT_FALSE(Lit(20, 10));
  EXPECT_TRUE(Lit(60, 10));
}

// Objects around the rectangle (20,20)-(40,40): what goes is decided by the
// reference points alone, and outline points stay.
struct AreaObjects : AreaCommand {
  void Fill() {
    PutDot(30, 30);                // inside
    PutDot(20, 30);                // on the left edge
    PutDot(30, 40);                // on the bottom edge
    PutLine(30, 30, 100, 50);      // one end inside
    PutLine(0, 30, 60, 30);        // crosses, both ends outside
    PutArc(30, 30, 25, 0.0, 6.0);  // centre inside, curve beyond
    PutArc(60, 30, 25, 0.0, 6.0);  // curve crosses, centre outside
    PutNote(25, 25, "in", 2);
    PutNote(19, 25, "out");
  }
};

TEST_F(AreaObjects, CopyTakesReferencePointsStrictlyInsideInAnyCornerOrder) {
  struct Case {
    const char* what;
    CalcPoint from;
    int dx, dy;
  };
  // The four rows span the same rectangle. The drag is measured from the second corner, so the
  // shift is (50,5) in each row.
  const Case cases[] = {{"top-left to bottom-right", Pt(20, 20), 20, 20},
                        {"bottom-right to top-left", Pt(40, 40), -20, -20},
                        {"top-right to bottom-left", Pt(40, 20), -20, 20},
                        {"bottom-left to top-right", Pt(20, 40), 20, -20}};
  for (const auto& c : cases) {
    // Start afresh, otherwise the copies appended by the previous row would show up in the
    // expected lists.
    ClearDrawing(p);
    Fill();
    Select(c.from, c.dx, c.dy, 50, 5);
    CopyArea(p);
    EXPECT_EQ(Dots(), "30,30 20,30 30,40 80,35") << c.what;
    // The copied line's far end would be (150,55); its column is clamped to 131.
    EXPECT_EQ(Lines(), "30,30-100,50 0,30-60,30 80,35-131,55") << c.what;
    EXPECT_EQ(Arcs(), "30,30r25 60,30r25 80,35r25") << c.what;
    EXPECT_EQ(Notes(), "25,25'in' 19,25'out' 75,30'in'") << c.what;
    // The third note is the copy. Size 2 differs from PutNote's default of 1, so this shows that
    // the size was carried over.
    EXPECT_EQ(p.store.NoteList->Next->Next->Data.Size, 2) << c.what;
    EXPECT_EQ(p.texts.MessageText, "Copy Complete") << c.what;
  }
  ExpectAllLinked();
  ExpectHeapMatchesNodes();
}

TEST_F(AreaObjects, MoveSetsMovedInEveryNode) {
  Fill();
  Select(Pt(40, 40), -20, -20, 50, 5);
  MoveArea(p);
  EXPECT_EQ(Dots(), "80,35 20,30 30,40");
  EXPECT_EQ(Lines(), "80,35-100,50 0,30-60,30");
  EXPECT_EQ(Arcs(), "80,35r25 60,30r25");
  EXPECT_EQ(Notes(), "75,30'in' 19,25'out'");
  std::string moved;
  for (DotNode* n = p.store.DotList; n->Next; n = n->Next) moved += n->Moved ? 'M' : '-';
  for (LineNode* n = p.store.LineList; n->Next; n = n->Next) moved += n->Moved ? 'M' : '-';
  for (ArcNode* n = p.store.ArcList; n->Next; n = n->Next) moved += n->Moved ? 'M' : '-';
  for (NoteNode* n = p.store.NoteList; n->Next; n = n->Next) moved += n->Moved ? 'M' : '-';
  // One character per node, sentinels left out: three dots, then two lines, two arcs and two
  // notes, with the first of each kind moved.
  EXPECT_EQ(moved, "M--M-M-M-");
  EXPECT_EQ(p.store.ArcList->OldCentre, Pt(30, 30));
  EXPECT_EQ(p.store.NoteList->OldPos, Pt(25, 25));
}

TEST_F(AreaCommand, SpannedAndDraggedWithTheMouse) {
  PutDot(15, 15);
  p.cursor.CursorPos = Pt(10, 10);
  // A corner is the point at the start of the pass that sees the click, so
  // each click follows a pass without motion.
  tp.Script("move 10 10\nmove 0 0\nclick left\nmove 30 -5\nmove 0 0\nclick left\n");
  CopyArea(p);
  // The corners are (10,10) and (20,20), and the drag is (30,-5): 15+30=45 and 15-5=10.
  EXPECT_EQ(Dots(), "15,15 45,10");
  EXPECT_EQ(p.texts.MessageText, "Copy Complete");
}

TEST_F(AreaCommand, OverlappingDestinationCopiesEachOldObjectOnce) {
  PutDot(20, 20);
  PutDot(22, 22);
  Select(Pt(15, 15), 15, 15, 3, 3);
  CopyArea(p);
  // Both copies, (23,23) and (25,25), land inside the source rectangle (15,15)-(30,30). The scan
  // must stop at the old end of the list, or it would copy its own output.
  EXPECT_EQ(Dots(), "20,20 22,22 23,23 25,25");
}

TEST_F(AreaCommand, EmptyRectangleStillCompletes) {
  PutDot(20, 20);
  // Both corners are in column 20, so the dot lies on the outline and stays. The command still
  // counts as done and is recorded.
  Select(Pt(20, 10), 0, 20, 5, 0);
  MoveArea(p);
  EXPECT_EQ(Dots(), "20,20");
  EXPECT_EQ(p.LastCommand, ModeMoveArea);
  EXPECT_EQ(p.texts.MessageText, "Move Complete");
}

TEST_F(AreaCommand, CursorIsDrawnWhereTheSelectionStarted) {
  p.cursor.CursorPos = Pt(20, 20);
  MoveCursorTo(p, Pt(20, 20));
  ScreenPoint before = p.cursor.CursorScreenPos;
  auto canvasBefore = Canvas();
  // The lists are empty, so the copy adds nothing and the whole canvas can be compared afterwards.
  Select(Pt(20, 20), 10, 10, 30, 0);
  CopyArea(p);
  EXPECT_EQ(p.cursor.CursorScreenPos, before);
  EXPECT_EQ(p.cursor.CursorPos, Pt(60, 30)) << "left at the destination's far corner";
  EXPECT_EQ(Canvas(), canvasBefore) << "no rectangle remains; the cursor is shown again";
}

TEST_F(AreaCommand, CancelledSelectionLeavesEverythingAsItWas) {
  struct Case {
    const char* what;
    CalcPoint from;
    std::string script;
  };
  // In the third row the second corner reaches row 55+8=63. In the fourth, dragging the second
  // corner from column 20 to 5 would put the first one at 10-15=-5.
  const Case cases[] = {
      {"right button at the first corner", Pt(20, 20), Arrows(5, 5) + "click right\n"},
      {"right button at the destination", Pt(20, 20), Arrows(5, 5) + "key Enter\n" + Arrows(3, 0) + "click right\n"},
      {"second corner below row 62", Pt(20, 55), Arrows(5, 8) + "key Enter\n"},
      {"destination corner beyond the left edge", Pt(10, 10),
       Arrows(10, 10) + "key Enter\n" + Arrows(-15, 0) + "key Enter\n"},
      {"far corner of the destination outside", Pt(10, 10),
       Arrows(10, 10) + "key Enter\n" + Arrows(115, 0) + "key Enter\n"},
  };
  PutDot(22, 22);
  PutDot(12, 12);
  p.LastCommand = ModeAddDot;
  for (const auto& c : cases) {
    // Marks planted by hand: a cancelled move that still rewrote the flags would be noticed below.
    for (DotNode* n = p.store.DotList; n->Next; n = n->Next) n->Moved = true;
    auto canvasBefore = Canvas();
    p.cursor.CursorPos = c.from;
    tp.Script(c.script);
    MoveArea(p);
    EXPECT_EQ(Dots(), "22,22 12,12") << c.what;
    EXPECT_EQ(p.LastCommand, ModeAddDot) << c.what;
    EXPECT_TRUE(p.store.DotList->Moved) << c.what;
    EXPECT_EQ(p.texts.MessageText, "") << c.what;
    EXPECT_EQ(Canvas(), canvasBefore) << c.what;
    tp.Script(Arrows(5, 5) + "click right\n");
    p.cursor.CursorPos = c.from;
    CopyArea(p);
    EXPECT_EQ(Dots(), "22,22 12,12") << c.what;
    EXPECT_EQ(p.LastCommand, ModeAddDot) << c.what;
  }
  ExpectHeapMatchesNodes();
}

TEST_F(FullHeap, CopyGoesOnRefusingEachCopyOnceMemoryRunsOut) {
  PutLine(10, 10, 12, 10);
  PutLine(10, 12, 12, 12);
  PutLine(10, 14, 12, 14);
  PutDot(11, 11);
  LeaveFree(440);  // two line nodes fit above the 400-byte limit
  Select(Pt(5, 5), 10, 10, 40, 0);
  CopyArea(p);
  // The third line's copy is refused, and so is the dot's, though both originals lie inside the
  // rectangle.
  EXPECT_EQ(Lines(), "10,10-12,10 10,12-12,12 10,14-12,14 50,10-52,10 50,12-52,12");
  EXPECT_EQ(Dots(), "11,11");
  EXPECT_EQ(p.texts.MessageText, "Memory FULL !!");
  // A partial copy is still recorded as the last command, which lets the undo below take back the
  // two lines that were made.
  EXPECT_EQ(p.LastCommand, ModeCopyArea);
  EXPECT_TRUE(Lit(51, 12)) << "the appended copies are drawn";
  EXPECT_FALSE(Lit(51, 14)) << "the refused copy is not";
  ExpectAllLinked();

  Undo(p);
  EXPECT_EQ(p.texts.MessageText, "Uncopied");
  EXPECT_EQ(Lines(), "10,10-12,10 10,12-12,12 10,14-12,14");
  Undo(p);
  EXPECT_EQ(Lines(), "10,10-12,10 10,12-12,12 10,14-12,14 50,10-52,10 50,12-52,12");
}

}  // namespace
}  // namespace plotix::test
