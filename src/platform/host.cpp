// The host's portable half: where input comes from (a replay script or the
// window's devices), when the window is presented, how long an idle pass
// waits, and what is written at the end (--screenshot, --record).
#include "platform/host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/replay.h"
#include "platform/signals.h"
#include "platform/window.h"

namespace plotix {

namespace {

constexpr int64_t FrameMs = 16;          // at most about 60 presents a second
constexpr int64_t FigureHoldMs = 50;     // idle presents wait this long after a figure present
constexpr int64_t IdleCheckMs = 100;     // how often an idle program's frame is compared
constexpr int64_t BusyMs = 1000;         // the screen changed this recently: the program is busy
constexpr int BusyWaitMs = 1;            // idle-pass wait while busy (keeps counted loops going)
constexpr int IdleWaitMs = 20;           // idle-pass wait otherwise
constexpr int BlockingWaitMs = 50;       // wait slice of a blocking read

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CheckTerminated() {
  if (int sig = PendingTerminationSignal()) throw Terminated(sig);
}

void Record(Host& h, const ReplayEvent& e) {
  if (!h.options.recordPath.empty()) h.recordText += FormatReplayEvent(e) + "\n";
}

void PumpDevices(Host& h, int waitMs) {
  if (!h.window) return;
  std::vector<DeviceEvent> events;
  WindowPoll(*h.window, waitMs, events);
  h.lastPumpMs = NowMs();
  for (const auto& e : events) RouteDeviceEvent(h, e);
}

// Whether the framebuffer differs from what the window shows. The program
// redraws its cursor at every mouse poll, so a new generation alone does not
// mean a new picture.
bool FrameDiffers(const Host& h, const Graphics& g) { return g.frame != h.shownFrame; }

bool Busy(const Host& h, int64_t now) {
  return now - h.lastChangeMs < BusyMs || now - h.lastFigureMs < BusyMs;
}

// Looks, at most once a frame, whether the picture changed: then the program
// is busy and the next present is due; otherwise the window is up to date.
// An idle program changes its picture only after input, so without input it
// is looked at less often.
void NoteChange(Host& h, const Graphics& g, int64_t now) {
  if (g.generation == h.seenGeneration) return;
  const bool soon = h.inputSinceCheck || Busy(h, now);
  if (now - h.lastCheckMs < (soon ? FrameMs : IdleCheckMs)) return;
  h.lastCheckMs = now;
  h.inputSinceCheck = false;
  h.seenGeneration = g.generation;
  if (FrameDiffers(h, g)) h.lastChangeMs = now;
  else h.presentedGeneration = g.generation;
}

// Presents a changed frame at once, whatever the frame rate (before blocking).
void PresentChanged(Host& h, const Graphics& g) {
  if (!h.window || g.generation == h.presentedGeneration) return;
  h.presentedGeneration = g.generation;
  if (!FrameDiffers(h, g)) return;
  WindowPresent(*h.window, g);
  h.shownFrame = g.frame;
  h.lastPresentMs = NowMs();
}

// The next script event the program can take: without a mouse, mouse events
// are dropped (nothing would ever read them and the script would stall).
const ReplayEvent* NextEvent(Host& h) {
  Replay& r = *h.replay;
  if (h.options.noMouse)
    while (r.next < r.events.size() && r.events[r.next].kind != ReplayEvent::Key) ++r.next;
  return r.next < r.events.size() ? &r.events[r.next] : nullptr;
}

// The driver counts mouse events until the program reads them.
void CountMouseEvent(Host& h, const ReplayEvent& e) {
  if (e.kind == ReplayEvent::Move) {
    h.motionX += e.dx;
    h.motionY += e.dy;
  } else if (e.kind == ReplayEvent::Click) {
    h.presses[e.button] += e.count;
  }
}

int TakeKey(Host& h, const std::vector<int>& bytes) {
  ReplayEvent e;
  e.bytes = bytes;
  Record(h, e);
  h.pendingKeys.assign(bytes.begin() + 1, bytes.end());
  return bytes.front();
}

// A scripted mouse event is handed to a mouse poll only after the keyboard
// has been polled since the previous event was taken. At human speed many
// passes lie between two events, so the motion or click that follows a key
// (or another mouse event) is seen at a later pass, not by the poll that
// comes right after it in the same pass.
bool MouseEventDue(const Host& h) {
  return h.keyPollSinceTake && h.replay->next < h.replay->events.size();
}

int16_t ClampMickeys(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

void RouteDeviceEvent(Host& h, const DeviceEvent& e) {
  if (e.kind == DeviceEvent::Close) {
    h.closeRequested = true;
    return;
  }
  if (h.replay) return;  // the script is the only input; the close button still works
  h.inputSinceCheck = true;
  switch (e.kind) {
    case DeviceEvent::Key:
      if (!e.bytes.empty()) h.queuedKeys.push_back(e.bytes);
      break;
    case DeviceEvent::Motion: {
      // Two framebuffer pixels make a mickey, which moves the program's
      // cursor two screen pixels: it keeps pace with the pointer.
      const int tx = h.pixelRemX + e.dx, ty = h.pixelRemY + e.dy;
      h.pixelRemX = tx % 2;
      h.pixelRemY = ty % 2;
      h.motionX = std::clamp(h.motionX + tx / 2, -32768, 32767);
      h.motionY = std::clamp(h.motionY + ty / 2, -32768, 32767);
      break;
    }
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
    if (cp == 0) continue;
    DeviceEvent e;
    e.bytes = {KeyOfCodePoint(cp)};
    out.push_back(e);
  }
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
  InstallTerminationHandlers();
  return true;
}

bool HostOpenDisplay(Host& h, const Graphics& g) {
  if (h.options.headless) return true;
  if (h.window) return true;
  if (!WindowOpen(h, g)) return false;  // shows the frame as it is
  h.shownFrame = g.frame;
  h.presentedGeneration = g.generation;
  return true;
}

void HostCloseDisplay(Host& h) {
  if (h.window) WindowClose(h);
}

void HostHideDisplay(Host& h) {
  if (h.window) WindowSetShown(*h.window, false);
}

void HostShowDisplay(Host& h, const Graphics& g) {
  if (!h.window) return;
  WindowSetShown(*h.window, true);
  h.presentedGeneration = ~0ull;
  h.shownFrame.clear();
  PresentChanged(h, g);
}

bool HostKeyWaiting(Host& h, const Graphics& g) {
  CheckTerminated();
  if (!h.pendingKeys.empty()) return true;
  const int64_t now = NowMs();
  if (h.window) {
    NoteChange(h, g, now);
    // Present only a frame that was looked at: comparing at every pass
    // would cost more than the idle program does otherwise.
    if (h.seenGeneration == g.generation) HostPresent(h, g, false);
  }
  if (h.replay) {
    PumpDevices(h, 0);  // for the close button and exposures
    const ReplayEvent* e = NextEvent(h);
    if (!e) throw ReplayFinished();
    if (e->kind != ReplayEvent::Key) {
      if (h.keyPollSinceTake && h.dueMouseEvent == h.replay->next) {
        // A whole pass went by and no mouse poll took this event (the arc
        // entry does not read the right button): the driver counts it, to
        // be read whenever the program asks, and the script goes on.
        CountMouseEvent(h, *e);
        ++h.replay->next;
        h.keyPollSinceTake = false;
        return false;
      }
      h.dueMouseEvent = h.replay->next;
    }
    h.keyPollSinceTake = true;
    return e->kind == ReplayEvent::Key;
  }
  if (!h.queuedKeys.empty()) return true;
  if (!h.window) return false;
  // Nothing to do: wait for input rather than spin. While the picture is
  // changing or a figure is up the wait stays short, so that loops that count
  // passes keep their pace.
  PumpDevices(h, Busy(h, now) ? BusyWaitMs : IdleWaitMs);
  return !h.queuedKeys.empty();
}

int HostReadKey(Host& h, const Graphics& g) {
  for (;;) {
    CheckTerminated();
    if (!h.pendingKeys.empty()) {
      const int b = h.pendingKeys.front();
      h.pendingKeys.erase(h.pendingKeys.begin());
      return b;
    }
    if (h.replay) {
      if (h.window) {
        PumpDevices(h, 0);
        PresentChanged(h, g);
      }
      const ReplayEvent* next = NextEvent(h);
      if (!next) throw ReplayFinished();
      const ReplayEvent e = *next;
      ++h.replay->next;
      h.keyPollSinceTake = false;
      if (e.kind == ReplayEvent::Key) return TakeKey(h, e.bytes);
      CountMouseEvent(h, e);  // read by the next mouse poll
      continue;
    }
    if (!h.queuedKeys.empty()) {
      const std::vector<int> bytes = h.queuedKeys.front();
      h.queuedKeys.pop_front();
      return TakeKey(h, bytes);
    }
    if (!h.window) throw ReplayFinished();  // no device: nothing will ever come
    PresentChanged(h, g);
    PumpDevices(h, BlockingWaitMs);
  }
}

bool HostMouseReset(Host& h) { return !h.options.noMouse; }

void HostMouseMotion(Host& h, const Graphics&, int16_t& dx, int16_t& dy) {
  CheckTerminated();
  if (h.replay) {
    Replay& r = *h.replay;
    if (MouseEventDue(h) && r.events[r.next].kind == ReplayEvent::Move) {
      CountMouseEvent(h, r.events[r.next++]);
      h.keyPollSinceTake = false;
    }
  } else if (NowMs() - h.lastPumpMs > 1) {
    PumpDevices(h, 0);  // unless the keyboard poll of this pass just did
  }
  dx = ClampMickeys(h.motionX);
  dy = ClampMickeys(h.motionY);
  h.motionX = h.motionY = 0;
  if (dx != 0 || dy != 0) {
    ReplayEvent e;
    e.kind = ReplayEvent::Move;
    e.dx = dx;
    e.dy = dy;
    Record(h, e);
  }
}

int HostMousePresses(Host& h, const Graphics&, int button) {
  CheckTerminated();
  if (button != 0 && button != 1) return 0;
  if (h.replay) {
    Replay& r = *h.replay;
    if (MouseEventDue(h) && r.events[r.next].kind == ReplayEvent::Click &&
        r.events[r.next].button == button) {
      CountMouseEvent(h, r.events[r.next++]);
      h.keyPollSinceTake = false;
    }
  }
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

bool HostTakeCloseRequest(Host& h) {
  const bool r = h.closeRequested;
  h.closeRequested = false;
  return r;
}

void HostPresent(Host& h, const Graphics& g, bool figure) {
  if (!h.window || g.generation == h.presentedGeneration) return;
  const int64_t now = NowMs();
  if (now - h.lastPresentMs < FrameMs) return;
  if (figure) h.lastFigureMs = now;
  else if (now - h.lastFigureMs < FigureHoldMs) return;  // keep the figure on screen
  PresentChanged(h, g);
}

void HostDelay(Host& h, int ms) {
  if (!h.window) return;  // headless runs do not wait
  // Keys typed meanwhile are kept, as a keyboard buffer would.
  const int64_t end = NowMs() + ms;
  for (int64_t now = NowMs(); now < end && !PendingTerminationSignal(); now = NowMs()) {
    PumpDevices(h, static_cast<int>(std::min<int64_t>(end - now, BlockingWaitMs)));
  }
}

void HostFinish(Host& h, const Graphics& g) {
  const HostOptions& o = h.options;
  if (!o.screenshotPath.empty() && g.width > 0 && g.height > 0) {
    if (!WritePngRgb(o.screenshotPath, g.width, g.height, FrameRgb(g, 0, 0, g.width, g.height, 1)))
      std::fprintf(stderr, "plotix: cannot write the screenshot %s\n", o.screenshotPath.c_str());
  }
  if (!o.recordPath.empty()) {
    std::ofstream out(o.recordPath, std::ios::binary);
    out << h.recordText;
    out.close();
    if (!out) std::fprintf(stderr, "plotix: cannot write the record %s\n", o.recordPath.c_str());
  }
}

}  // namespace plotix
