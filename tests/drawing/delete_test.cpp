#include <gtest/gtest.h>

#include <vector>

#include "drawing/edit.h"

namespace plotix {
namespace {

// A hand-built list: the nodes in order, then a sentinel.
template <typename Node>
struct Chain {
  std::vector<Node> nodes;
  explicit Chain(std::vector<Node> objects) : nodes(std::move(objects)) {
    nodes.emplace_back();
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
      nodes[i].Next = &nodes[i + 1];
      nodes[i + 1].Prev = &nodes[i];
    }
  }
  int IndexOf(const Node* n) const { return n ? static_cast<int>(n - nodes.data()) : -1; }
};

DotNode Dot(int x, int y) {
  DotNode n;
  n.Pos = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  return n;
}

LineNode Line(int x1, int y1, int x2, int y2) {
  LineNode n;
  n.P1 = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  n.P2 = {static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
  return n;
}

struct DotPick {
  const char* what;
  std::vector<DotNode> dots;
  CalcPoint cursor;
  int expected;  // index of the picked dot, -1 for none
};

TEST(PickDot, NearestWithinReach) {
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
  list.nodes.back().Pos = {10, 10};  // stale data in the sentinel
  EXPECT_EQ(FindNearestDot(&list.nodes[0], {10, 10}), nullptr);
}

TEST(PickArc, ByCentreOnly) {
  ArcNode arc;
  arc.Centre = {50, 30};
  arc.Radius = 20;
  arc.StartAngle = 0;
  arc.EndAngle = 6.3;
  Chain<ArcNode> list({arc});
  EXPECT_EQ(FindNearestArc(&list.nodes[0], {52, 33}), &list.nodes[0]);
  EXPECT_EQ(FindNearestArc(&list.nodes[0], {70, 30}), nullptr) << "on the curve, far from the centre";
}

TEST(PickNote, ByPosOnly) {
  NoteNode note;
  note.Pos = {20, 20};
  note.Size = 3;
  note.Text = "A LONG NOTE";
  Chain<NoteNode> list({note});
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
    EXPECT_EQ(list.IndexOf(FindNearestLine(&list.nodes[0], c.cursor)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace plotix
