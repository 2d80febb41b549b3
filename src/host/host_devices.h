// Device input: the window's keyboard and pointer as the PC's keyboard buffer
// and mouse driver, with the drawn cursor kept under the system pointer.
#pragma once
#include <string>
#include <vector>

namespace plotix {

struct DeviceEvent;
struct Host;

// Apply a device event to the host: keys are queued, the pointer's position
// becomes the motion that brings the program's cursor under it, presses are
// counted, a close noted. With a replay script only the close is taken.
void RouteDeviceEvent(Host& h, const DeviceEvent& e);
// Text input as key events: one calculator code per typed character
// (NextTypedKey).
void TextToKeys(const std::string& utf8, std::vector<DeviceEvent>& out);
// Collect the window's events, waiting up to waitMs for the first (< 0: until
// one comes).
void PumpDevices(Host& h, int waitMs);
// Account for where the program's cursor went since the last input call
// (`motionPoll`: the call is a mouse poll, so motion read before is applied):
// when it moved by itself (a key, a jump back, a centring), the pointer is
// moved under it; where the motion it was sent took it, it is not.
void SettleCursor(Host& h, bool motionPoll);
// The motion read by a mouse poll is on its way to the cursor.
void NoteMotionRead(Host& h, int dx, int dy);

}  // namespace plotix
