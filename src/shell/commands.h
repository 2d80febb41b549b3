// The menu's hit test and the Redraw, Erase and Quit commands.
#pragma once
#include "state/program.h"

namespace plotix {

// A click outside the Canvas: the button under the cursor's hot spot runs
// (a drawing mode is selected); anywhere else the active command ends.
void MenuClick(Program& p);
void RedrawCommand(Program& p);
void EraseCommand(Program& p);
void QuitCommand(Program& p);

}  // namespace plotix
