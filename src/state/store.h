// The drawing: four doubly linked lists of plain records, each ending in a
// sentinel node. List order is the order of appending, of the file and of
// picking.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/types.h"

namespace plotix {

struct Program;

constexpr std::size_t MaxText = 180;

// The objects themselves, one payload per kind, shared by the nodes, the
// undo record, the reader and the copy commands.
struct DotData {
  CalcPoint Pos;
};

struct LineData {
  CalcPoint P1;
  CalcPoint P2;
};

struct ArcData {
  CalcPoint Centre;
  int16_t Radius = 0;
  double StartAngle = 0.0;
  double EndAngle = 0.0;
};

struct NoteData {
  CalcPoint Pos;
  int16_t Size = 0;
  std::string Text;  // at most MaxText characters
};

// The list nodes: the links, the object, and what Move remembers for Unmove.
struct DotNode {
  DotNode* Next = nullptr;
  DotNode* Prev = nullptr;
  DotData Data;
  bool Moved = false;
  CalcPoint OldPos;
};

struct LineNode {
  LineNode* Next = nullptr;
  LineNode* Prev = nullptr;
  LineData Data;
  bool Moved = false;
  CalcPoint OldP1;
  CalcPoint OldP2;
};

struct ArcNode {
  ArcNode* Next = nullptr;
  ArcNode* Prev = nullptr;
  ArcData Data;
  bool Moved = false;
  CalcPoint OldCentre;
};

struct NoteNode {
  NoteNode* Next = nullptr;
  NoteNode* Prev = nullptr;
  NoteData Data;
  bool Moved = false;
  CalcPoint OldPos;
};

struct Store {
  DotNode* DotList = nullptr;
  LineNode* LineList = nullptr;
  ArcNode* ArcList = nullptr;
  NoteNode* NoteList = nullptr;
  DotNode* CurDot = nullptr;
  LineNode* CurLine = nullptr;
  ArcNode* CurArc = nullptr;
  NoteNode* CurNote = nullptr;
  DotNode* DotCopyMark = nullptr;
  LineNode* LineCopyMark = nullptr;
  ArcNode* ArcCopyMark = nullptr;
  NoteNode* NoteCopyMark = nullptr;
  DotNode* UncopiedDots = nullptr;    // anchors, never freed
  LineNode* UncopiedLines = nullptr;
  ArcNode* UncopiedArcs = nullptr;
  NoteNode* UncopiedNotes = nullptr;
};

// The nodes of one kind, made a chunk at a time and reused: taking and
// giving back a node is a pop and a push, with no allocation per object.
// Under AddressSanitizer a node given back is poisoned until taken again.
template <class Node>
struct NodePool {
  static constexpr std::size_t ChunkNodes = 256;
  std::vector<std::unique_ptr<Node[]>> chunks;
  std::vector<Node*> spare;  // given back, taken again last in first out
  std::size_t usedInChunk = ChunkNodes;  // nodes of the last chunk handed out
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool();
};

extern template struct NodePool<DotNode>;
extern template struct NodePool<LineNode>;
extern template struct NodePool<ArcNode>;
extern template struct NodePool<NoteNode>;

// The pools behind the four lists, owned by the program beside the lists.
struct NodePools {
  NodePool<DotNode> dots;
  NodePool<LineNode> lines;
  NodePool<ArcNode> arcs;
  NodePool<NoteNode> notes;
};

// Cut a string to the length-counted maximum.
std::string CutText(const std::string& s, std::size_t max = MaxText);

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
