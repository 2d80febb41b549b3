// The cursor and the mapping between calculator pixels and screen pixels.
#pragma once
#include <cstdint>

#include "state/program.h"

namespace plotix {

ScreenPoint ToScreen(const Program& p, CalcPoint c);
bool InCanvas(const Program& p);
bool InCanvasPoint(CalcPoint c);
void UpdateCursorPos(Program& p);
void CursorUp(Program& p);
void CursorDown(Program& p);
void CursorLeft(Program& p);
void CursorRight(Program& p);
void MouseMove(Program& p, int16_t dx, int16_t dy);
void ToggleCursor(Program& p);
// Place the cursor image on calculator pixel q (hide, move, show).
void MoveCursorTo(Program& p, CalcPoint q);
// Move q one calculator pixel for an arrow key's scan code (the modal
// loops' own cursor); false, and q as it was, for any other code.
bool MoveByArrow(CalcPoint& q, int scan);

}  // namespace plotix
