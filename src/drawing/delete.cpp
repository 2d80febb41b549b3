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
// distance; `ref` gives that point of a node.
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
  if (n->Prev)
    n->Prev->Next = n->Next;
  else
    first = n->Next;
  FreeNode(p, n);
}

// Dots, lines and arcs: show the deleted object's reference point on the
// message line and invert its pixels, with the cursor hidden.
template <typename EraseFn>
void EraseWithCursorHidden(Program& p, CalcPoint ref, EraseFn erase) {
  ToggleCursor(p);
  p.cursor.CursorPos = ref;
  ShowCursorPos(p);
  erase();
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
  DotNode* n = FindNearestDot(p.store.DotList, p.cursor.CursorPos);
  if (!n) return SetMessage(p, "Dot Not Found");
  p.LastCommand = ModeDeleteDot;
  const DotData& u = p.UndoObject.Dot = n->Data;
  EraseWithCursorHidden(p, u.Pos, [&] { XorPixel(p, u.Pos); });
  UnlinkNode(p, p.store.DotList, n);
  ToggleCursor(p);
}

void DeleteLine(Program& p) {
  LineNode* n = FindNearestLine(p.store.LineList, p.cursor.CursorPos);
  if (!n) return SetMessage(p, "Line Not Found");
  p.LastCommand = ModeDeleteLine;
  const LineData& u = p.UndoObject.Line = n->Data;
  EraseWithCursorHidden(p, u.P1, [&] { DrawLine(p, u, true); });
  UnlinkNode(p, p.store.LineList, n);
  ToggleCursor(p);
}

void DeleteArc(Program& p) {
  ArcNode* n = FindNearestArc(p.store.ArcList, p.cursor.CursorPos);
  if (!n) return SetMessage(p, "Arc Not Found");
  p.LastCommand = ModeDeleteArc;
  const ArcData& u = p.UndoObject.Arc = n->Data;
  EraseWithCursorHidden(p, u.Centre, [&] { DrawArc(p, u, true); });
  UnlinkNode(p, p.store.ArcList, n);
  ToggleCursor(p);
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
