// Device input: the window's keyboard and pointer as the PC's keyboard buffer
// and mouse driver, with the drawn cursor kept under the system pointer.
#pragma once
#include <string>
#include <vector>

#include "host/window_api.h"

namespace plotix {

struct Host;

struct DeviceEvent {
  enum Kind { Key, Motion, Leave, Press, Close } kind = Key;
  std::vector<int> bytes;  // Key: 1 byte, or 0 and a scan code
  int x = 0, y = 0;        // Motion: the pointer over the window, in framebuffer pixels
  int button = 0;          // Press: 0 left, 1 right
};

// The device events of a window's event: a key's PC bytes (by the key
// table), a text's characters, a press as the motion to its place and the
// press. True for Alt+Enter and F11 (not their auto-repeat), which switch
// the full screen and give no device event.
bool DeviceEventsOf(const PlotixEvent& e, std::vector<DeviceEvent>& out);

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
// The same, the wait also ending when one of `fds` is readable.
void PumpDevicesWith(Host& h, int waitMs, const std::vector<int>& fds);
// Account for where the program's cursor went since the last input call
// (`motionPoll`: the call is a mouse poll, so motion read before is applied):
// when it moved by itself (a key, a jump back, a centring), the pointer is
// moved under it; where the motion it was sent took it, it is not.
void SettleCursor(Host& h, bool motionPoll);
// The motion read by a mouse poll is on its way to the cursor.
void NoteMotionRead(Host& h, int dx, int dy);

}  // namespace plotix
