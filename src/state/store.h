// The drawing: four doubly linked lists of plain records, each ending in a
// sentinel node. List order is the order of appending, of the file and of
// picking.
#pragma once
#include <cstdint>
#include <string>

#include "state/lists.h"

namespace plotix {

struct Program;

// Cut a string to the length-counted maximum.
std::string CutText(const std::string& s, std::size_t max = MaxText);
// A note as the lists hold it, its text cut to MaxText: how the Note
// command, the reader and the copy commands all make one.
NoteData MakeNote(CalcPoint pos, int16_t size, const std::string& text);

// Node allocation from the pools, booked on the heap model; null when the
// heap has no room.
DotNode* NewDotNode(Program& p);
LineNode* NewLineNode(Program& p);
ArcNode* NewArcNode(Program& p);
NoteNode* NewNoteNode(Program& p);
void FreeNode(Program& p, DotNode* n);
void FreeNode(Program& p, LineNode* n);
void FreeNode(Program& p, ArcNode* n);
void FreeNode(Program& p, NoteNode* n);

// At start-up, in the order lines, dots, notes, arcs: the sentinel of each
// empty list and its UncopiedList anchor.
void InitLists(Program& p);
// Link a fresh sentinel behind `sentinel` (the old sentinel becomes the last
// object); false when no node could be booked.
bool LinkFreshSentinel(Program& p, DotNode* sentinel);
bool LinkFreshSentinel(Program& p, LineNode* sentinel);
bool LinkFreshSentinel(Program& p, ArcNode* sentinel);
bool LinkFreshSentinel(Program& p, NoteNode* sentinel);
DotNode* FindSentinel(DotNode* first);
LineNode* FindSentinel(LineNode* first);
ArcNode* FindSentinel(ArcNode* first);
NoteNode* FindSentinel(NoteNode* first);
// Empty one chain from its first node: walk to the last node, then free
// backwards until the first node, which stays (with Next empty) as the
// sentinel. Pointed at an UncopiedList anchor it frees the parked chain.
template <class Node>
void ClearChain(Program& p, Node* first);
// ClearChain for the four lists, in the order lines, dots, notes, arcs.
void ClearDrawing(Program& p);
// True when the largest free heap block outside the reserve exceeds 400
// bytes: the test every new object passes before it is linked.
bool HeapHasRoom(const Program& p);
bool DrawingEmpty(const Program& p);
// Free every node of every list, the anchors and their chains (program end).
void DestroyLists(Program& p);

template <class Node>
void ClearChain(Program& p, Node* first) {
  if (first == nullptr) return;
  Node* cur = first;
  while (cur->Next != nullptr) cur = cur->Next;
  while (cur->Prev != nullptr) {
    Node* gone = cur;
    cur = cur->Prev;
    FreeNode(p, gone);
    cur->Next = nullptr;
  }
}

}  // namespace plotix
