// The host: the keyboard, the mouse driver, the display and the program's
// start and end, as the portable program calls them. Input comes from a
// replay script (host_replay.h) or the window's devices (host_devices.h); the
// window is presented by host_present.h. A run without a window (--headless)
// has no devices and no presentation.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host_devices.h"
#include "platform/host_present.h"
#include "platform/host_replay.h"

namespace plotix {

struct Graphics;
struct Replay;
struct Window;

struct HostOptions {
  bool headless = false;
  bool noMouse = false;
  std::string replayPath;
  std::string recordPath;
  std::string screenshotPath;
};

// Thrown by an input call when the replay script has run out.
struct ReplayFinished : std::runtime_error {
  ReplayFinished() : std::runtime_error("replay finished") {}
};
// Thrown by an input call after a terminating signal arrived.
struct Terminated : std::runtime_error {
  explicit Terminated(int sig) : std::runtime_error("terminated"), signal(sig) {}
  int signal;
};

struct Host {
  HostOptions options;
  std::unique_ptr<Window> window;   // null when headless or not yet opened
  std::unique_ptr<Replay> replay;   // null when input comes from the devices
  std::vector<int> pendingKeys;     // bytes of a key not yet read (scan codes)
  int motionX = 0, motionY = 0;     // mouse motion not yet read, in mickeys
  int presses[2] = {0, 0};          // left, right: presses not yet read
  bool closeRequested = false;
  std::string recordText;           // events taken, in script form (--record)
  ReplaySource replaySource;
  DeviceInput devices;
  Presentation presentation;
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
};

// Open the host; false with a message on stderr when the replay script
// cannot be read (exit 64).
bool HostStart(Host& h, const HostOptions& options, std::string& error);
// Open the display with the framebuffer's size; false when there is none.
bool HostOpenDisplay(Host& h, Graphics& g);
void HostCloseDisplay(Host& h);
// RestoreCrtMode / SetGraphMode: hide and show the window.
void HostHideDisplay(Host& h);
void HostShowDisplay(Host& h, Graphics& g);

// Keyboard: is a key waiting (when none is, waits for input or the next frame
// instead of spinning), and a blocking read; extended keys come as 0 then the
// scan code.
bool HostKeyWaiting(Host& h, Graphics& g);
int HostReadKey(Host& h, Graphics& g);
// Mouse: the driver's reset (present unless --no-mouse), motion in mickeys and
// press counts since the previous call.
bool HostMouseReset(Host& h);
void HostMouseMotion(Host& h, const Graphics& g, int16_t& dx, int16_t& dy);
int HostMousePresses(Host& h, const Graphics& g, int button);
// The program's cursor now points at this screen pixel (its hot spot). Called
// whenever the cursor image is drawn; the host keeps the system pointer over
// the window under it.
void HostCursorMoved(Host& h, int screenX, int screenY);
// A close request of the window, taken once.
bool HostTakeCloseRequest(Host& h);

// Present the framebuffer: `figure` presents only when a frame is due and
// marks the time, so that idle presents do not flicker a figure away.
void HostPresent(Host& h, Graphics& g, bool figure);
void HostDelay(Host& h, int ms);

// Write --screenshot and --record files at the end of a run.
void HostFinish(Host& h, const Graphics& g);

}  // namespace plotix
