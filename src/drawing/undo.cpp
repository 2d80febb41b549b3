// The one-level undo: each action takes back the last change and leaves in
// LastCommand the action that takes back the undo itself.
#include <utility>

#include "canvas/raster.h"
#include "drawing/undo.h"
#include "state/store.h"
#include "screen/screen.h"

namespace plotix {

namespace {

// Undo of an add: the last object's node becomes the sentinel and the old
// sentinel is released. The object is copied into its UndoObject slot
// `saved`, then `erase(saved)` takes it off the Canvas. False when the list
// holds no object.
template <typename Node, typename Data, typename EraseFn>
bool RemoveLast(Program& p, Node* first, int16_t undone, Data& saved, EraseFn erase) {
  if (!first || !first->Next) return false;
  Node* sentinel = FindSentinel(first);
  Node* last = sentinel->Prev;
  p.LastCommand = undone;
  saved = last->Data;
  erase(saved);
  FreeNode(p, sentinel);
  last->Next = nullptr;
  return true;
}

// Undo of a delete: the object goes into the sentinel, which a fresh node
// follows, so it comes back at the end of its list. The node is booked
// first, so that a refusal leaves lists, Canvas and LastCommand as they
// were and the restore can be tried again. The object returns at the end of
// its list (docs/FIDELITY.md, "list order").
template <typename Node, typename Data, typename DrawFn>
bool Restore(Program& p, Node* first, int16_t restored, const Data& saved, DrawFn draw) {
  Node* sentinel = FindSentinel(first);
  if (!LinkFreshSentinel(p, sentinel)) {
    SetMessage(p, "Memory FULL !!");
    return false;
  }
  p.LastCommand = restored;
  sentinel->Data = saved;
  draw(saved);
  return true;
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

// Apply `f` to each kind's copy mark and UncopiedList anchor, in the order
// lines, dots, notes, arcs.
template <typename Fn>
void EachKind(Store& s, Fn f) {
  f(s.LineCopyMark, s.UncopiedLines);
  f(s.DotCopyMark, s.UncopiedDots);
  f(s.NoteCopyMark, s.UncopiedNotes);
  f(s.ArcCopyMark, s.UncopiedArcs);
}

template <typename Node, typename SwapFn>
void SwapMoved(Node* first, SwapFn swap) {
  for (Node* n = first; n && n->Next; n = n->Next)
    if (n->Moved) swap(*n);
}

}  // namespace

void RemoveLastDot(Program& p) {
  // The exclusive-or darkens a pixel another dot still holds (docs/FIDELITY.md, "two dots").
  if (!RemoveLast(p, p.store.DotList, ModeDeleteDot, p.UndoObject.Dot, [&](const DotData& d) { XorPixel(p, d.Pos); }))
    return SetMessage(p, "No Dots to undo");
  SetMessage(p, "Dot Removed");
}

void RemoveLastLine(Program& p) {
  if (!RemoveLast(p, p.store.LineList, ModeDeleteLine, p.UndoObject.Line,
                  [&](const LineData& l) { DrawLine(p, l, true); }))
    return SetMessage(p, "No Lines to undo");
  SetMessage(p, "Line Removed");
}

void RemoveLastArc(Program& p) {
  if (!RemoveLast(p, p.store.ArcList, ModeDeleteArc, p.UndoObject.Arc, [&](const ArcData& a) { DrawArc(p, a, true); }))
    return SetMessage(p, "No Arcs to undo");
  SetMessage(p, "Arc Removed");
}

void RemoveLastNote(Program& p) {
  if (!RemoveLast(p, p.store.NoteList, ModeDeleteNote, p.UndoObject.Note, [](const NoteData&) {}))
    return SetMessage(p, "No Notes to undo");
  RedrawAll(p);
  SetMessage(p, "Note Removed");
}

void RestoreDot(Program& p) {
  if (Restore(p, p.store.DotList, ModeAddDot, p.UndoObject.Dot, [&](const DotData& d) { SetPixel(p, d.Pos); }))
    SetMessage(p, "Dot Added");
}

void RestoreLine(Program& p) {
  if (Restore(p, p.store.LineList, ModeAddLine, p.UndoObject.Line, [&](const LineData& l) { DrawLine(p, l, false); }))
    SetMessage(p, "Line Added");
}

void RestoreArc(Program& p) {
  if (Restore(p, p.store.ArcList, ModeAddArc, p.UndoObject.Arc, [&](const ArcData& a) { DrawArc(p, a, false); }))
    SetMessage(p, "Arc Added");
}

void RestoreNote(Program& p) {
  if (!Restore(p, p.store.NoteList, ModeAddNote, p.UndoObject.Note, [](const NoteData&) {})) return;
  RedrawAll(p);
  SetMessage(p, "Note Added");
}

void Uncopy(Program& p) {
  p.LastCommand = CopyUndone;
  EachKind(p.store, [&](auto*, auto* anchor) { ClearChain(p, anchor); });
  EachKind(p.store, [](auto* mark, auto* anchor) { Park(mark, anchor); });
  RedrawAll(p);
  SetMessage(p, "Uncopied");
}

void Recopy(Program& p) {
  p.LastCommand = ModeCopyArea;
  EachKind(p.store, [](auto* mark, auto* anchor) { Unpark(mark, anchor); });
  RedrawAll(p);
  SetMessage(p, "Recopied");
}

void Unmove(Program& p) {
  SwapMoved(p.store.LineList, [](LineNode& n) {
    std::swap(n.Data.P1, n.OldP1);
    std::swap(n.Data.P2, n.OldP2);
  });
  SwapMoved(p.store.DotList, [](DotNode& n) { std::swap(n.Data.Pos, n.OldPos); });
  SwapMoved(p.store.NoteList, [](NoteNode& n) { std::swap(n.Data.Pos, n.OldPos); });
  SwapMoved(p.store.ArcList, [](ArcNode& n) { std::swap(n.Data.Centre, n.OldCentre); });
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
