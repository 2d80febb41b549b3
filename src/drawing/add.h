// Adding dots, lines, arcs and notes.
#pragma once
#include "state/program.h"

namespace plotix {

void AddDot(Program& p);
void AddLine(Program& p);
void AddArc(Program& p);
void AddNote(Program& p);
double CursorAngle(CalcPoint cursor, CalcPoint centre);
// A character the note text may hold (no double quote, no control character).
bool NoteCharAllowed(int key);

}  // namespace plotix
