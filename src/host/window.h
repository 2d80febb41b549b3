// The real window, as the host sees it: a window module (the SDL window of
// src/window, loaded by window_loader.cpp) behind the plain interface of
// window_api.h shows the frame and reports the desktop's events.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/graphics_state.h"
#include "host/window_api.h"

namespace plotix {

struct TextScreen;

// Copy these parts of a frame `width` pixels wide into another of its size.
inline void CopyFrameBoxes(std::vector<uint8_t>& to, const std::vector<uint8_t>& from, int width,
                           const std::vector<FrameBox>& boxes) {
  for (const FrameBox& b : boxes)
    for (int y = b.y1; y <= b.y2; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + b.x1;
      std::memcpy(&to[at], &from[at], static_cast<std::size_t>(b.x2 - b.x1 + 1));
    }
}

// The window module's window, and the frame its text screen is drawn in.
struct Window {
  const PlotixWindowApi* api = nullptr;
  void* window = nullptr;          // the module's own
  Graphics text;                   // the text screen as a frame of the window's size, 16 colours
  std::vector<uint8_t> textShown;  // the text screen's frame the window shows (empty: none)
  int paletteOf = -1;              // the highest colour the palette was made for
  uint32_t palette[256] = {};
  std::vector<PlotixBox> boxes;  // scratch for a present
  Window() = default;
  ~Window();  // closes the module's window
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

// The edition's window: the PC's window module, loaded (window_loader.cpp),
// or the page's canvas (src/web); null when there is none.
const PlotixWindowApi* LoadWindowApi();
// Open a window showing a framebuffer of the graphics' size; null when no
// real video driver can be started (no display).
std::unique_ptr<Window> WindowOpen(const Graphics& g);
// Show these parts of the framebuffer now (one update of the window for all).
void WindowPresent(Window& w, const Graphics& g, const std::vector<FrameBox>& boxes);
// Show the text screen now, drawn at the framebuffer's size (in the EGA
// palette, as a framebuffer of a 16-colour mode).
void WindowPresentText(Window& w, const TextScreen& s);
void WindowSetTitle(Window& w, const std::string& title);
// Collect the pending events; when none is pending, wait up to waitMs for the
// first one (waitMs < 0: until one comes). A terminating signal ends the
// wait.
void WindowPoll(Window& w, int waitMs, std::vector<PlotixEvent>& out);
// The same, the wait also ending when one of `fds` is readable (a child's
// terminal): one wait for the window and the program's own descriptors.
void WindowPollFds(Window& w, int waitMs, std::vector<int> fds, std::vector<PlotixEvent>& out);
// Switch between the window and the full screen, the pointer kept on its pixel.
void WindowToggleFullScreen(Window& w);
// Move the hidden pointer onto a framebuffer pixel, when it is over the window.
void WindowWarpPointer(Window& w, int x, int y);

}  // namespace plotix
