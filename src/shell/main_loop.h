// The main loop and the dispatch of keys, mouse buttons and the Enter action.
#pragma once
#include "state/program.h"

namespace plotix {

void MainLoop(Program& p);
void HandleKey(Program& p);
void PollMouse(Program& p);
void ActAtCursor(Program& p);

}  // namespace plotix
