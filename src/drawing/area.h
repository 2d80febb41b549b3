// Copy and move of a rectangular area.
#pragma once
#include "state/program.h"

namespace plotix {

struct AreaSelection {
  CalcPoint A, B;    // ordered corners of the source rectangle
  CalcPoint Offset;  // destination minus source
  bool Ok = false;
};
AreaSelection SelectArea(Program& p);
bool InsideRect(CalcPoint pt, CalcPoint a, CalcPoint b);
void ClampLine(LineData& line);
void CopyArea(Program& p);
void MoveArea(Program& p);

}  // namespace plotix
