// Adding dots, lines, arcs and notes.
#pragma once
#include "state/program.h"

namespace plotix {

void AddDot(Program& p);
void AddLine(Program& p);
void AddArc(Program& p);
void AddNote(Program& p);
double CursorAngle(CalcPoint cursor, CalcPoint centre);
// A character the note text may hold: any byte but the few that break the
// saved file or the calculator's string (NUL, LF, CR, Ctrl-Z, the double
// quote, and the backslash that starts the calculator's escapes).
bool NoteCharAllowed(int key);

}  // namespace plotix
