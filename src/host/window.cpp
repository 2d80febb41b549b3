// The window calls of window.h over the table of the plain window interface
// (window_api.h) that LoadWindowApi gives: the window module's on the PC,
// the canvas's in the page.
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

void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes) { Show(w, g, boxes); }

void WindowPresentText(Window& w, const TextScreen& s) {
  RenderTextScreen(s, w.text.width, w.text.height, w.text.frame);
  Show(w, w.text, {FrameBox{0, 0, w.text.width - 1, w.text.height - 1}});
}

void WindowSetTitle(Window& w, const std::string& title) { w.api->setTitle(w.window, title.c_str()); }

void WindowPoll(Window& w, int waitMs, std::vector<PlotixEvent>& out) {
  PlotixEvent events[64];
  for (int n = w.api->poll(w.window, waitMs, events, 64);; n = w.api->poll(w.window, 0, events, 64)) {
    out.insert(out.end(), events, events + n);
    if (n < 64) return;
  }
}

void WindowWarpPointer(Window& w, int x, int y) { w.api->warpPointer(w.window, x, y); }

void WindowToggleFullScreen(Window& w) { w.api->toggleFullScreen(w.window); }

}  // namespace plotix
