// The window calls of window.h over the table of the plain window interface
// (window_api.h) that LoadWindowApi gives: the window module's on the PC,
// the canvas's in the page.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "console/text_screen.h"
#include "device/graphics.h"
#include "host/window.h"
#include "system/signals.h"

namespace plotix {

Window::~Window() { api->close(window); }

namespace {

// Asked by the module while it waits: a terminating signal ends the wait.
int TerminationPending() { return PendingTerminationSignal() != 0 ? 1 : 0; }

// The graphics' frame as the interface shows it, through its mode's palette.
void Show(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) {
  if (w.paletteOf != g.highest) {
    for (int c = 0; c < 256; ++c) w.palette[c] = PaletteRGB(g, static_cast<uint8_t>(c));
    w.paletteOf = g.highest;
  }
  const PlotixFrame frame{g.frame.data(), g.width, g.height, g.width, w.palette};
  w.boxes.clear();
  for (const FrameBox& b : boxes) w.boxes.push_back(PlotixBox{b.x1, b.y1, b.x2, b.y2});
  w.api->present(w.window, &frame, w.boxes.data(), static_cast<int>(w.boxes.size()));
}

}  // namespace

std::unique_ptr<Window> WindowOpen(const Graphics& g) {
  const PlotixWindowApi* api = LoadWindowApi();
  if (!api) return nullptr;
  void* window = api->open(g.width, g.height, "PLOTIX", TerminationPending);
  if (!window) return nullptr;
  auto w = std::make_unique<Window>();
  w->api = api;
  w->window = window;
  w->text.width = g.width;
  w->text.height = g.height;
  w->text.highest = 15;
  return w;
}

void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) {
  w.textShown.clear();  // the window shows the graphics now
  Show(w, g, boxes);
}

// The text screen drawn whole (a few hundred microseconds), but only the rows
// that differ from what the window shows are sent: a typed key's echo is a
// cell, not the whole window.
void WindowPresentText(Window& w, const TextScreen& s) {
  RenderTextScreen(s, w.text.width, w.text.height, w.text.frame);
  const std::vector<uint8_t>& now = w.text.frame;
  std::vector<FrameBox> boxes;
  if (w.textShown.size() != now.size()) {
    boxes.push_back(FrameBox{0, 0, w.text.width - 1, w.text.height - 1});
  } else {
    const std::size_t width = static_cast<std::size_t>(w.text.width);
    for (int y = 0; y < w.text.height; ++y) {
      const uint8_t* a = &now[static_cast<std::size_t>(y) * width];
      const uint8_t* b = &w.textShown[static_cast<std::size_t>(y) * width];
      if (std::memcmp(a, b, width) == 0) continue;
      int x1 = 0, x2 = w.text.width - 1;
      while (a[x1] == b[x1]) ++x1;
      while (a[x2] == b[x2]) --x2;
      if (!boxes.empty() && boxes.back().y2 == y - 1) {  // the band of rows goes on
        FrameBox& band = boxes.back();
        band.x1 = std::min(band.x1, x1);
        band.x2 = std::max(band.x2, x2);
        band.y2 = y;
      } else {
        boxes.push_back(FrameBox{x1, y, x2, y});
      }
    }
    if (boxes.empty()) return;
  }
  w.textShown = now;
  Show(w, w.text, boxes);
}

void WindowSetTitle(Window& w, const std::string& title) { w.api->setTitle(w.window, title.c_str()); }

void WindowPoll(Window& w, int waitMs, std::vector<PlotixEvent>& out) { WindowPollFds(w, waitMs, {}, out); }

void WindowPollFds(Window& w, int waitMs, std::vector<int> fds, std::vector<PlotixEvent>& out) {
  PlotixEvent events[64];
  // The signal wake ends the wait, so the module needs no signal mask for it.
  fds.push_back(TerminationWakeFd());
  auto poll = [&](int ms) {
    return w.api->pollFds ? w.api->pollFds(w.window, ms, fds.data(), static_cast<int>(fds.size()), events, 64)
                          : w.api->poll(w.window, ms, events, 64);
  };
  for (int n = poll(waitMs);; n = poll(0)) {
    out.insert(out.end(), events, events + n);
    if (n < 64) return;
  }
}

void WindowWarpPointer(Window& w, int x, int y) { w.api->warpPointer(w.window, x, y); }

void WindowToggleFullScreen(Window& w) { w.api->toggleFullScreen(w.window); }

}  // namespace plotix
