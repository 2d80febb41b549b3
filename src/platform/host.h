// The host: keyboard, mouse, window, presentation and program start. The one
// seam between the portable program and the machine it runs on. A real SDL2
// window or a headless twin is chosen at start (--headless); input comes from
// the window's devices or from a replay script (--replay).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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
  std::deque<std::vector<int>> queuedKeys;  // keys typed ahead on the window
  int motionX = 0, motionY = 0;     // mouse motion not yet read, in mickeys
  int pixelRemX = 0, pixelRemY = 0; // framebuffer pixels not yet a whole mickey
  int presses[2] = {0, 0};          // left, right
  bool closeRequested = false;
  bool keyPollSinceTake = true;     // replay: the keyboard was polled since the last event was taken
  std::size_t dueMouseEvent = ~std::size_t{0};  // replay: the mouse event a keyboard poll last found next
  uint64_t presentedGeneration = ~0ull;
  int64_t lastPresentMs = 0;
  int64_t lastFigureMs = -1000000;
  int64_t lastChangeMs = 0;
  uint64_t seenGeneration = ~0ull;  // the frame generation at the last idle pass
  int64_t lastPumpMs = -1000000;    // when the window's events were last collected
  int64_t lastCheckMs = -1000000;   // when the frame was last compared with the window's
  std::vector<uint8_t> shownFrame;  // the frame the window shows
  bool inputSinceCheck = false;     // a device event arrived since that comparison
  std::string recordText;           // events taken, in script form (--record)
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
};

// Open the host; false with a message on stderr when the replay script
// cannot be read (exit 64).
bool HostStart(Host& h, const HostOptions& options, std::string& error);
// Open the display with the framebuffer's size; false when there is none.
bool HostOpenDisplay(Host& h, const Graphics& g);
void HostCloseDisplay(Host& h);
// RestoreCrtMode / SetGraphMode: hide and show the window.
void HostHideDisplay(Host& h);
void HostShowDisplay(Host& h, const Graphics& g);

// Keyboard: is a key waiting (waits briefly for input when none is, instead
// of spinning), and a blocking read; extended keys come as 0 then the scan code.
bool HostKeyWaiting(Host& h, const Graphics& g);
int HostReadKey(Host& h, const Graphics& g);
// Mouse: the driver's reset (present unless --no-mouse), motion in mickeys and
// press counts since the previous call.
bool HostMouseReset(Host& h);
void HostMouseMotion(Host& h, const Graphics& g, int16_t& dx, int16_t& dy);
int HostMousePresses(Host& h, const Graphics& g, int button);
// A close request of the window, taken once.
bool HostTakeCloseRequest(Host& h);

// Present the framebuffer: `figure` presents only when a frame is due and
// marks the time, so that idle presents do not flicker a figure away.
void HostPresent(Host& h, const Graphics& g, bool figure);
void HostDelay(Host& h, int ms);

// Write --screenshot and --record files at the end of a run.
void HostFinish(Host& h, const Graphics& g);

}  // namespace plotix
