// Copy and move of a rectangular area: the interactive selection, the copy
// appended behind each kind's copy mark, and the move that remembers the old
// positions for Unmove.
#include <utility>

#include "screen/cursor.h"
#include "canvas/raster.h"
#include "drawing/append.h"
#include "drawing/area.h"
#include "device/pc_keys.h"
#include "state/store.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace plotix {

namespace {

CalcPoint Add(CalcPoint a, CalcPoint b) { return {Wrap16(a.x + b.x), Wrap16(a.y + b.y)}; }
CalcPoint Sub(CalcPoint a, CalcPoint b) { return {Wrap16(a.x - b.x), Wrap16(a.y - b.y)}; }

bool InCanvasAt(Program& p, CalcPoint c) {
  p.cursor.CursorPos = c;
  return InCanvas(p);
}

struct SelectState {
  CalcPoint A, B, L, W;
  bool Ok = true;
  bool Second = false;
  bool Done = false;
};

// Enter or a left click: the first confirmation fixes the source rectangle
// and starts the destination phase on top of it; the second ends.
void Confirm(Program& p, SelectState& s) {
  s.Ok = InCanvas(p);
  s.Done = s.Second || !s.Ok;
  if (!s.Done) {
    XorRect(p, s.A, s.B);
    s.Second = true;
    p.cursor.CursorPos = s.A;
  }
}

void ReadSelectKey(Program& p, SelectState& s) {
  if (!KeyPressed(p)) return;
  int key = ReadKey(p);
  if (key == KeyEnter) {
    Confirm(p, s);
  } else if (key == KeyExtended) {
    MoveByArrow(p.cursor.CursorPos, ReadKey(p));
  }
}

void ReadSelectMouse(Program& p, SelectState& s) {
  int16_t dx = 0, dy = 0;
  MouseMotionCounts(p, dx, dy);
  p.cursor.CursorPos = Add(p.cursor.CursorPos, {dx, dy});
  if (MouseButtonPresses(p, 0) > 0) Confirm(p, s);
  if (MouseButtonPresses(p, 1) > 0) {
    s.Done = true;
    s.Ok = false;
  }
}

template <typename Node>
Node* MarkCopy(Node* first, Node*& mark) {
  mark = FindSentinel(first);
  return mark;
}

// Append the copy just written into the write target: with room, a fresh
// sentinel goes behind it; without, the data stays in the sentinel and the
// next copy overwrites it.
template <typename Node>
void CommitCopy(Program& p, Node*& target) {
  if (!MemoryOk(p)) return;
  if (!LinkFreshSentinel(p, target)) return SetMessage(p, "Memory FULL !!");
  target = target->Next;
}

// Each kind's objects with a reference point inside the source rectangle
// are copied, moved by the offset, into the write target; `inside` picks
// the objects, `move` shifts the copy.
template <typename Node, typename InsideFn, typename MoveFn>
void CopyKind(Program& p, Node* first, Node*& mark, InsideFn inside, MoveFn move) {
  Node* target = MarkCopy(first, mark);
  for (Node* n = first; n != mark; n = n->Next) {
    if (!inside(n->Data)) continue;
    target->Data = n->Data;
    move(target->Data);
    CommitCopy(p, target);
  }
}

void CopyObjects(Program& p, const AreaSelection& s) {
  Store& st = p.store;
  auto in = [&](CalcPoint c) { return InsideRect(c, s.A, s.B); };
  auto shift = [&](CalcPoint& c) { c = Add(c, s.Offset); };
  CopyKind(
      p, st.LineList, st.LineCopyMark, [&](const LineData& l) { return in(l.P1) || in(l.P2); },
      [&](LineData& l) {
        shift(l.P1);
        shift(l.P2);
        ClampLine(l);
      });
  CopyKind(
      p, st.DotList, st.DotCopyMark, [&](const DotData& d) { return in(d.Pos); }, [&](DotData& d) { shift(d.Pos); });
  CopyKind(
      p, st.NoteList, st.NoteCopyMark, [&](const NoteData& n) { return in(n.Pos); },
      [&](NoteData& n) { shift(n.Pos); });
  CopyKind(
      p, st.ArcList, st.ArcCopyMark, [&](const ArcData& a) { return in(a.Centre); },
      [&](ArcData& a) { shift(a.Centre); });
}

// Dots, notes and arcs move by one point; `pos` and `old` pick its fields.
template <typename Node, typename PosFn, typename OldFn>
void MovePoints(Node* first, const AreaSelection& s, PosFn pos, OldFn old) {
  for (Node* n = first; n && n->Next; n = n->Next) {
    n->Moved = InsideRect(pos(*n), s.A, s.B);
    if (!n->Moved) continue;
    old(*n) = pos(*n);
    pos(*n) = Add(pos(*n), s.Offset);
  }
}

void MoveLines(LineNode* first, const AreaSelection& s) {
  for (LineNode* n = first; n && n->Next; n = n->Next) {
    n->Moved = false;
    LineData& l = n->Data;
    bool in1 = InsideRect(l.P1, s.A, s.B);
    bool in2 = InsideRect(l.P2, s.A, s.B);
    if (in1 || in2) {
      n->Moved = true;
      n->OldP1 = l.P1;
      n->OldP2 = l.P2;
    }
    if (in1) l.P1 = Add(l.P1, s.Offset);
    if (in2) l.P2 = Add(l.P2, s.Offset);
  }
}

}  // namespace

