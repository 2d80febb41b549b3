// Device input: keys typed on the window queue up as in the PC's keyboard
// buffer; the pointer's place over the window becomes the mouse driver's
// motion, so that the program's own cursor logic brings its cursor under
// the pointer; when the program moves its cursor by itself, the hidden
// pointer is moved there.
#include "host/host_devices.h"

#include <algorithm>
#include <cstring>

#include "host/host_present.h"
#include "host/key_table.h"
#include "host/host_state.h"
#include "host/replay.h"
#include "host/window.h"

namespace plotix {

namespace {

// Half of v, rounded toward minus infinity.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

int ClampCount(int v) { return std::clamp(v, -32768, 32767); }

// Whether v lies between a and b, give or take a pixel (the cursor may snap
// to the Canvas grid on the way).
bool Between(int a, int b, int v) { return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1; }

// The pixel of the pointer's 2 x 2 block of the Canvas grid that the cursor
// points at when aligned: the grid is where the program first drew it.
int GridPixel(int v, int grid) { return v - ((v - grid) & 1); }

// The motion that brings the cursor onto the pointer's grid block (on its
// first pixel, or its second when a stop at a limit left the cursor out of
// step): from where it was last accounted for, or where motion read and not
// yet accounted for sends it. It replaces motion not yet read.
void AimAtPointer(Host& h) {
  const DeviceInput& d = h.devices;
  const int fromX = d.motionOut ? d.expectX : d.settledX, fromY = d.motionOut ? d.expectY : d.settledY;
  h.motionX = ClampCount(FloorHalf(GridPixel(d.pointerX, d.gridX) + 1 - fromX));
  h.motionY = ClampCount(FloorHalf(GridPixel(d.pointerY, d.gridY) + 1 - fromY));
}

// After the cursor's place was accounted for anew: motion not yet read is
// counted from there.
void Reaim(Host& h) {
  if (h.devices.pointerIn && (h.motionX != 0 || h.motionY != 0)) AimAtPointer(h);
}

void RoutePointer(Host& h, int x, int y) {
  DeviceInput& d = h.devices;
  if (d.cursorKnown) {
    d.pointerIn = true;
    d.pointerX = x;
    d.pointerY = y;
    AimAtPointer(h);
    return;
  }
  if (d.pointerIn) {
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
  switch (e.kind) {
    case DeviceEvent::Key:
      if (!e.bytes.empty()) d.queuedKeys.push_back(e.bytes);
      break;
    case DeviceEvent::Motion: RoutePointer(h, e.x, e.y); break;
    case DeviceEvent::Leave:
      d.pointerIn = false;
      d.pixelRemX = d.pixelRemY = 0;
      break;
    case DeviceEvent::Press:
      if (e.button == 0 || e.button == 1) ++h.presses[e.button];
      break;
    case DeviceEvent::Close: break;
  }
}

void TextToKeys(const std::string& utf8, std::vector<DeviceEvent>& out) {
  for (std::size_t i = 0; i < utf8.size();) {
    const int key = NextTypedKey(utf8, i);
    if (key == 0) continue;
    DeviceEvent e;
    e.bytes = {key};
    out.push_back(e);
  }
}

bool DeviceEventsOf(const PlotixEvent& e, std::vector<DeviceEvent>& out) {
  DeviceEvent d;
  switch (e.kind) {
    case PlotixEventKeyDown:
      if (IsFullScreenKey(e.key, e.mods)) return (e.mods & PlotixModRepeat) == 0;
      d.bytes = PcKeyBytes(e.key, e.mods);
      if (!d.bytes.empty()) out.push_back(d);
      break;
    case PlotixEventText: TextToKeys(std::string(e.text, strnlen(e.text, sizeof e.text)), out); break;
    case PlotixEventMotion:
    case PlotixEventPress:
      d.kind = DeviceEvent::Motion;
      d.x = e.x;
      d.y = e.y;
      out.push_back(d);
      if (e.kind == PlotixEventPress) {
        d.kind = DeviceEvent::Press;
        d.button = e.button;
        out.push_back(d);
      }
      break;
    case PlotixEventLeave:
      d.kind = DeviceEvent::Leave;
      out.push_back(d);
      break;
    case PlotixEventClose:
      d.kind = DeviceEvent::Close;
      out.push_back(d);
      break;
    default:  // a resize: the module keeps its own geometry
      break;
  }
  return false;
}

void PumpDevices(Host& h, int waitMs) { PumpDevicesWith(h, waitMs, {}); }

void PumpDevicesWith(Host& h, int waitMs, const std::vector<int>& fds) {
  if (!h.window) return;
  std::vector<PlotixEvent> events;
  WindowPollFds(*h.window, waitMs, fds, events);
  h.devices.lastPumpMs = MonotonicMs();
  std::vector<DeviceEvent> device;
  for (const PlotixEvent& e : events) {
    device.clear();
    if (DeviceEventsOf(e, device)) WindowToggleFullScreen(*h.window);
    for (const DeviceEvent& d : device) RouteDeviceEvent(h, d);
  }
}

void SettleCursor(Host& h, bool motionPoll) {
  DeviceInput& d = h.devices;
  if (h.replay || !d.cursorKnown) return;
  if (d.motionOut) {
    if (!d.drawnSinceRead) {
      // Not drawn since the motion was read: not applied yet, or (by the next
      // mouse poll) applied to a hidden cursor, as the area selection moves
      // its corner; later motion counts from where it went.
      if (!motionPoll) return;
      d.settledX = d.expectX;
      d.settledY = d.expectY;
      d.motionOut = false;
      d.drawn = false;
      Reaim(h);
      return;
    }
    d.motionOut = false;
    if (Between(d.settledX, d.expectX, d.cursorX) && Between(d.settledY, d.expectY, d.cursorY)) {
      // The motion's own result, perhaps stopped at a limit: the pointer
      // stays free (it may be on its way out of the window).
      d.settledX = d.cursorX;
      d.settledY = d.cursorY;
      d.drawn = false;
      Reaim(h);
      return;
    }
  }
  if (!d.drawn) return;
  d.drawn = false;
  if (d.cursorX == d.settledX && d.cursorY == d.settledY) return;
  // The program moved its cursor by itself: the pointer follows, and the
  // motion it made before no longer counts.
  d.settledX = d.cursorX;
  d.settledY = d.cursorY;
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
  d.drawnSinceRead = false;
  d.expectX = d.settledX + 2 * dx;
  d.expectY = d.settledY + 2 * dy;
}

}  // namespace plotix
