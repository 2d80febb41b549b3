// The host's calls as the program makes them: each input call takes its
// input from the replay script or the window's devices, looks at the frame
// and waits as presentation allows; start and end (--screenshot, --record).
#include "host/host.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>

#include "console/session.h"
#include "console/text_screen.h"
#include "device/graphics.h"
#include "host/host_devices.h"
#include "host/host_present.h"
#include "host/host_replay.h"
#include "system/png.h"
#include "host/replay.h"
#include "system/signals.h"
#include "host/window.h"

namespace plotix {

namespace {

constexpr int BlockingWaitMs = 50;  // wait slice of a timed delay

void CheckTerminated() {
  if (int sig = PendingTerminationSignal()) throw Terminated(sig);
}

void Record(Host& h, const ReplayEvent& e) {
  if (!h.options.recordPath.empty()) h.recordText += FormatReplayEvent(e) + "\n";
}

int TakeKey(Host& h, const std::vector<int>& bytes) {
  HostRecordKey(h, bytes);
  h.pendingKeys.assign(bytes.begin() + 1, bytes.end());
  return bytes.front();
}

int16_t ClampMickeys(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Before input is taken: what the program drew since the last call is looked
// at, and shown if a frame is due.
void ShowDrawn(Host& h, Graphics& g) {
  if (!h.window || h.text) return;  // text mode shows the text screen
  PresentIfDue(h, g, false);
}

}  // namespace

// Host owns the window, the replay and the text screen: its constructor and
// destructor live where all three are complete types.
Host::Host() = default;
Host::~Host() = default;

void HostRecordKey(Host& h, const std::vector<int>& bytes) {
  ReplayEvent e;
  e.bytes = bytes;
  Record(h, e);
}

bool HostStart(Host& h, const HostOptions& options, std::string& error) {
  h.options = options;
  if (!options.replayPath.empty()) {
    auto replay = std::make_unique<Replay>();
    if (!ParseReplayFile(options.replayPath, *replay, error)) return false;
    h.replay = std::move(replay);
  } else if (options.headless) {
    h.replay = std::make_unique<Replay>();  // no devices: an empty script
  }
  return true;
}

bool HostOpenDisplay(Host& h, Graphics& g) {
  if (h.options.headless) return true;
  if (h.window) return true;
  h.window = WindowOpen(g);
  if (!h.window) return false;
  // Nothing is shown yet: the first look shows the whole frame, by then the
  // program's first screen rather than the cleared one.
  h.presentation.shown.clear();
  return true;
}

void HostCloseDisplay(Host& h) { h.window.reset(); }

void HostShowDisplay(Host& h, Graphics& g) {
  HostLeaveTextMode(h);
  if (!h.window) return;
  PresentWhole(h, g);
}

bool HostKeyWaiting(Host& h, Graphics& g) {
  CheckTerminated();
  if (!h.pendingKeys.empty()) return true;
  SettleCursor(h, false);
  ShowDrawn(h, g);
  if (h.replay) {
    PumpDevices(h, 0);  // for the close button and exposures
    return ReplayKeyWaiting(h);
  }
  if (!h.devices.queuedKeys.empty()) return true;
  if (!h.window) return false;
  // Nothing to do: wait for input, or until a frame or a counted pass is due.
  HostShowTitleWhenDue(h);
  PumpDevices(h, HostTitleWaitMs(h, PollWaitMs(h, true)));
  return !h.devices.queuedKeys.empty();
}

int HostReadKey(Host& h, Graphics& g) {
  for (;;) {
    CheckTerminated();
    if (!h.pendingKeys.empty()) {
      const int b = h.pendingKeys.front();
      h.pendingKeys.erase(h.pendingKeys.begin());
      return b;
    }
    SettleCursor(h, false);
    ShowDrawn(h, g);
    if (h.replay) {
      PumpDevices(h, 0);
      return TakeKey(h, ReplayNextKey(h));
    }
    if (!h.devices.queuedKeys.empty()) {
      const std::vector<int> bytes = h.devices.queuedKeys.front();
      h.devices.queuedKeys.pop_front();
      return TakeKey(h, bytes);
    }
    if (!h.window) throw ReplayFinished();  // no device: nothing will ever come
    HostShowTitleWhenDue(h);
    PumpDevices(h, HostTitleWaitMs(h, PollWaitMs(h, false)));
  }
}

bool HostMouseReset(Host& h) { return !h.options.noMouse; }

void HostMouseMotion(Host& h, const Graphics& /*g*/, int16_t& dx, int16_t& dy) {
  CheckTerminated();
  NoteMousePoll(h, false);
  if (h.replay) {
    ReplayOfferMotion(h);
  } else {
    SettleCursor(h, true);
    if (MonotonicMs() - h.devices.lastPumpMs > 1) PumpDevices(h, 0);  // unless this pass just did
  }
  dx = ClampMickeys(h.motionX);
  dy = ClampMickeys(h.motionY);
  h.motionX = h.motionY = 0;
  if (!h.replay) NoteMotionRead(h, dx, dy);
  if (dx != 0 || dy != 0) {
    ReplayEvent e;
    e.kind = ReplayEvent::Move;
    e.dx = dx;
    e.dy = dy;
    Record(h, e);
  }
}

int HostMousePresses(Host& h, const Graphics& /*g*/, int button) {
  CheckTerminated();
  if (button != 0 && button != 1) return 0;
  NoteMousePoll(h, button == 1);
  if (h.replay) ReplayOfferPresses(h, button);
  else SettleCursor(h, false);
  const int n = h.presses[button];
  h.presses[button] = 0;
  if (n > 0) {
    ReplayEvent e;
    e.kind = ReplayEvent::Click;
    e.button = button;
    e.count = n;
    Record(h, e);
  }
  return n;
}

void HostCursorMoved(Host& h, int screenX, int screenY) {
  DeviceInput& d = h.devices;
  if (h.replay) return;  // a script moves no pointer
  d.cursorX = screenX;
  d.cursorY = screenY;
  d.drawn = d.drawnSinceRead = true;
  if (d.cursorKnown) return;
  d.cursorKnown = true;
  d.gridX = screenX;
  d.gridY = screenY;
  d.settledX = screenX;
  d.settledY = screenY;
}

bool HostTakeCloseRequest(Host& h) {
  const bool r = h.closeRequested;
  h.closeRequested = false;
  return r;
}

void HostPresent(Host& h, Graphics& g, bool figure) { PresentIfDue(h, g, figure); }

void HostDelay(Host& h, int ms) {
  if (!h.window) return;  // headless runs do not wait
  // Keys typed meanwhile are kept, as a keyboard buffer would.
  const int64_t end = MonotonicMs() + ms;
  for (int64_t now = MonotonicMs(); now < end && !PendingTerminationSignal(); now = MonotonicMs())
    PumpDevices(h, static_cast<int>(std::min<int64_t>(end - now, BlockingWaitMs)));
}

void HostShowTemplate(Host& h, Graphics& g, bool shown) {
  if (HostTemplateShown(h) == shown) return;
  SetTemplateShown(h, shown);
  PresentWhole(h, g);
}

void HostFinish(Host& h, const Graphics& g) {
  const HostOptions& o = h.options;
  if (!o.screenshotPath.empty() && g.width > 0 && g.height > 0) {
    // Ended in text mode (a child or a page was up): the screen is the text screen.
    std::vector<uint32_t> rgb;
    if (h.text) {
      std::vector<uint8_t> colours;
      RenderTextScreen(*h.text, g.width, g.height, colours);
      for (uint8_t c : colours) rgb.push_back(TextColourRgb(c));
    } else {
      // As the window shows it: with the template when one is shown.
      const Graphics& shown = PresentedFrame(h, g, {FrameBox{0, 0, g.width - 1, g.height - 1}});
      rgb = FrameRgb(shown, 0, 0, g.width, g.height, 1);
    }
    if (!WritePngRgb(o.screenshotPath, g.width, g.height, rgb))
      std::fprintf(stderr, "plotix: cannot write the screenshot %s\n", o.screenshotPath.c_str());
  }
  HostLeaveTextMode(h);  // what the text screen showed goes to the trace
  // Jobs that earlier children left running in their sessions end with the editor.
  EndSessions(h.childSessions, {SIGHUP, SIGTERM});
  h.childSessions.clear();
  if (!o.recordPath.empty()) {
    std::ofstream out(o.recordPath, std::ios::binary);
    out << h.recordText;
    out.close();
    if (!out) std::fprintf(stderr, "plotix: cannot write the record %s\n", o.recordPath.c_str());
  }
}

}  // namespace plotix
