// The text screen: libvterm keeps the 80 x 25 grid of the child's terminal;
// keys become the terminal's input sequences; the grid is drawn with the
// 8 x 8 bitmap font in the colours of the PC's text mode.
#include "console/text_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/vterm_calls.h"
#include "device/calc_chars.h"
#include "device/graphics.h"
#include "device/pc_keys.h"

namespace plotix {

namespace {

// The next code point of valid UTF-8 text at i (advanced past it).
uint32_t NextUtf8(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 0 ? b : b & (0x3Fu >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  return cp;
}

// The PC colour of each of the terminal's sixteen (ANSI order: red before blue).
constexpr uint8_t AnsiToPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr uint8_t DefaultForeground = 7;            // light grey
constexpr uint8_t DefaultBackground = 0;            // black
constexpr uint32_t ContinuationCell = 0xFFFFFFFFu;  // right half of a wide character

VTermColor ColourOf(uint32_t rgb) {
  VTermColor c;
  vterm_color_rgb(&c, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  return c;
}

// The PC colour nearest to a cell's colour (the sixteen match exactly).
uint8_t ColourNumberOf(const TextScreen& s, const VTermScreen* screen, VTermColor c) {
  s.calls->screenConvertColorToRgb(screen, &c);
  uint8_t best = 0;
  long bestDistance = -1;
  for (uint8_t i = 0; i < 16; ++i) {
    const uint32_t p = EgaPalette[i];
    const long dr = c.rgb.red - static_cast<long>(p >> 16), dg = c.rgb.green - static_cast<long>((p >> 8) & 0xFF),
               db = c.rgb.blue - static_cast<long>(p & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

TextScreen& Of(void* user) { return *static_cast<TextScreen*>(user); }

int OnDamage(VTermRect /*unused*/, void* user) {
  ++Of(user).generation;
  return 1;
}

int OnMoveCursor(VTermPos /*unused*/, VTermPos /*unused*/, int /*unused*/, void* user) {
  ++Of(user).generation;
  return 1;
}

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    Of(user).cursorVisible = value->boolean != 0;
    ++Of(user).generation;
  }
  return 1;
}

void OnOutput(const char* bytes, std::size_t n, void* user) { PtyChildWrite(Of(user).child, bytes, n); }

constexpr VTermScreenCallbacks Callbacks = {
    OnDamage, nullptr, OnMoveCursor, OnTermProp, nullptr, nullptr, nullptr, nullptr,
};

void SetUpColours(const VTermCalls& vt, VTerm* term) {
  VTermState* state = vt.obtainState(term);
  const VTermColor fg = ColourOf(EgaPalette[DefaultForeground]), bg = ColourOf(EgaPalette[DefaultBackground]);
  vt.stateSetDefaultColors(state, &fg, &bg);
  for (int i = 0; i < 16; ++i) {
    const VTermColor c = ColourOf(EgaPalette[AnsiToPc[i]]);
    vt.stateSetPaletteColor(state, i, &c);
  }
  vt.stateSetBoldHighbright(state, 1);
}

VTermScreen* ScreenOf(const TextScreen& s) { return s.calls->obtainScreen(s.vt); }

// Only the guard's safe form of the bytes reaches the terminal library.
void Feed(TextScreen& s, const std::string& bytes) {
  if (bytes.empty() || !s.vt) return;
  std::string safe;
  safe.reserve(bytes.size());
  GuardTerminalInput(s.guard, bytes.data(), bytes.size(), safe);
  if (safe.empty()) return;
  s.calls->inputWrite(s.vt, safe.data(), safe.size());
  s.calls->screenFlushDamage(ScreenOf(s));
}

constexpr int ScanF11 = 133, ScanF12 = 134;  // the enhanced keyboard's

VTermKey FunctionKey(int n) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION_0 + n); }

// The terminal key of a PC scan code; VTERM_KEY_NONE for the others.
VTermKey KeyOfScan(int scan) {
  switch (scan) {
    case ScanUp: return VTERM_KEY_UP;
    case ScanDown: return VTERM_KEY_DOWN;
    case ScanRight: return VTERM_KEY_RIGHT;
    case ScanLeft: return VTERM_KEY_LEFT;
    case ScanHome: return VTERM_KEY_HOME;
    case ScanEnd: return VTERM_KEY_END;
    case ScanPgUp: return VTERM_KEY_PAGEUP;
    case ScanPgDn: return VTERM_KEY_PAGEDOWN;
    case ScanIns: return VTERM_KEY_INS;
    case ScanDel: return VTERM_KEY_DEL;
    case ScanF11: return FunctionKey(11);
    case ScanF12: return FunctionKey(12);
    default: break;
  }
  if (scan >= ScanF1 && scan <= ScanF10) return FunctionKey(scan - ScanF1 + 1);
  return VTERM_KEY_NONE;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// An empty cell when there is no terminal (its library could not be loaded).
VTermScreenCell CellAt(const TextScreen& s, int row, int col) {
  VTermScreenCell cell{};
  if (s.vt) s.calls->screenGetCell(ScreenOf(s), VTermPos{row, col}, &cell);
  return cell;
}

// The font's code for a cell's character: the printable ASCII characters as
// they are, blank for an empty cell, a box (code 127) for everything else.
unsigned char GlyphCode(uint32_t cp) {
  if (cp == 0 || cp == ContinuationCell) return ' ';
  return cp >= 32 && cp <= 126 ? static_cast<unsigned char>(cp) : 127;
}

// The PC colours of the cell colours met in one drawing of the grid: most
// cells share a few, each converted once.
struct ColourCache {
  uint32_t key[8] = {};
  uint8_t number[8] = {};
  int used = 0;
};
static_assert(sizeof(VTermColor) == sizeof(uint32_t), "a cell colour is four bytes");

uint8_t CachedColourNumber(const TextScreen& s, VTermColor c, ColourCache& cache) {
  uint32_t key = 0;
  std::memcpy(&key, &c, sizeof key);
  for (int i = 0; i < cache.used; ++i)
    if (cache.key[i] == key) return cache.number[i];
  const uint8_t n = ColourNumberOf(s, ScreenOf(s), c);
  if (cache.used < 8) {
    cache.key[cache.used] = key;
    cache.number[cache.used++] = n;
  }
  return n;
}

// The grid as the text mode draws it: each cell's character and colours.
struct ScreenGrid {
  const TextScreen& s;
  ColourCache cache;
};

TextCell ScreenCellAt(void* grid, int row, int col) {
  ScreenGrid& g = *static_cast<ScreenGrid*>(grid);
  const VTermScreenCell cell = CellAt(g.s, row, col);
  TextCell out;
  out.fg = DefaultForeground;
  out.bg = DefaultBackground;
  if (g.s.vt) {
    out.fg = CachedColourNumber(g.s, cell.fg, g.cache);
    out.bg = CachedColourNumber(g.s, cell.bg, g.cache);
  }
  if (cell.attrs.reverse) std::swap(out.fg, out.bg);
  out.glyph = GlyphCode(cell.chars[0]);
  out.underline = cell.attrs.underline != 0;
  return out;
}

}  // namespace

// Without its library the screen stays blank and no child can be started on
// it (the package depends on the library, so this is a broken installation).
TextScreen::TextScreen() : calls(std::make_unique<VTermCalls>()) {
  std::string error;
  if (!LoadVTermCalls(*calls, VTermLibrary, error)) {
    std::fprintf(stderr, "plotix: no text screen: %s\n", error.c_str());
    return;
  }
  const VTermCalls& c = *calls;
  vt = c.newTerm(TextRows, TextColumns);
  c.setUtf8(vt, 1);
  c.outputSetCallback(vt, OnOutput, this);
  VTermScreen* screen = c.obtainScreen(vt);
  c.screenSetCallbacks(screen, &Callbacks, this);
  c.screenSetDamageMerge(screen, VTERM_DAMAGE_SCROLL);
  c.screenEnableAltscreen(screen, 1);
  SetUpColours(c, vt);
  c.screenReset(screen, 1);
}

TextScreen::~TextScreen() {
  PtyChildHangUp(child);
  if (vt) calls->freeTerm(vt);
}

int TextScreenStart(TextScreen& s, const std::string& path, const std::vector<std::string>& args) {
  if (!s.vt) return ELIBACC;
  return PtyChildStart(s.child, path, args, TextRows, TextColumns);
}

const char* const ContinuedNote = "PLOTIX: the program stopped and was continued (Ctrl+Break ends it)";

bool TextScreenPump(TextScreen& s, int waitMs) {
  const uint64_t before = s.generation;
  std::string out;
  PtyChildRead(s.child, waitMs, out);
  Feed(s, out);
  if (s.child.continued != s.notedStops) {
    // On the last row in the default colours; the child's cursor and pen are kept.
    s.notedStops = s.child.continued;
    Feed(s, "\0337\033[0m\033[" + std::to_string(TextRows) + ";1H\033[2K" + ContinuedNote + "\0338");
  }
  return s.generation != before;
}

void TextScreenKey(TextScreen& s, const std::vector<int>& bytes) {
  if (bytes.empty() || !s.vt) return;
  const int b = bytes[0];
  if (b == KeyExtended) {
    const VTermKey key = bytes.size() > 1 ? KeyOfScan(bytes[1]) : VTERM_KEY_NONE;
    if (key != VTERM_KEY_NONE) s.calls->keyboardKey(s.vt, key, VTERM_MOD_NONE);
    return;
  }
  switch (b) {
    case KeyEnter: s.calls->keyboardKey(s.vt, VTERM_KEY_ENTER, VTERM_MOD_NONE); return;
    case KeyBackspace: s.calls->keyboardKey(s.vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE); return;
    case KeyTab: s.calls->keyboardKey(s.vt, VTERM_KEY_TAB, VTERM_MOD_NONE); return;
    case KeyEscape: s.calls->keyboardKey(s.vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE); return;
    default: break;
  }
  if (b < 32) {  // control characters: Ctrl-C interrupts, Ctrl-D ends input
    const char c = static_cast<char>(b);
    PtyChildWrite(s.child, &c, 1);
  } else if (b < 127) {
    s.calls->keyboardUnichar(s.vt, static_cast<uint32_t>(b), VTERM_MOD_NONE);
  } else if (b <= 255) {
    // The character typed for the code, as UTF-8: Latin-1, or one of the
    // calculator's own (codes 127..159).
    const std::string utf8(CalcCharOf(static_cast<unsigned char>(b)).utf8);
    for (std::size_t i = 0; i < utf8.size();) s.calls->keyboardUnichar(s.vt, NextUtf8(utf8, i), VTERM_MOD_NONE);
  }
}

void TextScreenFeed(TextScreen& s, const std::string& bytes) { Feed(s, bytes); }

void TextScreenWrite(TextScreen& s, const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  Feed(s, bytes);
}

bool TextScreenFinished(const TextScreen& s) { return !s.child.running; }

int TextScreenStatus(const TextScreen& s) { return s.child.status; }

void TextScreenHangUp(TextScreen& s) { PtyChildHangUp(s.child); }

void TextScreenBreak(TextScreen& s) { PtyChildBreak(s.child); }

std::vector<std::string> TextScreenLines(const TextScreen& s) {
  std::vector<std::string> lines(TextRows);
  for (int row = 0; row < TextRows; ++row) {
    std::string& line = lines[static_cast<std::size_t>(row)];
    for (int col = 0; col < TextColumns; ++col) {
      const VTermScreenCell cell = CellAt(s, row, col);
      if (cell.chars[0] == ContinuationCell) continue;
      if (cell.chars[0] == 0) {
        line += ' ';
        continue;
      }
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(line, cell.chars[i]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

void TextScreenCursor(const TextScreen& s, int& row, int& col, bool& visible) {
  VTermPos pos{};
  if (s.vt) s.calls->stateGetCursorPos(s.calls->obtainState(s.vt), &pos);
  row = pos.row;
  col = pos.col;
  visible = s.cursorVisible;
}

void RenderTextScreen(const TextScreen& s, int width, int height, std::vector<uint8_t>& colours) {
  int cursorRow = 0, cursorCol = 0;
  bool cursorVisible = false;
  TextScreenCursor(s, cursorRow, cursorCol, cursorVisible);
  ScreenGrid grid{s, {}};
  DrawTextGrid(ScreenCellAt, &grid, cursorRow, cursorCol, cursorVisible, width, height, colours);
}

}  // namespace plotix