bool InsideRect(CalcPoint pt, CalcPoint a, CalcPoint b) { return a.x < pt.x && pt.x < b.x && a.y < pt.y && pt.y < b.y; }

void ClampLine(LineData& line) {
  // Column 131, one beyond the display, and row 63, below the cursor's
  // reach (docs/FIDELITY.md, "row 63").
  auto clamp = [](CalcPoint& c) {
    if (c.x < 0) c.x = 0;
    if (c.x > LastColumn + 1) c.x = LastColumn + 1;
    if (c.y < 0) c.y = 0;
    if (c.y > LastRow) c.y = LastRow;
  };
  clamp(line.P1);
  clamp(line.P2);
}

AreaSelection SelectArea(Program& p) {
  ToggleCursor(p);
  SelectState s;
  s.A = s.L = s.B = p.cursor.CursorPos;
  ShowCursorPos(p);
  CalcPoint offset;
  while (!s.Done) {
    if (s.Second) s.L = p.cursor.CursorPos;
    else s.B = p.cursor.CursorPos;
    offset = Sub(s.L, s.A);
    s.W = Add(s.B, offset);
    if (s.Second) RubberRect(p, s.L, s.W);
    else RubberRect(p, s.A, s.B);
    ReadSelectKey(p, s);
    if (p.flags.MousePresent) ReadSelectMouse(p, s);
  }
  if (s.A.x > s.B.x) std::swap(s.A.x, s.B.x);
  if (s.A.y > s.B.y) std::swap(s.A.y, s.B.y);
  bool lInside = InCanvasAt(p, s.L);
  bool wInside = InCanvasAt(p, s.W);
  s.Ok = s.Ok && lInside && wInside;
  if (s.Second && !s.Ok) XorRect(p, s.A, s.B);
  ToggleCursor(p);
  return {s.A, s.B, offset, s.Ok};
}

void CopyArea(Program& p) {
  AreaSelection s = SelectArea(p);
  if (!s.Ok) return SetMessage(p, "");
  SetMessage(p, "Copying area");
  p.LastCommand = ModeCopyArea;
  CopyObjects(p, s);
  RedrawAll(p);
  if (MemoryOk(p)) SetMessage(p, "Copy Complete");
}

void MoveArea(Program& p) {
  AreaSelection s = SelectArea(p);
  if (!s.Ok) return SetMessage(p, "");
  SetMessage(p, "Moving area");
  p.LastCommand = ModeMoveArea;
  MoveLines(p.store.LineList, s);
  MovePoints(
      p.store.DotList, s, [](DotNode& n) -> CalcPoint& { return n.Data.Pos; },
      [](DotNode& n) -> CalcPoint& { return n.OldPos; });
  MovePoints(
      p.store.NoteList, s, [](NoteNode& n) -> CalcPoint& { return n.Data.Pos; },
      [](NoteNode& n) -> CalcPoint& { return n.OldPos; });
  MovePoints(
      p.store.ArcList, s, [](ArcNode& n) -> CalcPoint& { return n.Data.Centre; },
      [](ArcNode& n) -> CalcPoint& { return n.OldCentre; });
  RedrawAll(p);
  SetMessage(p, "Move Complete");
}

}  // namespace plotix
