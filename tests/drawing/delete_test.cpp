/*
 * Tests picking the object nearest to the cursor and deleting it. The pick tests run the search
 * functions on small hand-linked lists and compare the index of the node found. The command tests
 * use a headless program instead: they append objects, set the cursor position, call a delete
 * command and check the list, the undo record, the message and the pixels. A delete relies on the
 * same pick rules, so the cursor is placed within reach of its target, or far from everything to
 * test a miss.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drawing/delete.h"
#include "edit_fixture.h"

namespace plotix {
namespace {

// A hand-built list: the nodes in order, then a sentinel.
template <typename Node>
struct Chain {
  // The links point into this vector's storage, so it must not grow after construction, and a
  // copied Chain would still link to the nodes of its source.
  std::vector<Node> nodes;
  explicit Chain(std::vector<Node> objects) : nodes(std::move(objects)) {
    nodes.emplace_back();
    // Link after the sentinel has been added, because adding it may move the nodes. With no
    // objects the loop does nothing and the sentinel is the whole list.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
      nodes[i].Next = &nodes[i + 1];
      nodes[i + 1].Prev = &nodes[i];
    }
  }
  // The index is the offset from the first node. A null result becomes -1, the value the tables
  // use for no pick.
  int IndexOf(const Node* n) const { return n ? static_cast<int>(n - nodes.data()) : -1; }
};

DotNode Dot(int x, int y) {
  DotNode n;
  n.Data.Pos = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  return n;
}

LineNode Line(int x1, int y1, int x2, int y2) {
  LineNode n;
  n.Data.P1 = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  n.Data.P2 = {static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
  return n;
}

struct DotPick {
  const char* what;
  std::vector<DotNode> dots;
  CalcPoint cursor;
  int expected;  // index of the picked dot, -1 for none
};

TEST(PickDot, NearestWithinReach) {
  // Distance is the column difference plus the row difference: (13,12) is 3+2=5 from (10,10) and
  // within reach, (13,13) is 3+3=6 and not. A later dot must be strictly nearer to replace an
  // earlier one.
  const DotPick cases[] = {
      {"distance 5 is found", {Dot(10, 10)}, {13, 12}, 0},
      {"distance 6 is not", {Dot(10, 10)}, {13, 13}, -1},
      {"on the dot", {Dot(10, 10)}, {10, 10}, 0},
      {"equal distance keeps the earlier", {Dot(10, 10), Dot(12, 10)}, {11, 10}, 0},
      {"a nearer later dot wins", {Dot(10, 10), Dot(11, 10)}, {11, 10}, 1},
      {"the same position twice: the first", {Dot(40, 40), Dot(40, 40)}, {41, 40}, 0},
      {"empty list", {}, {0, 0}, -1},
  };
  for (const auto& c : cases) {
    Chain<DotNode> list(c.dots);
    EXPECT_EQ(list.IndexOf(FindNearestDot(&list.nodes[0], c.cursor)), c.expected) << c.what;
  }
}

TEST(PickDot, SentinelDataIsNeverPicked) {
  Chain<DotNode> list({Dot(100, 50)});
  list.nodes.back().Data.Pos = {10, 10};  // stale data in the sentinel
  // The sentinel lies exactly under the cursor, so the search must stop at the node without a Next
  // before it measures that node.
  EXPECT_EQ(FindNearestDot(&list.nodes[0], {10, 10}), nullptr);
}

TEST(PickArc, ByCentreOnly) {
  ArcNode arc;
  arc.Data.Centre = {50, 30};
  arc.Data.Radius = 20;
  arc.Data.StartAngle = 0;
  arc.Data.EndAngle = 6.3;
  Chain<ArcNode> list({arc});
  // 2 columns plus 3 rows make 5, just within reach of the centre. The point below is on the
  // circle but 20 from the centre.
  EXPECT_EQ(FindNearestArc(&list.nodes[0], {52, 33}), &list.nodes[0]);
  EXPECT_EQ(FindNearestArc(&list.nodes[0], {70, 30}), nullptr) << "on the curve, far from the centre";
}

TEST(PickNote, ByPosOnly) {
  NoteNode note;
  note.Data.Pos = {20, 20};
  note.Data.Size = 3;
  note.Data.Text = "A LONG NOTE";
  Chain<NoteNode> list({note});
  // 4 columns plus 1 row make 5. The point below is 20+2=22 away from Pos, although the text is
  // drawn across it.
  EXPECT_EQ(FindNearestNote(&list.nodes[0], {24, 21}), &list.nodes[0]);
  EXPECT_EQ(FindNearestNote(&list.nodes[0], {40, 22}), nullptr) << "inside the text, far from Pos";
}

struct LinePick {
  const char* what;
  std::vector<LineNode> lines;
  CalcPoint cursor;
  int expected;
};

TEST(PickLine, VerticalDistanceWithinTheLinesExtent) {
  // Distance is taken along the cursor's column, which must lie within the line's columns. The
  // steep line is at row 0 in column 10 and at row 50 in column 11, so a cursor at row 3 is 3 away
  // in one and 47 in the other. A vertical line is measured sideways instead and needs the cursor
  // within its rows; a single point follows that same rule.
  const LinePick cases[] = {
      {"horizontal, 5 below its end", {Line(20, 30, 40, 30)}, {40, 35}, 0},
      {"horizontal, 6 below", {Line(20, 30, 40, 30)}, {30, 36}, -1},
      {"horizontal, beyond its columns", {Line(20, 30, 40, 30)}, {41, 30}, -1},
      {"horizontal, drawn right to left", {Line(40, 30, 20, 30)}, {20, 26}, 0},
      {"vertical, 5 beside", {Line(50, 10, 50, 20)}, {55, 15}, 0},
      {"vertical, 6 beside", {Line(50, 10, 50, 20)}, {56, 15}, -1},
      {"vertical, beyond its rows", {Line(50, 10, 50, 20)}, {50, 21}, -1},
      {"vertical, drawn upwards", {Line(50, 20, 50, 10)}, {47, 10}, 0},
      {"steep, on its first column", {Line(10, 0, 11, 50)}, {10, 3}, 0},
      {"steep, vertical distance 47", {Line(10, 0, 11, 50)}, {11, 3}, -1},
      {"diagonal, vertical not perpendicular", {Line(0, 0, 40, 40)}, {30, 25}, 0},
      {"single point, same row", {Line(5, 5, 5, 5)}, {10, 5}, 0},
      {"single point, 6 columns off", {Line(5, 5, 5, 5)}, {11, 5}, -1},
      {"single point, one row off", {Line(5, 5, 5, 5)}, {5, 6}, -1},
      {"equal distance keeps the earlier", {Line(0, 10, 60, 10), Line(0, 14, 60, 14)}, {30, 12}, 0},
      {"a nearer later line wins", {Line(0, 10, 60, 10), Line(0, 13, 60, 13)}, {30, 12}, 1},
      {"empty list", {}, {5, 5}, -1},
  };
  for (const auto& c : cases) {
    Chain<LineNode> list(c.lines);
    // For an empty list nodes[0] is the sentinel, so the search still gets a valid node to start
    // from.
    EXPECT_EQ(list.IndexOf(FindNearestLine(&list.nodes[0], c.cursor)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace plotix

namespace plotix::test {
namespace {

using DeleteCommand = EditFixture;

TEST_F(DeleteCommand, DeletingTheFirstDotMakesTheNextOneFirst) {
  PutDot(10, 10);
  DotNode* second = PutDot(20, 20);
  PutDot(30, 30);
  p.cursor.CursorPos = Pt(11, 11);
  DeleteDot(p);
  EXPECT_EQ(Dots(), "20,20 30,30");
  // The list start moves on to the existing second node; the remaining nodes are not copied or
  // rebuilt.
  EXPECT_EQ(p.store.DotList, second);
  EXPECT_EQ(p.LastCommand, ModeDeleteDot);
  // The undo record holds the dot's data by value, so it outlasts the deleted node.
  EXPECT_EQ(p.UndoObject.Dot.Pos, Pt(10, 10));
  EXPECT_EQ(p.texts.MessageText, "10, 10");
  EXPECT_FALSE(Lit(10, 10));
  EXPECT_TRUE(Lit(20, 20));
  ExpectAllLinked();
  // The deleted node is no longer reachable, so this holds only if its bytes were released too.
  ExpectHeapMatchesNodes();
}

TEST_F(DeleteCommand, DeletingTheLastObjectLinksItsPredecessorToTheSentinel) {
  PutLine(0, 5, 60, 5);
  PutLine(0, 30, 60, 30);
  // Two rows from the line at row 30 and 27 from the one at row 5, so the second line is picked.
  p.cursor.CursorPos = Pt(20, 32);
  DeleteLine(p);
  EXPECT_EQ(Lines(), "0,5-60,5");
  EXPECT_EQ(p.UndoObject.Line.P1, Pt(0, 30));
  EXPECT_EQ(p.UndoObject.Line.P2, Pt(60, 30));
  EXPECT_EQ(p.texts.MessageText, "0, 30");
  EXPECT_FALSE(Lit(30, 30));
  EXPECT_TRUE(Lit(30, 5));
  // Also checks that the sentinel's Prev now leads to the first line.
  ExpectAllLinked();
  ExpectHeapMatchesNodes();
}

TEST_F(DeleteCommand, XorEraseLeavesAGapInAnObjectSharingThePixel) {
  PutLine(0, 20, 40, 20);
  PutDot(20, 20);
  p.cursor.CursorPos = Pt(20, 20);
  DeleteDot(p);
  // The line and the dot share this pixel, and inverting it to erase the dot turns it off for the
  // line as well. The gap stays until everything is redrawn from the lists.
  EXPECT_FALSE(Lit(20, 20));
  EXPECT_TRUE(Lit(19, 20));
  RedrawAll(p);
  EXPECT_TRUE(Lit(20, 20));
}

TEST_F(DeleteCommand, ArcAndNoteRecordOnlyTheirOwnFields) {
  PutArc(60, 30, 10, 0.0, 3.0);
  PutNote(10, 50, "hello", 2);
  p.cursor.CursorPos = Pt(60, 31);
  DeleteArc(p);
  EXPECT_EQ(Arcs(), "");
  EXPECT_EQ(p.LastCommand, ModeDeleteArc);
  EXPECT_EQ(p.texts.MessageText, "60, 30");
  EXPECT_EQ(p.UndoObject.Arc.Radius, 10);
  EXPECT_EQ(p.UndoObject.Arc.StartAngle, 0.0);
  EXPECT_EQ(p.UndoObject.Arc.EndAngle, 3.0);

  p.cursor.CursorPos = Pt(12, 52);
  DeleteNote(p);
  EXPECT_EQ(Notes(), "");
  EXPECT_EQ(p.LastCommand, ModeDeleteNote);
  EXPECT_EQ(p.texts.MessageText, "Note Deleted");
  EXPECT_EQ(p.UndoObject.Note.Pos, Pt(10, 50));
  EXPECT_EQ(p.UndoObject.Note.Text, "hello");
  EXPECT_EQ(p.UndoObject.Note.Size, 2);
  // Each kind has its own undo record, so deleting a note leaves the arc deleted before it intact.
  EXPECT_EQ(p.UndoObject.Arc.Radius, 10) << "the arc's record stays";
  ExpectHeapMatchesNodes();
}

TEST_F(DeleteCommand, NothingNearChangesNothing) {
  struct Case {
    void (*command)(Program&);
    const char* message;
  };
  const Case cases[] = {{DeleteDot, "Dot Not Found"},
                        {DeleteLine, "Line Not Found"},
                        {DeleteArc, "Arc Not Found"},
                        {DeleteNote, "Note Not Found"}};
  // One object of each kind, none within reach of (10,10), so the searches fail on filled lists
  // and not on empty ones.
  PutDot(100, 10);
  PutLine(100, 20, 120, 20);
  PutArc(100, 40, 5, 0.0, 1.0);
  PutNote(100, 50, "x");
  p.cursor.CursorPos = Pt(10, 10);
  // Values planted to show that a miss changes neither the last command nor the undo record.
  p.LastCommand = ModeAddLine;
  p.UndoObject.Line.P1 = Pt(1, 2);
  for (const auto& c : cases) {
    c.command(p);
    EXPECT_EQ(p.texts.MessageText, c.message);
  }
  // Checked once after the four misses, since a change made by one of them would still be visible
  // here.
  EXPECT_EQ(p.LastCommand, ModeAddLine);
  EXPECT_EQ(p.UndoObject.Line.P1, Pt(1, 2));
  EXPECT_EQ(Dots() + "|" + Lines() + "|" + Arcs() + "|" + Notes(), "100,10|100,20-120,20|100,40r5|100,50'x'");
}

}  // namespace
}  // namespace plotix::test
