// The one-level undo: each action takes back the last change and leaves in
// LastCommand the action that takes back the undo itself.
#include <utility>

#include "canvas/raster.h"
#include "drawing/edit.h"
#include "state/store.h"
#include "screen/screen.h"

namespace plotix {

namespace {

// Undo of an add: the last object's node becomes the sentinel and the old
// sentinel is released. `save` copies the object into UndoObject, `erase`
// takes it off the Canvas. False when the list holds no object.
template <typename Node, typename SaveFn, typename EraseFn>
bool RemoveLast(Program& p, Node* first, int16_t undone, SaveFn save, EraseFn erase) {
  if (!first || !first->Next) return false;
  Node* sentinel = FindSentinel(first);
  Node* last = sentinel->Prev;
  p.LastCommand = undone;
  save(*last);
  erase();
  FreeNode(p, sentinel);
  last->Next = nullptr;
  return true;
}

// Undo of a delete: the object goes into the sentinel, which a fresh node
// follows, so it comes back at the end of its list. The node is booked
// first, so that a refusal leaves lists, Canvas and LastCommand as they
// were and the restore can be tried again.
template <typename Node, typename LoadFn, typename DrawFn>
bool Restore(Program& p, Node* first, int16_t restored, LoadFn load, DrawFn draw) {
  Node* sentinel = FindSentinel(first);
  if (!LinkFreshSentinel(p, sentinel)) {
    SetMessage(p, "Memory FULL !!");
    return false;
  }
  p.LastCommand = restored;
  load(*sentinel);
  draw();
  return true;
}

// Release a chain parked behind an anchor, from its end back towards the
// anchor, the way ClearDrawing empties a list.
template <typename Node>
void ReleaseParked(Program& p, Node* anchor) {
  if (!anchor) return;
  Node* cur = anchor;
  while (cur->Next) cur = cur->Next;
  while (cur->Prev) {
    Node* gone = cur;
    cur = cur->Prev;
    FreeNode(p, gone);
    cur->Next = nullptr;
  }
}

// Move every node behind the copy mark (the copies and the sentinel) behind
// the anchor; the mark becomes the sentinel of its list.
template <typename Node>
void Park(Node* mark, Node* anchor) {
  if (!mark || !anchor) return;
  anchor->Next = mark->Next;
  if (anchor->Next) anchor->Next->Prev = anchor;
  mark->Next = nullptr;
}

template <typename Node>
void Unpark(Node* mark, Node* anchor) {
  if (!mark || !anchor || !anchor->Next) return;
  mark->Next = anchor->Next;
  mark->Next->Prev = mark;
  anchor->Next = nullptr;
}

template <typename Node, typename SwapFn>
void SwapMoved(Node* first, SwapFn swap) {
  for (Node* n = first; n && n->Next; n = n->Next)
    if (n->Moved) swap(*n);
}

}  // namespace

void RemoveLastDot(Program& p) {
  UndoRecord& u = p.UndoObject;
  if (!RemoveLast(p, p.store.DotList, ModeDeleteDot, [&](DotNode& n) { u.Pos = n.Pos; },
                  [&] { XorPixel(p, u.Pos); }))
    return SetMessage(p, "No Dots to undo");
  SetMessage(p, "Dot Removed");
}

void RemoveLastLine(Program& p) {
  UndoRecord& u = p.UndoObject;
  auto save = [&](LineNode& n) {
    u.Pos = n.P1;
    u.P2 = n.P2;
  };
  if (!RemoveLast(p, p.store.LineList, ModeDeleteLine, save,
                  [&] { DrawLine(p, u.Pos, u.P2, true); }))
    return SetMessage(p, "No Lines to undo");
  SetMessage(p, "Line Removed");
}

void RemoveLastArc(Program& p) {
  UndoRecord& u = p.UndoObject;
  auto save = [&](ArcNode& n) {
    u.Pos = n.Centre;
    u.Radius = n.Radius;
    u.StartAngle = n.StartAngle;
    u.EndAngle = n.EndAngle;
  };
  if (!RemoveLast(p, p.store.ArcList, ModeDeleteArc, save,
                  [&] { DrawArc(p, u.Pos, u.Radius, u.StartAngle, u.EndAngle, true); }))
    return SetMessage(p, "No Arcs to undo");
  SetMessage(p, "Arc Removed");
}

void RemoveLastNote(Program& p) {
  UndoRecord& u = p.UndoObject;
  auto save = [&](NoteNode& n) {
    u.Pos = n.Pos;
    u.Text = n.Text;
    u.Size = n.Size;
  };
  if (!RemoveLast(p, p.store.NoteList, ModeDeleteNote, save, [] {}))
    return SetMessage(p, "No Notes to undo");
  RedrawAll(p);
  SetMessage(p, "Note Removed");
}

void RestoreDot(Program& p) {
  const UndoRecord& u = p.UndoObject;
  if (Restore(p, p.store.DotList, ModeAddDot, [&](DotNode& n) { n.Pos = u.Pos; },
              [&] { SetPixel(p, u.Pos); }))
    SetMessage(p, "Dot Added");
}

void RestoreLine(Program& p) {
  const UndoRecord& u = p.UndoObject;
  auto load = [&](LineNode& n) {
    n.P1 = u.Pos;
    n.P2 = u.P2;
  };
  if (Restore(p, p.store.LineList, ModeAddLine, load, [&] { DrawLine(p, u.Pos, u.P2, false); }))
    SetMessage(p, "Line Added");
}

void RestoreArc(Program& p) {
  const UndoRecord& u = p.UndoObject;
  auto load = [&](ArcNode& n) {
    n.Centre = u.Pos;
    n.Radius = u.Radius;
    n.StartAngle = u.StartAngle;
    n.EndAngle = u.EndAngle;
  };
  if (Restore(p, p.store.ArcList, ModeAddArc, load,
              [&] { DrawArc(p, u.Pos, u.Radius, u.StartAngle, u.EndAngle, false); }))
    SetMessage(p, "Arc Added");
}

void RestoreNote(Program& p) {
  const UndoRecord& u = p.UndoObject;
  auto load = [&](NoteNode& n) {
    n.Pos = u.Pos;
    n.Text = u.Text;
    n.Size = u.Size;
  };
  if (!Restore(p, p.store.NoteList, ModeAddNote, load, [] {})) return;
  RedrawAll(p);
  SetMessage(p, "Note Added");
}

void Uncopy(Program& p) {
  Store& s = p.store;
  p.LastCommand = CopyUndone;
  ReleaseParked(p, s.UncopiedLines);
  ReleaseParked(p, s.UncopiedDots);
  ReleaseParked(p, s.UncopiedNotes);
  ReleaseParked(p, s.UncopiedArcs);
  Park(s.LineCopyMark, s.UncopiedLines);
  Park(s.DotCopyMark, s.UncopiedDots);
  Park(s.NoteCopyMark, s.UncopiedNotes);
  Park(s.ArcCopyMark, s.UncopiedArcs);
  RedrawAll(p);
  SetMessage(p, "Uncopied");
}

void Recopy(Program& p) {
  Store& s = p.store;
  p.LastCommand = ModeCopyArea;
  Unpark(s.LineCopyMark, s.UncopiedLines);
  Unpark(s.DotCopyMark, s.UncopiedDots);
  Unpark(s.NoteCopyMark, s.UncopiedNotes);
  Unpark(s.ArcCopyMark, s.UncopiedArcs);
  RedrawAll(p);
  SetMessage(p, "Recopied");
}

void Unmove(Program& p) {
  SwapMoved(p.store.LineList, [](LineNode& n) {
    std::swap(n.P1, n.OldP1);
    std::swap(n.P2, n.OldP2);
  });
  SwapMoved(p.store.DotList, [](DotNode& n) { std::swap(n.Pos, n.OldPos); });
  SwapMoved(p.store.NoteList, [](NoteNode& n) { std::swap(n.Pos, n.OldPos); });
  SwapMoved(p.store.ArcList, [](ArcNode& n) { std::swap(n.Centre, n.OldCentre); });
  RedrawAll(p);
  SetMessage(p, "Unmoved");
}

void Undo(Program& p) {
  switch (p.LastCommand) {
    case ModeAddDot: return RemoveLastDot(p);
    case ModeAddLine: return RemoveLastLine(p);
    case ModeAddArc: return RemoveLastArc(p);
    case ModeAddNote: return RemoveLastNote(p);
    case ModeDeleteDot: return RestoreDot(p);
    case ModeDeleteLine: return RestoreLine(p);
    case ModeDeleteArc: return RestoreArc(p);
    case ModeDeleteNote: return RestoreNote(p);
    case ModeCopyArea: return Uncopy(p);
    case ModeMoveArea: return Unmove(p);
    case CopyUndone: return Recopy(p);
    default: return SetMessage(p, "Sorry, can not undo last command");
  }
}

}  // namespace plotix
