// The host: the keyboard, the mouse driver, the display and the program's
// start and end, as the portable program calls them. Input comes from a
// replay script (host_replay.h) or the window's devices (host_devices.h); the
// window is presented by host_present.h. A run without a window (--headless)
// has no devices and no presentation.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_state.h"
#include "host/host_template.h"

namespace plotix {

struct Graphics;

// Open the host; false with a message on stderr when the replay script
// cannot be read (exit 64). Nothing process-wide changes: the editor's
// process sets up its signals at its start (system/process_start.h).
bool HostStart(Host& h, const HostOptions& options, std::string& error);
// Open the display with the framebuffer's size; false when there is none.
bool HostOpenDisplay(Host& h, Graphics& g);
void HostCloseDisplay(Host& h);
// RestoreCrtMode / SetGraphMode: the window shows a fresh text screen, and
// the framebuffer again. Leaving the text screen writes its rows, up to the
// last that is not blank, to the trace as "screen: " lines.
void HostHideDisplay(Host& h);
void HostShowDisplay(Host& h, Graphics& g);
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
// Whether child programs (the DOS shell, the download) can run at all: not
// in the browser edition, which has no program to run.
bool HostRunsPrograms(const Host& h);
// The browser edition's serial port (Web Serial), over which it sends a
// file without a transfer program: whether the browser has Web Serial; open
// the port (the first time the browser asks the user for one, during the
// key press that asked for it; it is kept for the session); read what comes
// within `timeoutMs`; write. Each gives 0 or an error number (ECANCELED when
// no port was chosen). The PC edition has none.
bool HostHasSerialPort(const Host& h);
int HostSerialOpen(Host& h);
int HostSerialRead(Host& h, int timeoutMs, std::string& into);
int HostSerialWrite(Host& h, std::string_view bytes);
// A drawing file was written by Save: the browser edition keeps its folder
// and hands the file to the browser as a download; the PC edition does nothing.
void HostFileSaved(Host& h, const std::string& path);
// Keep the text screen up until a key is pressed (the key is taken).
void HostWaitForKey(Host& h, Graphics& g);
// The window's title; set on the window only by HostShowTitleWhenDue, which
// the input calls make after presenting and before they wait, when its text
// changed, at most four times a second (HostTitleWaitMs: how long they may
// wait, so that a change is not held longer). Headless it is only kept in
// Host::title.
void HostSetTitle(Host& h, const std::string& title);
void HostShowTitleWhenDue(Host& h);
int HostTitleWaitMs(const Host& h, int waitMs);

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

// A key taken, added to the --record text (nothing without --record).
void HostRecordKey(Host& h, const std::vector<int>& bytes);

// Show or hide the template (host_template.h); the window shows it at once.
void HostShowTemplate(Host& h, Graphics& g, bool shown);
// An image the user gave the window to trace over (the browser edition's
// page: a PNG or JPEG dropped or picked, decoded by the browser), taken
// once: 8-bit RGBA, rows top down, already upright. The PC edition has none
// (its template comes by --template).
struct HostImage {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
};
bool HostTakeImage(Host& h, HostImage& out);

// Write --screenshot and --record files at the end of a run.
void HostFinish(Host& h, const Graphics& g);

}  // namespace plotix
