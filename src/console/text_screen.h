// The PC's text screen: an 80 x 25 terminal (libvterm) that shows a child
// program's output or text the editor writes, takes PC keyboard bytes as the
// child's input and is drawn with the 8 x 8 bitmap font.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/pty_child.h"
#include "console/terminal_guard.h"
#include "device/text_mode.h"

struct VTerm;

namespace plotix {

struct VTermCalls;

struct TextScreen {
  std::unique_ptr<VTermCalls> calls;  // libvterm, loaded when the first screen is made
  VTerm* vt = nullptr;                // null when the library could not be loaded
  TerminalGuard guard;                // what reaches the terminal library
  PtyChild child;
  uint64_t generation = 0;    // counts changes of the grid and the cursor
  bool cursorVisible = true;  // the child may hide the cursor
  int notedStops = 0;         // the child's stops that the last line has told of
  TextScreen();
  ~TextScreen();
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;
};

// Start a child program on the screen's terminal (see PtyChildStart); 0 or
// the system's error number for the failed start.
int TextScreenStart(TextScreen& s, const std::string& path, const std::vector<std::string>& args);
// Read the child's output into the grid, waiting up to waitMs for it; true
// when the grid or the cursor changed. A child that stopped is continued and
// the last row says so (ContinuedNote).
bool TextScreenPump(TextScreen& s, int waitMs);
// A key as the PC keyboard delivers it (one byte, or 0 and a scan code),
// written to the child as the terminal's input for that key.
void TextScreenKey(TextScreen& s, const std::vector<int>& bytes);
// A child's output as it came (what TextScreenPump reads), through the guard.
void TextScreenFeed(TextScreen& s, const std::string& bytes);
// Text shown as if the child had written it (LF starts a new line).
void TextScreenWrite(TextScreen& s, const std::string& text);
// Whether no child runs (it ended, or none was started), and how it ended:
// its exit code, or 128 + the signal that ended it.
bool TextScreenFinished(const TextScreen& s);
int TextScreenStatus(const TextScreen& s);
// End a child that still runs (as a closed terminal would).
void TextScreenHangUp(TextScreen& s);
// Ctrl+Break: end the child's session (SIGTERM, SIGKILL after a grace).
void TextScreenBreak(TextScreen& s);
// The line the screen's last row shows when a stopped child was continued.
extern const char* const ContinuedNote;

// The rows as UTF-8 text without trailing blanks, and the cursor's cell.
std::vector<std::string> TextScreenLines(const TextScreen& s);
void TextScreenCursor(const TextScreen& s, int& row, int& col, bool& visible);

// Draw the grid and the cursor into `colours` (width x height pixels, resized
// as needed) in the text mode's colour numbers (DrawTextGrid): the PC's
// sixteen text colours, those of the EGA palette, other colours coming out as
// the nearest of them.
void RenderTextScreen(const TextScreen& s, int width, int height, std::vector<uint8_t>& colours);

}  // namespace plotix
