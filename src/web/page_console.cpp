// The console's calls in the page: the browser's console for the start-up
// lines, no interrupts to ignore, and the text screen. A page runs no child
// program, so its terminal is
// a plain 80 x 25 grid that takes the text the editor writes (the help page):
// printable characters, CR, LF, scrolling at the bottom and the cursor's
// show and hide. It is drawn as the PC edition draws its terminal's grid:
// the 8 x 8 bitmap font in light grey on black, the rows doubled when 400
// rows fit, the PC's underline cursor.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "console/process.h"
#include "console/pty_child.h"
#include "console/session.h"
#include "console/text_screen.h"
#include "device/text_mode.h"
#include "device/graphics.h"
#include "host/replay.h"

// text_screen.h names the terminal VTerm (libvterm's, on the PC); the page's
// terminal is this grid.
struct VTerm {
  std::array<std::array<uint32_t, plotix::TextColumns>, plotix::TextRows> cells{};  // code points, 0 blank
  int row = 0, col = 0;  // col == TextColumns: the next character wraps first
  std::string escape;    // an escape sequence being read
};

namespace plotix {

// The PC edition loads libvterm's calls; the page has none to load.
struct VTermCalls {};

namespace {

constexpr uint8_t Foreground = 7;  // light grey
constexpr uint8_t Background = 0;  // black

void Scroll(VTerm& t) {
  std::rotate(t.cells.begin(), t.cells.begin() + 1, t.cells.end());
  t.cells.back().fill(0);
}

void LineFeed(VTerm& t) {
  if (t.row + 1 < TextRows) ++t.row;
  else Scroll(t);
}

void Put(VTerm& t, uint32_t cp) {
  if (t.col >= TextColumns) {
    t.col = 0;
    LineFeed(t);
  }
  t.cells[static_cast<std::size_t>(t.row)][static_cast<std::size_t>(t.col)] = cp;
  ++t.col;
}

// Private modes: only the cursor's visibility (25) is kept.
void Escape(TextScreen& s, const std::string& seq) {
  if (seq == "[?25l") s.cursorVisible = false;
  if (seq == "[?25h") s.cursorVisible = true;
}

// The grid holds what the editor writes: Latin-1 at most.
void AppendUtf8(std::string& out, uint32_t cp) { out += cp < 0x100 ? ByteToUtf8(static_cast<int>(cp)) : "?"; }

unsigned char GlyphCode(uint32_t cp) {
  if (cp == 0) return ' ';
  return cp >= 32 && cp <= 126 ? static_cast<unsigned char>(cp) : 127;
}

// A cell of the grid, in light grey on black.
TextCell GridCellAt(void* grid, int row, int col) {
  const VTerm& t = *static_cast<const VTerm*>(grid);
  TextCell cell;
  cell.glyph = GlyphCode(t.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
  cell.fg = Foreground;
  cell.bg = Background;
  return cell;
}

}  // namespace

IgnoreInterrupts::IgnoreInterrupts() = default;
IgnoreInterrupts::~IgnoreInterrupts() = default;

void WriteConsoleLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

PtyChild::~PtyChild() = default;

// A page starts no child, so it has no sessions to end.
std::vector<int> SessionProcesses(const std::vector<int>&) { return {}; }
void EndSessions(const std::vector<int>&, std::initializer_list<int>, const std::function<void()>&) {}

TextScreen::TextScreen() : vt(new VTerm) {}

TextScreen::~TextScreen() { delete vt; }

int TextScreenStart(TextScreen&, const std::string&, const std::vector<std::string>&) { return ENOSYS; }

bool TextScreenPump(TextScreen&, int) { return false; }

void TextScreenKey(TextScreen&, const std::vector<int>&) {}

void TextScreenFeed(TextScreen& s, const std::string& bytes) { TextScreenWrite(s, bytes); }

void TextScreenWrite(TextScreen& s, const std::string& text) {
  VTerm& t = *s.vt;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!t.escape.empty() || c == 0x1B) {
      ++i;
      if (c != 0x1B) t.escape += static_cast<char>(c);
      else t.escape = "\x1B";
      if (t.escape.size() > 1 && (c >= 0x40 && c <= 0x7E) && !(t.escape.size() == 2 && c == '[')) {
        Escape(s, t.escape.substr(1));
        t.escape.clear();
      }
      continue;
    }
    if (c == '\r') {
      t.col = 0;
      ++i;
    } else if (c == '\n') {  // a new line, as the PC edition's terminal is given CR LF
      t.col = 0;
      LineFeed(t);
      ++i;
    } else if (c < 0x20) {
      ++i;
    } else {
      Put(t, NextCodePoint(text, i));
    }
  }
  ++s.generation;
}

bool TextScreenFinished(const TextScreen&) { return true; }

int TextScreenStatus(const TextScreen&) { return 0; }

void TextScreenHangUp(TextScreen&) {}

void TextScreenBreak(TextScreen&) {}

std::vector<std::string> TextScreenLines(const TextScreen& s) {
  std::vector<std::string> lines(TextRows);
  for (int row = 0; row < TextRows; ++row) {
    std::string& line = lines[static_cast<std::size_t>(row)];
    for (uint32_t cp : s.vt->cells[static_cast<std::size_t>(row)]) {
      if (cp == 0) line += ' ';
      else AppendUtf8(line, cp);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

void TextScreenCursor(const TextScreen& s, int& row, int& col, bool& visible) {
  row = s.vt->row;
  col = std::min(s.vt->col, TextColumns - 1);
  visible = s.cursorVisible;
}

void RenderTextScreen(const TextScreen& s, int width, int height, std::vector<uint8_t>& colours) {
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
  TextScreenCursor(s, cursorRow, cursorCol, cursorVisible);
  DrawTextGrid(GridCellAt, s.vt, cursorRow, cursorCol, cursorVisible, width, height, colours);
}

}  // namespace plotix
