// Picking and deleting, copy and move area, and the one-level undo.
#pragma once
#include "state/program.h"

namespace plotix {

// The nearest object of a kind to the cursor c, walking the list from `first`
// to its sentinel; null when none is near enough. Ties go to the earlier node.
DotNode* FindNearestDot(DotNode* first, CalcPoint c);
LineNode* FindNearestLine(LineNode* first, CalcPoint c);
ArcNode* FindNearestArc(ArcNode* first, CalcPoint c);
NoteNode* FindNearestNote(NoteNode* first, CalcPoint c);
// The vertical distance from c to a line at c's column (horizontal distance
// for a vertical line); 9999 when c lies beyond the line's extent.
double LineDistance(CalcPoint p1, CalcPoint p2, CalcPoint c);

void DeleteDot(Program& p);
void DeleteLine(Program& p);
void DeleteArc(Program& p);
void DeleteNote(Program& p);

struct AreaSelection {
  CalcPoint A, B;      // ordered corners of the source rectangle
  CalcPoint Offset;    // destination minus source
  bool Ok = false;
};
AreaSelection SelectArea(Program& p);
bool InsideRect(CalcPoint pt, CalcPoint a, CalcPoint b);
void ClampLine(LineNode& line);
void CopyArea(Program& p);
void MoveArea(Program& p);

void Undo(Program& p);
// The actions Undo dispatches to.
void RemoveLastDot(Program& p);
void RemoveLastLine(Program& p);
void RemoveLastArc(Program& p);
void RemoveLastNote(Program& p);
void RestoreDot(Program& p);
void RestoreLine(Program& p);
void RestoreArc(Program& p);
void RestoreNote(Program& p);
void Uncopy(Program& p);
void Recopy(Program& p);
void Unmove(Program& p);

}  // namespace plotix
