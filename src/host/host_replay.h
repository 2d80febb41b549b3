// The replay input source: a script's events handed to the keyboard and
// mouse calls at the pace a person's input would reach them.
#pragma once
#include <cstddef>
#include <vector>

namespace plotix {

struct Host;

// Whether the script's next event is a key; a mouse event that a whole pass
// left untaken is counted by the driver on the way. Throws ReplayFinished at
// the end of the script.
bool ReplayKeyWaiting(Host& h);
// The next key of the script, mouse events before it counted by the driver.
// Throws ReplayFinished at the end of the script.
std::vector<int> ReplayNextKey(Host& h);
// Hand the script's next event to the mouse driver when it is a motion (or a
// press of that button) and due.
void ReplayOfferMotion(Host& h);
void ReplayOfferPresses(Host& h, int button);

}  // namespace plotix
