// The mouse driver interface: reset, press counts and motion counts.
#pragma once
#include <cstdint>

namespace plotix {

struct Program;

bool MouseReset(Program& p);
int MouseButtonPresses(Program& p, int button);  // 0 left, 1 right
void MouseMotionCounts(Program& p, int16_t& dx, int16_t& dy);

}  // namespace plotix
