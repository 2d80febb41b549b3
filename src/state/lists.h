// The drawing's records: one payload per kind of object, the nodes of the
// four doubly linked lists with the pools they come from, and the list heads
// with their marks (store.h builds and frees them).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/types.h"

namespace plotix {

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
  DotNode* UncopiedDots = nullptr;  // anchors, never freed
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
  std::vector<Node*> spare;              // given back, taken again last in first out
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

}  // namespace plotix
