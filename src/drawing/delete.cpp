// Picking the object nearest to the cursor and deleting it.
#include <cstdlib>

#include "screen/cursor.h"
#include "canvas/raster.h"
#include "drawing/delete.h"
#include "state/store.h"
#include "screen/screen.h"

namespace plotix {

namespace {

constexpr int NoDistance = 9999;
constexpr int PickReach = 6;  // found when the distance is below this

// Dots, arcs and notes are picked by one reference point and the Manhattan
// distance; `ref` gives that point of a node. By one reference point, never
// by what is drawn (docs/FIDELITY.md, "picking").
template <typename Node, typename RefFn>
Node* FindNearestByPoint(Node* first, CalcPoint c, RefFn ref) {
  Node* best = first;
  int bestDistance = NoDistance;
  for (Node* n = first; n && n->Next; n = n->Next) {
    CalcPoint r = ref(*n);
    int d = std::abs(c.x - r.x) + std::abs(c.y - r.y);
    if (d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  return bestDistance < PickReach ? best : nullptr;
}

// Take a node out of its list and release it. A successor always exists
// (at least the sentinel).
template <typename Node>
void UnlinkNode(Program& p, Node*& first, Node* n) {
  n->Next->Prev = n->Prev;
  if (n->Prev) n->Prev->Next = n->Next;
  else first = n->Next;
  FreeNode(p, n);
}

// Dots, lines and arcs: the nearest object is recorded for Undo, its
// reference point shown, its pixels inverted with the cursor hidden, and
// its node released.
template <typename Node, typename Data, typename RefFn, typename EraseFn>
void DeleteNearestDrawn(Program& p, Node*& first, Node* (*find)(Node*, CalcPoint), int16_t mode, const char* notFound,
                        Data& undo, RefFn ref, EraseFn erase) {
  Node* n = find(first, p.cursor.CursorPos);
  if (!n) return SetMessage(p, notFound);
  p.LastCommand = mode;
  undo = n->Data;
  ToggleCursor(p);
  p.cursor.CursorPos = ref(undo);
  ShowCursorPos(p);
  // Shared pixels go dark too (docs/FIDELITY.md, "exclusive-or erase").
  erase(undo);
  UnlinkNode(p, first, n);
  ToggleCursor(p);
}

}  // namespace

DotNode* FindNearestDot(DotNode* first, CalcPoint c) {
  return FindNearestByPoint(first, c, [](const DotNode& n) { return n.Data.Pos; });
}

ArcNode* FindNearestArc(ArcNode* first, CalcPoint c) {
  return FindNearestByPoint(first, c, [](const ArcNode& n) { return n.Data.Centre; });
}

NoteNode* FindNearestNote(NoteNode* first, CalcPoint c) {
  return FindNearestByPoint(first, c, [](const NoteNode& n) { return n.Data.Pos; });
}

// Steep lines are hit only in a narrow band (docs/FIDELITY.md, "picking").
double LineDistance(CalcPoint p1, CalcPoint p2, CalcPoint c) {
  if (p1.x == p2.x) {
    if ((c.y < p1.y && c.y < p2.y) || (c.y > p1.y && c.y > p2.y)) return NoDistance;
    return std::abs(p1.x - c.x);
  }
  if ((c.x < p1.x && c.x < p2.x) || (c.x > p1.x && c.x > p2.x)) return NoDistance;
  double m = static_cast<double>(p2.y - p1.y) / static_cast<double>(p2.x - p1.x);
  double d = (c.x - p1.x) * m + p1.y - c.y;
  return d < 0 ? -d : d;
}

LineNode* FindNearestLine(LineNode* first, CalcPoint c) {
  LineNode* best = first;
  double bestDistance = NoDistance;
  for (LineNode* n = first; n && n->Next; n = n->Next) {
    double d = LineDistance(n->Data.P1, n->Data.P2, c);
    if (d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  return bestDistance < PickReach ? best : nullptr;
}

void DeleteDot(Program& p) {
  DeleteNearestDrawn(
      p, p.store.DotList, FindNearestDot, ModeDeleteDot, "Dot Not Found", p.UndoObject.Dot,
      [](const DotData& d) { return d.Pos; }, [&](const DotData& d) { XorPixel(p, d.Pos); });
}

void DeleteLine(Program& p) {
  DeleteNearestDrawn(
      p, p.store.LineList, FindNearestLine, ModeDeleteLine, "Line Not Found", p.UndoObject.Line,
      [](const LineData& l) { return l.P1; }, [&](const LineData& l) { DrawLine(p, l, true); });
}

void DeleteArc(Program& p) {
  DeleteNearestDrawn(
      p, p.store.ArcList, FindNearestArc, ModeDeleteArc, "Arc Not Found", p.UndoObject.Arc,
      [](const ArcData& a) { return a.Centre; }, [&](const ArcData& a) { DrawArc(p, a, true); });
}

void DeleteNote(Program& p) {
  NoteNode* n = FindNearestNote(p.store.NoteList, p.cursor.CursorPos);
  if (!n) return SetMessage(p, "Note Not Found");
  p.LastCommand = ModeDeleteNote;
  p.UndoObject.Note = n->Data;
  UnlinkNode(p, p.store.NoteList, n);
  RedrawAll(p);
  SetMessage(p, "Note Deleted");
}

}  // namespace plotix
