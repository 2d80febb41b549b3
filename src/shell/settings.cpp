// Reading PLOTIX.opt: the graphics driver number on the first line, then the
// shell, transfer program and driver directory paths.
#include <cstdint>
#include <string>

#include "shell/settings.h"

#include "system/files_io.h"

namespace plotix {

namespace {

constexpr char CtrlZ = 26;  // end of a DOS text file
// The file is read only as far as its four lines go, and never beyond this:
// what lies further counts as the end of the file.
constexpr std::size_t MaxSettingsBytes = 64 * 1024;

// A cursor over the settings text that stops at the first Ctrl-Z.
struct TextReader {
  std::string text;
  std::size_t pos = 0;
  bool AtEnd() const { return pos >= text.size(); }
  char Peek() const { return text[pos]; }
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Skip the rest of the current line and its line end (CR LF, LF or CR).
void SkipLine(TextReader& r) {
  while (!r.AtEnd() && !IsLineEnd(r.Peek())) ++r.pos;
  if (r.AtEnd()) return;
  if (r.Peek() == '\r') {
    ++r.pos;
    if (!r.AtEnd() && r.Peek() == '\n') ++r.pos;
  } else {
    ++r.pos;
  }
}

// One path line: up to the line end, cut to MaxPath characters.
std::string ReadPathLine(TextReader& r) {
  std::size_t start = r.pos;
  while (!r.AtEnd() && !IsLineEnd(r.Peek())) ++r.pos;
  std::string value = r.text.substr(start, r.pos - start);
  SkipLine(r);
  if (value.size() > MaxPath) value.resize(MaxPath);
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole number: optional sign, then decimal digits or $ and hex digits.
// The value is taken as a 32-bit long and stored in 16 bits, so a number
// beyond 32 bits is malformed and a larger 16-bit overflow wraps.
bool ParseWholeNumber(const std::string& token, int16_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == token.size()) return false;
  int64_t value = 0;
  for (; i < token.size(); ++i) {
    int d = HexDigit(token[i]);
    if (d < 0 || d >= base) return false;
    value = value * base + d;
    if (value > (base == 16 ? int64_t{0xFFFFFFFF} : int64_t{0x7FFFFFFF} + (negative ? 1 : 0))) return false;
  }
  if (negative) value = -value;
  out = Wrap16(static_cast<long>(value & 0xFFFF));
  return true;
}

// True once the text holds the four lines (or the Ctrl-Z that ends the
// file), so that further bytes change nothing: after the blanks before the
// driver number, four line ends.
bool HoldsFourLines(const std::string& text) {
  if (text.find(CtrlZ) != std::string::npos) return true;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  int ends = 0;
  for (; i < text.size() && ends < 4; ++i) {
    if (text[i] == '\n') ++ends;
    else if (text[i] == '\r' && ++ends < 4 && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return ends == 4;
}

}  // namespace

int16_t ModeForDriver(int16_t driver) {
  switch (driver) {
    case 1:
    case 2: return 4;  // CGA, MCGA: 640 x 200
    case 3:
    case 4: return 1;   // EGA, EGA 64K: 640 x 350
    case 5: return 3;   // EGA monochrome
    case 8: return 5;   // AT&T 640 x 400
    case 9: return 1;   // VGA at 640 x 350
    default: return 0;  // 6, 7, 10, and 0 (detect) or unknown
  }
}

int ParseSettings(Settings& s, const std::string& text, std::string& error) {
  TextReader r;
  r.text = text.substr(0, text.find(CtrlZ));
  s = Settings{};

  while (!r.AtEnd() && IsBlank(r.Peek())) ++r.pos;
  if (!r.AtEnd()) {
    std::size_t start = r.pos;
    while (!r.AtEnd() && !IsBlank(r.Peek())) ++r.pos;
    if (!ParseWholeNumber(r.text.substr(start, r.pos - start), s.GraphDriver)) {
      error = "Runtime error 106: invalid number in PLOTIX.opt";
      return 106;
    }
    SkipLine(r);
  }
  s.GraphMode = ModeForDriver(s.GraphDriver);
  s.ShellPath = ReadPathLine(r);
  s.TransferPath = ReadPathLine(r);
  s.BgiPath = ReadPathLine(r);
  return 0;
}

int ReadSettings(Settings& s, const std::string& path, std::string& error) {
  std::string text;
  if (int code = ReadFileHead(path, MaxSettingsBytes, HoldsFourLines, text); code != 0) {
    error = "Runtime error " + std::to_string(code) + ": cannot read " + path;
    return code;
  }
  int code = ParseSettings(s, text, error);
  if (code != 0) error = "Runtime error " + std::to_string(code) + ": invalid number in " + path;
  return code;
}

}  // namespace plotix
