// The one-level undo of the last change.
#pragma once
#include "state/program.h"

namespace plotix {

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
