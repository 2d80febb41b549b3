// The host's state: its options, and one record per part (device input,
// presentation, the replay source, the text screen, the title). The parts'
// operations take the whole Host and are declared beside their own files;
// the program's calls are in host.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/window.h"

namespace plotix {

struct Graphics;
struct Replay;
struct TextScreen;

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

struct DeviceInput {
  std::deque<std::vector<int>> queuedKeys;  // keys typed ahead on the window
  int64_t lastPumpMs = -1000000;            // when the window's events were last collected
  // The pointer over the window, in framebuffer pixels.
  bool pointerIn = false;
  int pointerX = 0, pointerY = 0;
  int pixelRemX = 0, pixelRemY = 0;  // before the cursor is known: pixels not yet a whole mickey
  // The program's cursor (the pixel it points at): as last drawn, and as
  // the host last accounted for it.
  bool cursorKnown = false;
  int gridX = 0, gridY = 0;  // where it was first drawn: on the Canvas grid
  int cursorX = 0, cursorY = 0;
  int settledX = 0, settledY = 0;
  bool drawn = false;            // the cursor was drawn since the last settle
  bool motionOut = false;        // motion was read and not yet accounted for...
  int expectX = 0, expectY = 0;  // ...which sends the cursor here, unclamped
  bool drawnSinceRead = false;   // the cursor was drawn since that motion was read
};

struct Presentation {
  std::vector<uint8_t> shown;        // the framebuffer as the window shows it
  std::vector<FrameBox> pending;     // the parts that differ from it, not yet shown
  int64_t lastPresentMs = -1000000;  // when the last present started
  int64_t lastFigureMs = -1000000;   // when a figure last asked to be shown
  bool figureWaiting = false;        // a changed figure waits for its frame
  int64_t lastChangeMs = -1000000;   // when a look last found a change
  int passMousePolls = 0;            // mouse polls since the last keyboard poll
  bool passRightPolled = false;      // one of them read the right button
};

// An image to trace over, shown under the drawing: at presentation (and in
// the screenshot) each background pixel of the framebuffer inside its
// rectangle where it is dark shows in the overlay colour; the framebuffer
// itself never holds it.
struct TemplateLayer {
  bool shown = false;
  int x = 0, y = 0, width = 0, height = 0;  // the screen rectangle it covers
  std::vector<uint8_t> dark;                // width * height, 1 where dark
  std::unique_ptr<Graphics> composed;       // the presented frame, made at each present
};

struct ReplaySource {
  bool keyPollSinceTake = true;                 // the keyboard was polled since the last event was taken
  std::size_t dueMouseEvent = ~std::size_t{0};  // the mouse event a keyboard poll last found next
};

struct Host {
  HostOptions options;
  std::unique_ptr<Window> window;  // null when headless or not yet opened
  std::unique_ptr<Replay> replay;  // null when input comes from the devices
  std::vector<int> pendingKeys;    // bytes of a key not yet read (scan codes)
  int motionX = 0, motionY = 0;    // mouse motion not yet read, in mickeys
  int presses[2] = {0, 0};         // left, right: presses not yet read
  bool closeRequested = false;
  std::string recordText;  // events taken, in script form (--record)
  ReplaySource replaySource;
  DeviceInput devices;
  Presentation presentation;
  TemplateLayer templateLayer;
  std::unique_ptr<TextScreen> text;  // the text screen, while graphics mode is left
  std::vector<int> childSessions;    // of the children started: ended with the editor
  uint64_t presentedTextGeneration = ~0ull;
  int64_t lastTextPresentMs = 0;
  std::ostream* trace = nullptr;  // --trace: receives the text screen's last contents
  std::string title, shownTitle;  // the title wanted, and the one the window shows
  int64_t lastTitleMs = -1000000;
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
};

}  // namespace plotix
