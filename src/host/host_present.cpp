// Presentation by deadlines: the frame is looked at after every input call,
// what changed is shown at once unless a frame was started less than a frame
// interval ago, and the keyboard poll waits for the next deadline, or for
// input when nothing is due.
#include "host/host_present.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "device/graphics.h"
#include "host/host_state.h"
#include "host/host_template.h"

namespace plotix {

namespace {

constexpr int64_t FrameMs = 16;       // at most about 60 presents a second
constexpr int64_t FigureHoldMs = 50;  // other frames wait this long after a figure asked to be shown
constexpr int64_t BusyMs = 1000;      // without a mouse: the screen changed this recently
constexpr int PassMs = 1;             // a pass of a loop that counts passes
constexpr int BandJoinRows = 4;       // bands this close are sent as one

FrameBox Union(FrameBox a, FrameBox b) {
  if (a.x2 < a.x1) return b;
  if (b.x2 < b.x1) return a;
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

FrameBox WholeFrame(const Graphics& g) { return {0, 0, g.width - 1, g.height - 1}; }

// What the program drew on since the last look (the device keeps the box).
FrameBox TakeDrawnBox(Graphics& g) {
  const FrameBox d = TakeDirtyBox(g);
  if (d.Empty()) return {};
  return {std::max(d.x1, 0), std::max(d.y1, 0), std::min(d.x2, g.width - 1), std::min(d.y2, g.height - 1)};
}

// The window gets every pixel at the next present, whatever it showed (no
// compare: any byte may be a colour of the frame).
void SendWholeFrame(Presentation& p, const Graphics& g) {
  p.shown.assign(g.frame.size(), 0);
  p.pending.assign(g.frame.empty() ? 0 : 1, WholeFrame(g));
}

// Looks at what the program drew since the last look, keeping what differs
// from the window as pending.
void LookAtFrame(Host& h, Graphics& g) {
  Presentation& p = h.presentation;
  FrameBox box = TakeDrawnBox(g);
  if (box.x2 < box.x1) return;
  if (p.shown.size() != g.frame.size()) {
    SendWholeFrame(p, g);
  } else {
    for (const FrameBox& b : p.pending) box = Union(box, b);
    p.pending = ChangedBands(g.frame, p.shown, g.width, box);
  }
  if (!p.pending.empty()) p.lastChangeMs = MonotonicMs();
}

bool FigureHeld(const Presentation& p, int64_t now) { return now - p.lastFigureMs < FigureHoldMs; }

void Present(Host& h, Graphics& g, int64_t now) {
  Presentation& p = h.presentation;
  p.lastPresentMs = now;
  WindowPresent(*h.window, PresentedFrame(h, g, p.pending), p.pending);
  CopyFrameBoxes(p.shown, g.frame, g.width, p.pending);
  p.pending.clear();
  p.figureWaiting = false;
}

}  // namespace

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::vector<FrameBox> ChangedBands(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& shown, int width,
                                   FrameBox box) {
  std::vector<FrameBox> bands;
  if (box.x2 < box.x1 || width <= 0) return bands;
  const std::size_t n = static_cast<std::size_t>(box.x2 - box.x1 + 1);
  for (int y = box.y1; y <= box.y2; ++y) {
    const uint8_t* a = frame.data() + static_cast<std::size_t>(y) * width + box.x1;
    const uint8_t* b = shown.data() + static_cast<std::size_t>(y) * width + box.x1;
    if (std::memcmp(a, b, n) == 0) continue;
    int first = 0, last = static_cast<int>(n) - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    const FrameBox row{box.x1 + first, y, box.x1 + last, y};
    if (!bands.empty() && y - bands.back().y2 <= BandJoinRows) bands.back() = Union(bands.back(), row);
    else bands.push_back(row);
  }
  return bands;
}

void PresentIfDue(Host& h, Graphics& g, bool figure) {
  Presentation& p = h.presentation;
  if (!h.window) return;
  const int64_t now = MonotonicMs();
  if (figure) p.lastFigureMs = now;
  LookAtFrame(h, g);
  if (p.pending.empty()) return;
  const bool due = now - p.lastPresentMs >= FrameMs && (figure || !FigureHeld(p, now));
  if (due) Present(h, g, now);
  else if (figure) p.figureWaiting = true;
}

void PresentWhole(Host& h, Graphics& g) {
  Presentation& p = h.presentation;
  if (!h.window) return;
  TakeDirtyBox(g);
  SendWholeFrame(p, g);
  if (!p.pending.empty()) Present(h, g, MonotonicMs());
}

int PollWaitMs(Host& h, bool keyboardPoll) {
  Presentation& p = h.presentation;
  const int64_t now = MonotonicMs();
  int64_t wait = -1;
  const auto until = [&](int64_t at) {
    const int64_t ms = std::max<int64_t>(0, at - now);
    wait = wait < 0 ? ms : std::min(wait, ms);
  };
  if (p.figureWaiting) until(p.lastPresentMs + FrameMs);  // the loop's next figure is due then
  if (!p.pending.empty()) until(std::max(p.lastPresentMs + FrameMs, p.lastFigureMs + FigureHoldMs));
  if (keyboardPoll) {
    // A pass that reads the mouse but not its right button is the arc
    // entry's, which counts passes to time its preview: it keeps the pace
    // of a person's machine. Without a mouse every loop looks alike, so
    // passes keep that pace while the screen is changing.
    const bool counting = p.passMousePolls > 0 ? !p.passRightPolled : now - p.lastChangeMs < BusyMs;
    if (counting) until(now + PassMs);
    p.passMousePolls = 0;
    p.passRightPolled = false;
  }
  return static_cast<int>(std::min<int64_t>(wait, 1 << 30));
}

void NoteMousePoll(Host& h, bool rightButton) {
  ++h.presentation.passMousePolls;
  if (rightButton) h.presentation.passRightPolled = true;
}

}  // namespace plotix
