// The PC keyboard's bytes for a key of the window interface: a table from
// the neutral key code (with Ctrl and Shift) to what the PC's BIOS puts in
// its keyboard buffer. Printable keys give nothing here: their characters
// come as text.
#pragma once
#include <vector>

namespace plotix {

// The bytes for a key going down with these modifiers (PlotixKeyMods): one
// character, or 0 followed by a scan code; empty for a key the PC's buffer
// never sees.
std::vector<int> PcKeyBytes(int key, int mods);

// Alt+Enter and F11 switch between the window and the full screen. They
// belong to the host: the editor never sees them.
bool IsFullScreenKey(int key, int mods);

}  // namespace plotix
