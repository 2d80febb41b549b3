// The drawing: four doubly linked lists of plain records, each ending in a
// sentinel node. List order is the order of appending, of the file and of
// picking.
#pragma once
#include <cstdint>
#include <string>

#include "shell/types.h"

namespace plotix {

struct Program;

constexpr std::size_t MaxText = 180;

struct DotNode {
  DotNode* Next = nullptr;
  DotNode* Prev = nullptr;
  CalcPoint Pos;
  bool Moved = false;
  CalcPoint OldPos;
};

struct LineNode {
  LineNode* Next = nullptr;
  LineNode* Prev = nullptr;
  CalcPoint P1;
  CalcPoint P2;
  bool Moved = false;
  CalcPoint OldP1;
  CalcPoint OldP2;
};

struct ArcNode {
  ArcNode* Next = nullptr;
  ArcNode* Prev = nullptr;
  CalcPoint Centre;
  int16_t Radius = 0;
  double StartAngle = 0.0;
  double EndAngle = 0.0;
  bool Moved = false;
  CalcPoint OldCentre;
};

struct NoteNode {
  NoteNode* Next = nullptr;
  NoteNode* Prev = nullptr;
  CalcPoint Pos;
  int16_t Size = 0;
  std::string Text;  // at most MaxText characters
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

// Cut a string to the length-counted maximum.
std::string CutText(const std::string& s, std::size_t max = MaxText);

// Node allocation through the heap model; null when the heap has no room.
DotNode* NewDotNode(Program& p);
LineNode* NewLineNode(Program& p);
ArcNode* NewArcNode(Program& p);
NoteNode* NewNoteNode(Program& p);
void FreeNode(Program& p, DotNode* n);
void FreeNode(Program& p, LineNode* n);
void FreeNode(Program& p, ArcNode* n);
void FreeNode(Program& p, NoteNode* n);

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
void ClearDrawing(Program& p);
bool MemoryOk(Program& p);
bool DrawingEmpty(const Program& p);
// Free every node of every list, the anchors and their chains (program end).
void DestroyLists(Program& p);

}  // namespace plotix
