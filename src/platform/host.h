// The host: keyboard, mouse, window, presentation and program start. The one
// seam between the portable program and the machine it runs on. A real SDL2
// window or a headless twin is chosen at start (--headless); input comes from
// the window's devices or from a replay script (--replay).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_screen.h"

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
  std::unique_ptr<TextScreen> text; // the text screen, while graphics mode is left
  uint64_t presentedTextGeneration = ~0ull;
  int64_t lastTextPresentMs = 0;
  std::ostream* trace = nullptr;    // --trace: receives the text screen's last contents
  std::string title, shownTitle;    // the title wanted, and the one the window shows
  int64_t lastTitleMs = -1000000;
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
// RestoreCrtMode / SetGraphMode: the window shows a fresh text screen, and
// the framebuffer again. Leaving the text screen writes its rows, up to the
// last that is not blank, to the trace as "screen: " lines.
void HostHideDisplay(Host& h);
void HostShowDisplay(Host& h, const Graphics& g);
void HostLeaveTextMode(Host& h);
// A line of text on the text screen.
void HostWriteText(Host& h, const std::string& line);
// Run a child program on the text screen until it ends: its output is shown,
// the keyboard is its own (during a replay the script's keys, each once the
// child has been silent for a quarter of a second, then an end of file when
// the script has run out), SIGINT and SIGQUIT of the editor are ignored.
// Returns 0 with the child's exit code (or 128 + the signal) in `status`, or
// the system's error number for a failed start. A terminating signal hangs
// the child up and ends the editor (Terminated).
int HostRunChild(Host& h, const std::string& path, const std::vector<std::string>& args, int& status);
// Keep the text screen up until a key is pressed (the key is taken).
void HostWaitForKey(Host& h, const Graphics& g);
// The window's title; shown at most four times a second, a change held back
// by HostShowTitleWhenDue, which the input calls make before they wait
// (HostTitleWaitMs: how long they may wait, so that it is not held longer).
// Headless it is only kept in Host::title.
void HostSetTitle(Host& h, const std::string& title);
void HostShowTitleWhenDue(Host& h);
int HostTitleWaitMs(const Host& h, int waitMs);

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
