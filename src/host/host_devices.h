// Device input: the window's keyboard and pointer as the PC's keyboard buffer
// and mouse driver, with the drawn cursor kept under the system pointer.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace plotix {

struct DeviceEvent;
struct Host;

struct DeviceInput {
  std::deque<std::vector<int>> queuedKeys;  // keys typed ahead on the window
  int64_t lastPumpMs = -1000000;            // when the window's events were last collected
  // The pointer over the window, in framebuffer pixels.
  bool pointerIn = false;
  int pointerX = 0, pointerY = 0;
  int pixelRemX = 0, pixelRemY = 0;  // before the cursor is known: pixels not yet a whole mickey
  // The program's cursor (the pixel it points at): as last drawn, and as
  // the host last accounted for it.
  bool cursorKnown = false;
  int gridX = 0, gridY = 0;       // where it was first drawn: on the Canvas grid
  int cursorX = 0, cursorY = 0;
  int settledX = 0, settledY = 0;
  bool drawn = false;             // the cursor was drawn since the last settle
  bool motionOut = false;         // motion was read and not yet accounted for...
  int expectX = 0, expectY = 0;   // ...which sends the cursor here, unclamped
  bool drawnSinceRead = false;    // the cursor was drawn since that motion was read
};

// Apply a device event to the host: keys are queued, the pointer's position
// becomes the motion that brings the program's cursor under it, presses are
// counted, a close noted. With a replay script only the close is taken.
void RouteDeviceEvent(Host& h, const DeviceEvent& e);
// Text input as key events: one byte per code point (KeyOfCodePoint).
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
