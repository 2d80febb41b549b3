// The real window (SDL2), as the host sees it. Only sdl_window.cpp knows SDL;
// it turns the desktop's events into device events that the host routes.
#pragma once
#include <string>
#include <vector>

namespace plotix {

struct Graphics;
struct Host;
struct TextScreen;
struct Window;

struct DeviceEvent {
  enum Kind { Key, Motion, Press, Close } kind = Key;
  std::vector<int> bytes;  // Key: 1 byte, or 0 and a scan code
  int dx = 0, dy = 0;      // Motion: pointer motion in framebuffer pixels
  int button = 0;          // Press: 0 left, 1 right
};

// Open a window showing a framebuffer of the graphics' size; false when no
// real video driver can be started (no display).
bool WindowOpen(Host& h, const Graphics& g);
void WindowClose(Host& h);
void WindowSetShown(Window& w, bool shown);
// Show the framebuffer now.
void WindowPresent(Window& w, const Graphics& g);
// Show the text screen now, drawn at the framebuffer's size (in the EGA
// palette, as a framebuffer of a 16-colour mode).
void WindowPresentText(Window& w, const TextScreen& s);
void WindowSetTitle(Window& w, const std::string& title);
// Collect the pending device events; when none is pending, wait up to waitMs
// for the first one.
void WindowPoll(Window& w, int waitMs, std::vector<DeviceEvent>& out);

// Apply a device event to the host: keys are queued, motion is counted in
// mickeys (half a framebuffer pixel's remainder carried), presses counted, a
// close noted. With a replay script only the close is taken.
void RouteDeviceEvent(Host& h, const DeviceEvent& e);
// Text input as key events: one byte per code point up to 255, others dropped.
void TextToKeys(const std::string& utf8, std::vector<DeviceEvent>& out);

}  // namespace plotix
