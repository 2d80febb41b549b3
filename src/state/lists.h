// The drawing's records: one payload per kind of object, the nodes of the
// four doubly linked lists, and the list heads with their marks
// (store.h builds and frees them).
#pragma once
#include <cstdint>
#include <string>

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
  DotNode* UncopiedDots = nullptr;    // anchors, never freed
  LineNode* UncopiedLines = nullptr;
  ArcNode* UncopiedArcs = nullptr;
  NoteNode* UncopiedNotes = nullptr;
};

}  // namespace plotix
