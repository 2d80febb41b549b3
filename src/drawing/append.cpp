// Appending objects: the memory test with its message, and the link of a
// fresh sentinel behind the one that now holds the object.
#include "drawing/append.h"

#include "screen/screen.h"
#include "state/store.h"

namespace plotix {

bool MemoryOk(Program& p) {
  if (HeapHasRoom(p)) return true;
  SetMessage(p, "Memory FULL !!");
  return false;
}

namespace {

template <class Node, class Data>
Node* Append(Program& p, Node*& cur, Node* first, const Data& data) {
  Node* n = cur = FindSentinel(first);
  n->Data = data;
  if (!MemoryOk(p)) return nullptr;
  if (!LinkFreshSentinel(p, n)) return nullptr;
  return n;
}

}  // namespace

DotNode* AppendDot(Program& p, const DotData& dot) { return Append(p, p.store.CurDot, p.store.DotList, dot); }

LineNode* AppendLine(Program& p, const LineData& line) { return Append(p, p.store.CurLine, p.store.LineList, line); }

ArcNode* AppendArc(Program& p, const ArcData& arc) { return Append(p, p.store.CurArc, p.store.ArcList, arc); }

NoteNode* AppendNote(Program& p, const NoteData& note) {
  return Append(p, p.store.CurNote, p.store.NoteList, MakeNote(note.Pos, note.Size, note.Text));
}

}  // namespace plotix
