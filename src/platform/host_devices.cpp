// Device input: keys typed on the window queue up as in the PC's keyboard
// buffer; the pointer's place over the window becomes the mouse driver's
// motion, so that the program's own cursor logic brings its cursor under
// the pointer; when the program moves its cursor by itself, the hidden
// pointer is moved there.
#include "platform/host_devices.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/replay.h"
#include "platform/window.h"

namespace plotix {

namespace {

// Half of v, rounded toward minus infinity: the cursor moves two screen
// pixels per mickey and stops on the pointer's pixel or the one before it.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

int ClampCount(int v) { return std::clamp(v, -32768, 32767); }

// Whether v lies between a and b, give or take a pixel (the cursor may snap
// to the Canvas grid on the way).
bool Between(int a, int b, int v) { return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1; }

void RoutePointer(Host& h, int x, int y) {
  DeviceInput& d = h.devices;
  if (d.cursorKnown) {
    // The motion that brings the cursor from where it was last accounted for
    // to the pointer; it replaces motion not yet read.
    h.motionX = ClampCount(FloorHalf(x - d.settledX));
    h.motionY = ClampCount(FloorHalf(y - d.settledY));
  } else if (d.pointerIn) {
    // Before the program has drawn its cursor: two framebuffer pixels make a
    // mickey, the remainder carried.
    const int tx = d.pixelRemX + x - d.pointerX, ty = d.pixelRemY + y - d.pointerY;
    d.pixelRemX = tx % 2;
    d.pixelRemY = ty % 2;
    h.motionX = ClampCount(h.motionX + tx / 2);
    h.motionY = ClampCount(h.motionY + ty / 2);
  }
  d.pointerIn = true;
  d.pointerX = x;
  d.pointerY = y;
}

}  // namespace

void RouteDeviceEvent(Host& h, const DeviceEvent& e) {
  if (e.kind == DeviceEvent::Close) {
    h.closeRequested = true;
    return;
  }
  if (h.replay) return;  // the script is the only input; the close button still works
  DeviceInput& d = h.devices;
  d.inputSinceLook = true;
  switch (e.kind) {
    case DeviceEvent::Key:
      if (!e.bytes.empty()) d.queuedKeys.push_back(e.bytes);
      break;
    case DeviceEvent::Motion:
      RoutePointer(h, e.x, e.y);
      break;
    case DeviceEvent::Leave:
      d.pointerIn = false;
      d.pixelRemX = d.pixelRemY = 0;
      break;
    case DeviceEvent::Press:
      if (e.button == 0 || e.button == 1) ++h.presses[e.button];
      break;
    case DeviceEvent::Close:
      break;
  }
}

void TextToKeys(const std::string& utf8, std::vector<DeviceEvent>& out) {
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned cp = NextCodePoint(utf8, i);
    if (cp == 0 || cp > 255) continue;  // no single byte for it
    DeviceEvent e;
    e.bytes = {static_cast<int>(cp)};
    out.push_back(e);
  }
}

void PumpDevices(Host& h, int waitMs) {
  if (!h.window) return;
  std::vector<DeviceEvent> events;
  WindowPoll(*h.window, waitMs, events);
  h.devices.lastPumpMs = MonotonicMs();
  for (const auto& e : events) RouteDeviceEvent(h, e);
}

void SettleCursor(Host& h, bool motionPoll) {
  DeviceInput& d = h.devices;
  if (h.replay || !d.cursorKnown) return;
  if (d.cursorX == d.settledX && d.cursorY == d.settledY) {
    // Motion read by the previous mouse poll has been applied by now (or
    // stopped at a limit); until then it may still be on its way.
    if (motionPoll) d.motionOut = false;
    return;
  }
  const bool byMotion =
      d.motionOut && Between(d.settledX, d.expectX, d.cursorX) && Between(d.settledY, d.expectY, d.cursorY);
  d.settledX = d.cursorX;
  d.settledY = d.cursorY;
  d.motionOut = false;
  if (byMotion) return;
  // The program moved its cursor by itself: the pointer follows, and the
  // motion it made before no longer counts.
  h.motionX = h.motionY = 0;
  if (!d.pointerIn || !h.window) return;
  WindowWarpPointer(*h.window, d.cursorX, d.cursorY);
  d.pointerX = d.cursorX;
  d.pointerY = d.cursorY;
}

void NoteMotionRead(Host& h, int dx, int dy) {
  DeviceInput& d = h.devices;
  if (!d.cursorKnown || (dx == 0 && dy == 0)) return;
  d.motionOut = true;
  d.expectX = d.settledX + 2 * dx;
  d.expectY = d.settledY + 2 * dy;
}

}  // namespace plotix
