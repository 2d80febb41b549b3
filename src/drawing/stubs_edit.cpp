// TEMPORARY: replaced by picking, copy and move, and undo.
#include "drawing/edit.h"
namespace plotix {
void DeleteDot(Program&) {}
void DeleteLine(Program&) {}
void DeleteArc(Program&) {}
void DeleteNote(Program&) {}
AreaSelection SelectArea(Program&) { return {}; }
bool InsideRect(CalcPoint, CalcPoint, CalcPoint) { return false; }
void ClampLine(LineNode&) {}
void CopyArea(Program&) {}
void MoveArea(Program&) {}
void Undo(Program&) {}
}  // namespace plotix
