// Drawing objects on the Canvas: pixel blocks, lines, arcs and notes, the
// exclusive-or figures and the redraw of the whole drawing.
#pragma once
#include <cstdint>
#include <string>

#include "canvas/pixel_walk.h"
#include "state/program.h"

namespace plotix {

void SetPixel(Program& p, CalcPoint c);
void XorPixel(Program& p, CalcPoint c);
void DrawLine(Program& p, const LineData& line, bool erase);
void DrawArc(Program& p, const ArcData& arc, bool erase);
void DrawNote(Program& p, const NoteData& note);
void RubberLine(Program& p, CalcPoint a, CalcPoint b);
void RubberRect(Program& p, CalcPoint a, CalcPoint b);
void XorRect(Program& p, CalcPoint a, CalcPoint b);
void RedrawAll(Program& p);

}  // namespace plotix
