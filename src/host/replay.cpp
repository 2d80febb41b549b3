// Replay scripts: parsing, key names, and the script line of an event.
#include "host/replay.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "device/calc_chars.h"
#include "device/pc_keys.h"

namespace plotix {

namespace {

// One entry serves both directions: ParseKey looks it up by name, and FormatReplayEvent by
// comparing the whole byte list, so an extended key matches only when its scan code matches too.
struct KeyName {
  const char* name;
  std::vector<int> bytes;
};

// Named keys. The first four come before Ctrl-H, Ctrl-I, Ctrl-M and Ctrl-[
// would, so that formatting a byte picks the usual name.
const std::vector<KeyName>& KeyNames() {
  // Built once, on the first call, and handed out by reference afterwards. Both lookups take the
  // first match, so the order of the entries matters.
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> n = {
        {"Enter", {KeyEnter}},
        {"Backspace", {KeyBackspace}},
        {"Tab", {KeyTab}},
        {"Escape", {KeyEscape}},
        {"Up", {KeyExtended, ScanUp}},
        {"Down", {KeyExtended, ScanDown}},
        {"Left", {KeyExtended, ScanLeft}},
        {"Right", {KeyExtended, ScanRight}},
        {"Home", {KeyExtended, ScanHome}},
        {"End", {KeyExtended, ScanEnd}},
        {"PgUp", {KeyExtended, ScanPgUp}},
        {"PgDn", {KeyExtended, ScanPgDn}},
        {"Ins", {KeyExtended, ScanIns}},
        {"Del", {KeyExtended, ScanDel}},
        {"Ctrl-Break", {KeyExtended, ScanCtrlBreak}},
    };
    static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    // Relies on the scan codes of F1 to F10 being consecutive: F4 is i = 3, so ScanF1 + 3.
    for (int i = 0; i < 10; ++i) n.push_back({fkeys[i], {KeyExtended, ScanF1 + i}});
    static const char* ctrl[] = {"Ctrl-A", "Ctrl-B", "Ctrl-C", "Ctrl-D", "Ctrl-E", "Ctrl-F", "Ctrl-G",
                                 "Ctrl-H", "Ctrl-I", "Ctrl-J", "Ctrl-K", "Ctrl-L", "Ctrl-M", "Ctrl-N",
                                 "Ctrl-O", "Ctrl-P", "Ctrl-Q", "Ctrl-R", "Ctrl-S", "Ctrl-T", "Ctrl-U",
                                 "Ctrl-V", "Ctrl-W", "Ctrl-X", "Ctrl-Y", "Ctrl-Z"};
    // A control character is the letter's place in the alphabet: Ctrl-C is i = 2 and gives byte 3.
    for (int i = 0; i < 26; ++i) n.push_back({ctrl[i], {i + 1}});
    return n;
  }();
  return names;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimRight(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word must be a number within lo..hi: "12x" stops before the end and is refused, as is
// an empty word. A number out of range has already been written to out by then, so callers must
// drop out when this returns false.
bool ToInt(const std::string& s, int lo, int hi, int& out) {
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars takes a minus sign but no plus, so the plus is stepped over here.
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && out >= lo && out <= hi;
}

// Each character of script text as the key byte the keyboard would give
// for it typed.
bool CharKeys(const std::string& text, std::vector<ReplayEvent>& out) {
  // The header has no increment because NextTypedKey moves i past the character it read, which may
  // be several bytes.
  for (std::size_t i = 0; i < text.size();) {
    ReplayEvent e;
    e.bytes = {NextTypedKey(text, i)};
    out.push_back(e);
  }
  return true;
}

bool ParseKey(const std::string& rest, std::vector<ReplayEvent>& out, std::string& message) {
  std::string x = rest;
  std::size_t i = 0;
  // Measures the first character before any trimming. If it is all of x, x stays as it is, so a
  // single blank survives; "Up  " is longer than one character and is cut to "Up", and two blanks
  // are cut to nothing and reported as missing.
  if (!x.empty()) NextTypedKey(x, i);
  if (x.empty() || i != x.size()) x = TrimRight(x);  // a lone blank is the space key
  if (x.empty()) {
    message = "key: missing key";
    return false;
  }
  for (const auto& k : KeyNames()) {
    if (x == k.name) {
      ReplayEvent e;
      e.bytes = k.bytes;
      out.push_back(e);
      return true;
    }
  }
  // Measured again from the start, since x may have been trimmed. Text that is no name must be
  // exactly one character, so CharKeys below adds one event.
  i = 0;
  NextTypedKey(x, i);
  if (i != x.size()) {
    message = "unknown key name '" + x + "'";
    return false;
  }
  return CharKeys(x, out);
}

bool ParseLine(const std::string& line, std::vector<ReplayEvent>& out, std::string& message) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  // A blank line or a comment succeeds without adding an event. '#' counts only as the first
  // non-blank character, so "text #" still types it.
  if (start == line.size() || line[start] == '#') return true;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string word = line.substr(start, end - start);
  // Drops just the one blank after the word; further blanks belong to the argument, so "text"
  // followed by two blanks and "a" types a space and then "a".
  const std::string rest = end < line.size() ? line.substr(end + 1) : std::string();
  if (word == "key") return ParseKey(rest, out, message);
  if (word == "text") return CharKeys(rest, out);
  const auto args = Words(rest);
  if (word == "move") {
    ReplayEvent e;
    e.kind = ReplayEvent::Move;
    if (args.size() != 2 || !ToInt(args[0], -32768, 32767, e.dx) || !ToInt(args[1], -32768, 32767, e.dy)) {
      message = "move needs two whole numbers DX DY";
      return false;
    }
    out.push_back(e);
    return true;
  }
  if (word == "click") {
    ReplayEvent e;
    e.kind = ReplayEvent::Click;
    if (args.empty() || args.size() > 2 || (args[0] != "left" && args[0] != "right")) {
      message = "click needs left or right and an optional count";
      return false;
    }
    e.button = args[0] == "left" ? 0 : 1;
    // Without a count the event keeps its default of 1.
    if (args.size() == 2 && !ToInt(args[1], 1, 32767, e.count)) {
      message = "click count must be a whole number from 1 to 32767";
      return false;
    }
    out.push_back(e);
    return true;
  }
  message = "unknown event '" + word + "'";
  return false;
}

// Parses every line; on failure gives the line number and the message.
bool ParseLines(const std::string& text, Replay& out, int& lineNumber, std::string& message) {
  // Events gather in a local replay, so a script that fails halfway leaves out untouched. On
  // success the move below also sets next back to 0.
  Replay r;
  std::istringstream in(text);
  std::string line;
  lineNumber = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the script.
    ++lineNumber;
    // getline cuts at the newline only; a script with CRLF line ends would otherwise keep '\r' as
    // part of its last word or text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ParseLine(line, r.events, message)) return false;
  }
  out = std::move(r);
  return true;
}

}  // namespace

