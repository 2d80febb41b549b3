/*
 * Runs editing commands on a small drawing and checks what Undo makes of them. In the table-driven
 * test a case builds and changes the drawing, Undo runs once per expected message, and then the
 * messages, LastCommand, the object lists, the node links, the heap and the Canvas are compared.
 * LastCommand carries the state from one Undo to the next: undoing an add leaves the matching
 * delete there, so the next Undo reverses the step. The tests after the table look at single
 * pixels, at where withdrawn copies are kept, and at a restore that finds no memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/raster.h"
#include "drawing/undo.h"
#include "edit_fixture.h"
#include "screen/screen.h"
#include "shell/commands.h"

namespace plotix::test {
namespace {

struct UndoCase {
  const char* what;
  void (*command)(EditFixture&);      // builds a drawing and changes it
  std::vector<std::string> messages;  // one per Undo
  int16_t lastCommand;                // after the last Undo
  std::string drawing;                // dots | lines | arcs | notes
  bool canvasAsRedrawn = true;        // false where an XOR erase darkened shared pixels
};

// Names the case in test listings (the default prints its bytes).
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.what; }

struct UndoSequence : EditFixture, ::testing::WithParamInterface<UndoCase> {
  // The separators stay when a list is empty, so an empty drawing reads " |  |  | ", with two
  // spaces between neighbouring bars.
  std::string Drawing() const { return Dots() + " | " + Lines() + " | " + Arcs() + " | " + Notes(); }
};

void ThreeLinesDeleteFirst(EditFixture& f) {
  f.PutLine(0, 10, 60, 10);
  f.PutLine(0, 20, 60, 20);
  f.PutLine(0, 30, 60, 30);
  // One row below the line at y 10 and nine above the one at y 20, so the first line is the one
  // deleted.
  f.p.cursor.CursorPos = Pt(30, 11);
  DeleteLine(f.p);
}

void CopyDotsOnly(EditFixture& f) {
  f.PutDot(12, 12);
  f.PutDot(14, 14);
  f.PutLine(0, 40, 60, 40);
  f.PutNote(50, 50, "n");
  f.PutArc(80, 30, 5, 0.0, 3.0);
  // The area runs from 10,10 to 20,20 and the copies go 30 to the right: 12,12 gives 42,12 and
  // 14,14 gives 44,14. The line, note and arc lie outside it, so their lists must come through
  // unchanged.
  f.Select(Pt(10, 10), 10, 10, 30, 0);
  CopyArea(f.p);
}

void CopyUndoCopyAgain(EditFixture& f) {
  f.PutDot(12, 12);
  f.PutLine(12, 14, 14, 14);
  f.Select(Pt(10, 10), 10, 10, 30, 0);
  CopyArea(f.p);
  // Withdraws the first copy, whose objects are then parked. The second copy goes 30 down instead
  // of 30 right, so a later "Recopied" shows which set was kept: 12,42 and not 42,12.
  Undo(f.p);
  f.Select(Pt(10, 10), 10, 10, 0, 30);
  CopyArea(f.p);
}

void MoveStretchingALine(EditFixture& f) {
  f.PutDot(12, 12);
  f.PutDot(50, 50);
  // Only the end at 12,14 is inside the area, so the move by 30,20 gives 42,34-60,14.
  f.PutLine(12, 14, 60, 14);  // stretched
  f.PutLine(12, 16, 18, 16);  // moved whole
  // The curve reaches beyond the area, but the centre 15,15 is inside and the whole arc moves, to
  // 45,35.
  f.PutArc(15, 15, 20, 0.0, 1.0);
  f.PutNote(11, 18, "n");
  f.Select(Pt(10, 10), 10, 10, 30, 20);
  MoveArea(f.p);
}

// Undo after a move leaves ModeMoveArea in place and says "Unmoved" both times, although the
// second one carries the objects forward again. With an empty list the message repeats and
// LastCommand stays as it was.
const UndoCase UndoCases[] = {
    {"nothing to undo at start",
     [](EditFixture&) {},
     {"Sorry, can not undo last command", "Sorry, can not undo last command"},
     0,
     " |  |  | "},
    {"an added dot toggles",
     [](EditFixture& f) {
       f.PutDot(5, 5);
       // LastCommand decides what Undo does, so the case sets it directly instead of going through
       // the add command.
       f.p.LastCommand = ModeAddDot;
     },
     {"Dot Removed", "Dot Added", "Dot Removed"},
     ModeDeleteDot,
     " |  |  | "},
    {"two dots at one place: only the later goes",
     [](EditFixture& f) {
       f.PutDot(5, 5);
       // Both dots light the same pixel. Erasing the later one by XOR darkens it while the first
       // is still listed, hence the false at the end of this case.
       f.PutDot(5, 5);
       f.p.LastCommand = ModeAddDot;
     },
     {"Dot Removed"},
     ModeDeleteDot,
     "5,5 |  |  | ",
     false},
    {"other steps between the add and the undo",
     [](EditFixture& f) {
       f.PutLine(1, 1, 9, 9);
       f.p.LastCommand = ModeAddLine;
       // None of the steps from here to DeleteDot may replace LastCommand. A delete that finds
       // nothing counts as no change, so Undo still takes back the line.
       SelectCommand(f.p, ModeDeleteDot);
       CursorRight(f.p);
       RedrawCommand(f.p);
       DeleteDot(f.p);  // finds nothing
     },
     {"Line Removed"},
     ModeDeleteLine,
     " |  |  | "},
    {"a deleted line comes back at the end",
     ThreeLinesDeleteFirst,
     {"Line Added"},
     ModeAddLine,
     " | 0,20-60,20 0,30-60,30 0,10-60,10 |  | "},
    {"restored, removed, restored",
     ThreeLinesDeleteFirst,
     {"Line Added", "Line Removed", "Line Added"},
     ModeAddLine,
     " | 0,20-60,20 0,30-60,30 0,10-60,10 |  | "},
    {"a deleted arc",
     [](EditFixture& f) {
       f.PutArc(40, 30, 10, 0.5, 2.5);
       // The arc is found by its centre, not by a point on its curve.
       f.p.cursor.CursorPos = Pt(40, 30);
       DeleteArc(f.p);
     },
     {"Arc Added", "Arc Removed"},
     ModeDeleteArc,
     " |  |  | ",
     false},
    {"a deleted note",
     [](EditFixture& f) {
       f.PutNote(10, 10, "a", 3);
       f.PutNote(30, 30, "b");
       f.p.cursor.CursorPos = Pt(10, 10);
       DeleteNote(f.p);
     },
     {"Note Added"},
     ModeAddNote,
     " |  |  | 30,30'b' 10,10'a'"},
    {"an added note",
     [](EditFixture& f) {
       f.PutNote(10, 10, "a");
       f.p.LastCommand = ModeAddNote;
     },
     {"Note Removed", "Note Added"},
     ModeAddNote,
     " |  |  | 10,10'a'"},
    {"a copy of dots only", CopyDotsOnly, {"Uncopied"}, CopyUndone, "12,12 14,14 | 0,40-60,40 | 80,30r5 | 50,50'n'"},
    {"a copy withdrawn and brought back",
     CopyDotsOnly,
     {"Uncopied", "Recopied"},
     ModeCopyArea,
     "12,12 14,14 42,12 44,14 | 0,40-60,40 | 80,30r5 | 50,50'n'"},
    {"a second uncopy releases the first one's copies",
     CopyUndoCopyAgain,
     {"Uncopied", "Recopied"},
     ModeCopyArea,
     "12,12 12,42 | 12,14-14,14 12,44-14,44 |  | "},
    {"a move taken back",
     MoveStretchingALine,
     {"Unmoved"},
     ModeMoveArea,
     "12,12 50,50 | 12,14-60,14 12,16-18,16 | 15,15r20 | 11,18'n'"},
    {"a move taken back twice",
     MoveStretchingALine,
     {"Unmoved", "Unmoved"},
     ModeMoveArea,
     "42,32 50,50 | 42,34-60,14 42,36-48,36 | 45,35r20 | 41,38'n'"},
    {"after a confirmed erase",
     [](EditFixture& f) {
       f.PutDot(5, 5);
       f.p.LastCommand = ModeAddDot;
       // The answers must be scripted before EraseCommand runs, since it asks for confirmation.
       // Afterwards LastCommand is 0, as at the start, and the dot can't be brought back.
       f.tp.Script("key y\nkey Enter\n");
       EraseCommand(f.p);
     },
     {"Sorry, can not undo last command"},
     0,
     " |  |  | "},
    {"no dots",
     [](EditFixture& f) { f.p.LastCommand = ModeAddDot; },
     {"No Dots to undo", "No Dots to undo"},
     ModeAddDot,
     " |  |  | "},
    {"no lines",
     [](EditFixture& f) { f.p.LastCommand = ModeAddLine; },
     {"No Lines to undo", "No Lines to undo"},
     ModeAddLine,
     " |  |  | "},
    {"no arcs",
     [](EditFixture& f) { f.p.LastCommand = ModeAddArc; },
     {"No Arcs to undo", "No Arcs to undo"},
     ModeAddArc,
     " |  |  | "},
    {"no notes",
     [](EditFixture& f) { f.p.LastCommand = ModeAddNote; },
     {"No Notes to undo", "No Notes to undo"},
     ModeAddNote,
     " |  |  | "},
};

TEST_P(UndoSequence, MessagesListsAndLastCommand) {
  const UndoCase& c = GetParam();
  c.command(*this);
  // Read after the command, which may itself have selected another mode.
  int16_t mode = p.DrawMode;
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < c.messages.size(); ++i) {
    Undo(p);
    shown.push_back(p.texts.MessageText);
  }
  EXPECT_EQ(shown, c.messages);
  EXPECT_EQ(p.LastCommand, c.lastCommand);
  EXPECT_EQ(Drawing(), c.drawing);
  EXPECT_EQ(p.DrawMode, mode) << "Undo keeps the mode";
  ExpectAllLinked();
  ExpectHeapMatchesNodes();
  // Taken before RedrawAll draws over the Canvas, so that the picture left by the single erases
  // and draws can be compared with one made afresh from the lists.
  auto canvas = Canvas();
  RedrawAll(p);
  if (c.canvasAsRedrawn) {
    EXPECT_EQ(Canvas(), canvas) << "the Canvas shows the lists";
  }
}

INSTANTIATE_TEST_SUITE_P(Undo, UndoSequence, ::testing::ValuesIn(UndoCases));

using UndoCanvas = EditFixture;

TEST_F(UndoCanvas, RemovedAndRestoredObjectsAreErasedAndDrawn) {
  PutDot(5, 5);
  PutLine(20, 20, 40, 20);
  p.LastCommand = ModeAddLine;
  Undo(p);
  EXPECT_FALSE(Lit(30, 20));
  // The removed line's end points are kept in UndoObject, from which the second Undo can draw it
  // again.
  EXPECT_EQ(p.UndoObject.Line.P1, Pt(20, 20));
  EXPECT_EQ(p.UndoObject.Line.P2, Pt(40, 20));
  Undo(p);
  EXPECT_TRUE(Lit(30, 20));
  EXPECT_TRUE(Lit(5, 5));
}

TEST_F(UndoCanvas, UncopyParksTheCopiesBehindTheAnchors) {
  PutDot(12, 12);
  Select(Pt(10, 10), 10, 10, 30, 0);
  CopyArea(p);
  // The first copied node, fetched before Undo changes the marks.
  DotNode* firstCopy = p.store.DotCopyMark;
  EXPECT_TRUE(Lit(42, 12));
  Undo(p);
  EXPECT_FALSE(Lit(42, 12));
  EXPECT_EQ(firstCopy->Next, nullptr) << "the first copy's node is the sentinel now";
  // UncopiedDots is an anchor node: parked copies start at its Next, and a null Next means that
  // none are parked, as after the second Undo.
  ASSERT_NE(p.store.UncopiedDots->Next, nullptr);
  EXPECT_EQ(p.store.UncopiedDots->Next->Prev, p.store.UncopiedDots);
  Undo(p);
  EXPECT_EQ(p.store.UncopiedDots->Next, nullptr);
  EXPECT_TRUE(Lit(42, 12));
}

}  // namespace
}  // namespace plotix::test

namespace plotix::test {
namespace {

TEST_F(FullHeap, RestoreRefusedByTheHeapChangesNothingAndCanBeRetried) {
  PutDot(5, 5);
  PutDot(9, 9);
  p.cursor.CursorPos = Pt(5, 5);
  DeleteDot(p);
  // Fills the heap only after the delete, so that memory the delete gave back is taken as well and
  // the restore has none for its node.
  Fill();
  auto canvas = Canvas();
  Undo(p);
  EXPECT_EQ(p.texts.MessageText, "Memory FULL !!");
  EXPECT_EQ(Dots(), "9,9");
  // LastCommand must still name the delete, otherwise the retry after Empty would not restore the
  // dot.
  EXPECT_EQ(p.LastCommand, ModeDeleteDot);
  EXPECT_EQ(Canvas(), canvas);
  Empty();
  Undo(p);
  EXPECT_EQ(p.texts.MessageText, "Dot Added");
  EXPECT_EQ(Dots(), "9,9 5,5");
  ExpectHeapMatchesNodes();
}

}  // namespace
}  // namespace plotix::test
