// Rasterisers, the exclusive-or figures, redraw and erase.
#pragma once
#include <cstdint>
#include <string>

#include "canvas/pixel_walk.h"
#include "state/program.h"

namespace plotix {

void SetPixel(Program& p, CalcPoint c);
void XorPixel(Program& p, CalcPoint c);
void DrawLine(Program& p, CalcPoint a, CalcPoint b, bool erase);
void DrawArc(Program& p, CalcPoint centre, int16_t radius, double startAngle, double endAngle,
             bool erase);
void DrawNote(Program& p, CalcPoint pos, int16_t size, const std::string& text);
void RubberLine(Program& p, CalcPoint a, CalcPoint b);
void RubberRect(Program& p, CalcPoint a, CalcPoint b);
void XorRect(Program& p, CalcPoint a, CalcPoint b);
void RedrawAll(Program& p);
void RedrawCommand(Program& p);
void EraseCommand(Program& p);

}  // namespace plotix