// i must be below text.size(), as the first byte is read unchecked. Every rejected sequence
// advances i by one byte only, so the bytes after it are tried again on their own.
unsigned NextCodePoint(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned b0 = byte(i);
  int extra = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) extra = 1;
  else if (b0 >= 0xE0 && b0 <= 0xEF) extra = 2;
  else if (b0 >= 0xF0 && b0 <= 0xF4) extra = 3;
  // ASCII, a byte that cannot lead a sequence, and a sequence cut off by the end of the text all
  // leave here as a single byte.
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return b0;
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. E2 82
  // AC starts as 2, becomes 0x82 and ends as 0x20AC.
  unsigned cp = b0 & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  const unsigned least[] = {0, 0x80, 0x800, 0x10000};
  // Refuses values written longer than needed (E0 80 80 gives 0, below 0x800), values past the
  // Unicode range, and surrogates.
  if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
    ++i;
    return b0;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

int NextTypedKey(const std::string& text, std::size_t& i) {
  std::size_t next = i;
  const unsigned cp = NextCodePoint(text, next);
  // ASCII also advances by one but is below 0x80, and a valid longer sequence advances by at least
  // two, so both tests together pick out the raw bytes.
  if (cp >= 0x80 && next == i + 1) {  // a byte that starts no sequence
    i = next;
    return static_cast<int>(cp);
  }
  // Passes i, not next: the lookup reads the character again from its start and does its own
  // advancing.
  return CalcCodeOfText(text, i);
}

std::string ByteToUtf8(int byte) {
  const auto b = static_cast<unsigned char>(byte & 0xFF);
  if (b < 127) return std::string(1, static_cast<char>(b));
  return std::string(CalcCharOf(b).utf8);
}

bool ParseReplay(const std::string& text, Replay& out, std::string& error) {
  int line = 0;
  std::string message;
  if (ParseLines(text, out, line, message)) return true;
  error = "line " + std::to_string(line) + ": " + message;
  return false;
}

bool ParseReplayFile(const std::string& path, Replay& out, std::string& error) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  // Opening a directory for reading can succeed on Linux, so it is tested separately; the ec form
  // reports a failure without throwing.
  if (!in || std::filesystem::is_directory(path, ec)) {
    error = path + ": cannot read";
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int line = 0;
  std::string message;
  if (ParseLines(text, out, line, message)) return true;
  error = path + ":" + std::to_string(line) + ": " + message;
  return false;
}

std::string FormatReplayEvent(const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEvent::Move: return "move " + std::to_string(e.dx) + " " + std::to_string(e.dy);
    case ReplayEvent::Click:
      // A count of 1 is left out, and ParseLine gives the same event back from the shorter line.
      return std::string("click ") + (e.button == 0 ? "left" : "right") +
             (e.count == 1 ? "" : " " + std::to_string(e.count));
    case ReplayEvent::Key: break;
  }
  // Names come first, so byte 13 is written as "key Enter" and not as a raw control character.
  for (const auto& k : KeyNames())
    if (k.bytes == e.bytes) return std::string("key ") + k.name;
  // The space key ends up as "key" and two blanks, which ParseKey reads back as a lone blank.
  if (e.bytes.size() == 1) return "key " + ByteToUtf8(e.bytes[0]);
  // Only named extended keys reach a script; anything else is kept as a note.
  std::string note = "# key without a name:";
  for (int b : e.bytes) note += " " + std::to_string(b);
  // The leading '#' makes ParseLine skip the note, so a recorded script still parses but does not
  // replay this key.
  return note;
}

}  // namespace plotix
