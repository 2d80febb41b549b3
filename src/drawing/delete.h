// Picking the object nearest to the cursor and deleting it.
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

}  // namespace plotix
