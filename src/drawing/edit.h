// Picking and deleting, copy and move area, and the one-level undo.
#pragma once
#include "shell/program.h"

namespace plotix {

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

}  // namespace plotix
