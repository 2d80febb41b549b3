// The mouse driver over the host: the program's only view of the pointer.
#include "screen/mouse.h"

#include "host/host.h"
#include "state/program.h"

namespace plotix {

bool MouseReset(Program& p) { return HostMouseReset(p.host); }

int MouseButtonPresses(Program& p, int button) { return HostMousePresses(p.host, p.gfx, button); }

void MouseMotionCounts(Program& p, int16_t& dx, int16_t& dy) { HostMouseMotion(p.host, p.gfx, dx, dy); }

}  // namespace plotix
