// The guard in front of the terminal library: a parser of the child's output
// after the VT500 model that hands on only what it knows to be safe.
#include "console/terminal_guard.h"

#include <algorithm>
#include <cstring>

namespace plotix {

namespace {

using State = TerminalGuard::State;

// Kept as a plain char so that it can be appended to the output. Comparisons with an input byte
// cast it to unsigned char, the type in which Step reads bytes.
constexpr char Esc = 0x1B;
constexpr unsigned char Can = 0x18, Sub = 0x1A, Bel = 0x07;
constexpr int32_t StoredNumberCap = 99999;           // bigger numbers are kept as this (no overflow)
constexpr const char* Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The DEC private modes handed on: cursor keys, reverse screen, origin,
// autowrap, blinking and visible cursor, the alternate screen and its
// cursor, bracketed paste.
constexpr int PrivateModes[] = {1, 5, 6, 7, 12, 25, 47, 1047, 1048, 1049, 2004};
// The ANSI modes: insert, new line.
constexpr int AnsiModes[] = {4, 20};
// The colour and attribute numbers handed on alone (the colour forms 38 and
// 48 are rebuilt; 58, the underline colour, is read and dropped).
bool PlainSgr(int v) {
  // Numbers in the gaps, such as 6, 10 to 20 and 26, are skipped by EmitSgr without affecting the
  // other parts of the same sequence.
  return (v >= 0 && v <= 5) || v == 7 || v == 8 || v == 9 || (v >= 21 && v <= 25) || v == 27 || v == 28 || v == 29 ||
         (v >= 30 && v <= 37) || v == 39 || (v >= 40 && v <= 47) || v == 49 || (v >= 90 && v <= 97) ||
         (v >= 100 && v <= 107);
}

// The sequences of counts and positions with the number of parts each takes.
int MaxPartsOf(char final) {
  // The number is an upper limit, since fewer parts leave the rest to the terminal's defaults. -1
  // marks a final byte that DispatchCsi drops, so a new sequence needs an entry here and its
  // letter in ValidCsiAt as well.
  switch (final) {
    case 'H':
    case 'f':
    case 'r': return 2;
    case '@':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'I':
    case 'J':
    case 'K':
    case 'L':
    case 'M':
    case 'P':
    case 'S':
    case 'T':
    case 'X':
    case 'Z':
    case '`':
    case 'a':
    case 'd':
    case 'e':
    case 'g': return 1;
    case 's':
    case 'u': return 0;  // save and restore the cursor
    default: return -1;
  }
}

bool Contains(const int* begin, const int* end, int v) { return std::find(begin, end, v) != end; }

bool IsC0(unsigned char c) { return c < 0x20; }

// Besides BEL these are backspace, tab, line feed, vertical tab, form feed and carriage return.
// The guard and the checker share this test, so a change here alters both.
bool PassedControl(unsigned char c) { return c == Bel || (c >= 0x08 && c <= 0x0D); }

void AppendNumber(std::string& out, int v) { out += std::to_string(v); }

// Has no one-byte form, so cp must be at least 0x80; Step passes nothing below 0xA0. The branches
// write the leading bytes and the last line the final one: U+00E9 gives 0xC0 | 3 = C3, then 0x80 |
// 0x29 = A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

// A character beyond ASCII, or U+FFFD for a malformed one (cp 0).
void EmitWide(TerminalGuard& g, uint32_t cp, std::string& out) {
  // Past the limit, wide characters and replacements vanish silently until a printable ASCII byte
  // sets wideRun back to 0 in Step. Controls and sequences do not reset it, and
  // IsGuardedTerminalText counts the same way.
  if (g.wideRun >= MaxWideRun) return;
  ++g.wideRun;
  if (cp == 0) out += Replacement;
  else AppendUtf8(out, cp);
}

// The part arrays keep their old contents: count = 0 makes them unreadable, and NewPart sets each
// slot before use. wideRun is left alone because a sequence does not end a run of wide characters.
void StartSequence(TerminalGuard& g, State s) {
  g.state = s;
  g.leader = 0;
  g.intermediate = 0;
  g.tooMany = false;
  g.malformed = false;
  g.count = 0;
}

// Opens a part that counts as missing until a digit arrives; `sub` records that a colon came
// before it. When the arrays are full, the part is discarded and tooMany stops later digits from
// changing the last stored part.
void NewPart(TerminalGuard& g, bool sub) {
  if (g.count >= MaxSgrParts) {
    g.tooMany = true;
    return;
  }
  g.values[g.count] = 0;
  g.missing[g.count] = true;
  g.sub[g.count] = sub;
  ++g.count;
}

// A missing part, or an index past the end, reads as 0, so callers may ask for a parameter that
// was not sent.
int Clamped(const TerminalGuard& g, int i, int cap) {
  if (i >= g.count || g.missing[i]) return 0;
  return std::min<int>(g.values[i], cap);
}

void EmitCsi(std::string& out, const std::string& body, char final) {
  out += Esc;
  out += '[';
  out += body;
  out += final;
}

// One colour of the 256 or of 24 bits (38 foreground, 48 background).
void EmitColour(std::string& out, int which, bool indexed, const int* v) {
  std::string body = std::to_string(which) + (indexed ? ";5;" : ";2;");
  AppendNumber(body, v[0]);
  if (!indexed) {
    body += ';';
    AppendNumber(body, v[1]);
    body += ';';
    AppendNumber(body, v[2]);
  }
  EmitCsi(out, body, 'm');
}

// The colour and attribute sequence, one sequence per attribute.
void EmitSgr(const TerminalGuard& g, std::string& out) {
  // A bare sequence is the reset of all attributes and goes out without a number.
  if (g.count == 0) {
    EmitCsi(out, "", 'm');
    return;
  }
  // Each pass handles one attribute with everything belonging to it and moves i past it. 1;31
  // therefore leaves as two sequences, one for 1 and one for 31.
  for (int i = 0; i < g.count;) {
    const int v = Clamped(g, i, StoredNumberCap);
    int subs = 0;
    while (i + 1 + subs < g.count && g.sub[i + 1 + subs]) ++subs;
    const int first = i + 1;  // the sub-parameters, or the parts that follow
    if (subs > 0) {
      i += 1 + subs;
      // Underline styles are reduced to on or off: 4:3 becomes 4, and 4:0 becomes 24.
      if (v == 4) {
        EmitCsi(out, Clamped(g, first, StoredNumberCap) == 0 ? "24" : "4", 'm');
      } else if (v == 38 || v == 48) {
        const int kind = Clamped(g, first, StoredNumberCap);
        if (kind == 5 && subs >= 2) {
          const int n[1] = {Clamped(g, first + 1, 255)};
          EmitColour(out, v, true, n);
        } else if (kind == 2 && subs >= 4) {
          // In 38:2::255:0:0 five sub-parameters follow 38, the second of them empty, so the red
          // value is one place further on. 38:2:255:0:0 has four, and nothing is skipped.
          const int skip = subs >= 5 ? 1 : 0;  // a colour space named first
          const int c[3] = {Clamped(g, first + 1 + skip, 255), Clamped(g, first + 2 + skip, 255),
                            Clamped(g, first + 3 + skip, 255)};
          EmitColour(out, v, false, c);
        }
      }
      // i is already past the group, so a colon form that is not rebuilt, such as 58:5:1, is
      // dropped whole and its sub-parameters are never taken for attributes.
      continue;
    }
    if (v == 38 || v == 48 || v == 58) {
      const int kind = Clamped(g, first, StoredNumberCap);
      // Counts the parts after the 38, 48 or 58, the kind included: 5;n takes two and 2;r;g;b
      // four. With 38;5;196;1 reading resumes at the last 1, which is bold and not part of the
      // colour.
      const int take = kind == 5 ? 2 : kind == 2 ? 4 : 1;
      if (first + take > g.count) return;  // incomplete: the rest is not read
      if (v != 58 && kind == 5) {
        const int n[1] = {Clamped(g, first + 1, 255)};
        EmitColour(out, v, true, n);
      } else if (v != 58 && kind == 2) {
        const int c[3] = {Clamped(g, first + 1, 255), Clamped(g, first + 2, 255), Clamped(g, first + 3, 255)};
        EmitColour(out, v, false, c);
      }
      i = first + take;
      continue;
    }
    if (PlainSgr(v)) EmitCsi(out, std::to_string(v), 'm');
    ++i;
  }
}

bool AnySub(const TerminalGuard& g) {
  for (int i = 0; i < g.count; ++i)
    if (g.sub[i]) return true;
  return false;
}

void DispatchCsi(const TerminalGuard& g, char final, std::string& out) {
  // The sequence has been read to its final byte by now, so returning drops all of it and none of
  // its bytes show up as text.
  if (g.malformed || g.intermediate != 0) return;
  if (g.leader == '?' || (g.leader == 0 && (final == 'h' || final == 'l'))) {
    if (final != 'h' && final != 'l') return;
    const bool priv = g.leader == '?';
    // One sequence goes out per known mode, because ValidCsiAt accepts a private sequence with a
    // single part only. ?1;9999;25h becomes ?1h and ?25h.
    for (int i = 0; i < g.count; ++i) {
      if (g.sub[i] || g.missing[i]) continue;
      const int mode = g.values[i];
      const bool known = priv ? Contains(std::begin(PrivateModes), std::end(PrivateModes), mode)
                              : Contains(std::begin(AnsiModes), std::end(AnsiModes), mode);
      if (known) EmitCsi(out, (priv ? "?" : "") + std::to_string(mode), final);
    }
    return;
  }
  if (g.leader != 0) return;
  if (final == 'm') {
    EmitSgr(g, out);
    return;
  }
  // Attribute and mode lists above still use the parts that fitted. Here the parts depend on one
  // another, so a cut list or one with colons is dropped as a whole.
  if (g.tooMany || AnySub(g)) return;
  if (final == 'n') {  // the status and the cursor position reports
    const int v = Clamped(g, 0, StoredNumberCap);
    if (g.count == 1 && (v == 5 || v == 6)) EmitCsi(out, std::to_string(v), 'n');
    return;
  }
  if (final == 'c') {  // the terminal's identification
    // Both the bare form and the one with 0 ask the same question; they go out in the bare form.
    if (g.count <= 1 && Clamped(g, 0, StoredNumberCap) == 0) EmitCsi(out, "", 'c');
    return;
  }
  const int parts = MaxPartsOf(final);
  if (parts < 0 || g.count > parts) return;
  std::string body;
  for (int i = 0; i < g.count; ++i) {
    if (i > 0) body += ';';
    // An empty part stays empty so that the terminal applies its own default: ;5H is handed on as
    // ;5H.
    if (!g.missing[i]) AppendNumber(body, Clamped(g, i, MaxNumber));
  }
  EmitCsi(out, body, final);
}

// A byte inside a control sequence's parameters.
void CsiByte(TerminalGuard& g, unsigned char c, std::string& out) {
  if (c >= '0' && c <= '9') {
    if (g.intermediate) g.malformed = true;
    if (g.count == 0) NewPart(g, false);
    if (!g.tooMany) {
      int32_t& v = g.values[g.count - 1];
      // Capping after every digit keeps the product below a million, so any run of digits fits
      // into 32 bits.
      v = std::min<int32_t>(v * 10 + (c - '0'), StoredNumberCap);
      g.missing[g.count - 1] = false;
    }
  } else if (c == ';' || c == ':') {
    if (g.intermediate) g.malformed = true;
    // A separator at the start implies an empty first part, so ;5 counts as two parts. It also
    // means that the first part is never a sub-parameter.
    if (g.count == 0) NewPart(g, false);
    NewPart(g, c == ':');
  } else if (c >= '<' && c <= '?') {
    // The leader is valid only directly after the bracket; anywhere else it spoils the sequence,
    // which is still read up to its final byte.
    if (g.count == 0 && !g.leader && !g.intermediate) g.leader = static_cast<char>(c);
    else g.malformed = true;
  } else if (c >= 0x20 && c <= 0x2F) {
    if (g.intermediate) g.malformed = true;
    g.intermediate = static_cast<char>(c);
  } else if (c >= 0x40 && c <= 0x7E) {
    g.state = State::Ground;
    DispatchCsi(g, static_cast<char>(c), out);
  }
}

// Reached with c from 0x30 to 0x7E, so the search cannot match the string's closing zero. Escapes
// outside the two accepted forms end here without output.
void EscapeFinal(TerminalGuard& g, unsigned char c, std::string& out) {
  g.state = State::Ground;
  if (!g.malformed && g.intermediate == 0 && std::strchr("78DEHMc=>", c)) {
    out += Esc;
    out += static_cast<char>(c);
  } else if (!g.malformed && (g.intermediate == '(' || g.intermediate == ')') && (c == 'B' || c == '0')) {
    out += Esc;
    out += g.intermediate;
    out += static_cast<char>(c);
  }
}

// One byte; returns false when the byte is to be read again in the new state.
bool Step(TerminalGuard& g, unsigned char c, std::string& out) {
  switch (g.state) {
    case State::Ground:
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
        // Only printable ASCII ends a run of wide characters.
        g.wideRun = 0;
      } else if (c == static_cast<unsigned char>(Esc)) {
        StartSequence(g, State::Escape);
      } else if (PassedControl(c)) {
        out += static_cast<char>(c);
      } else if (c >= 0xC2 && c <= 0xF4) {
        g.state = State::Utf8;
        // The lead byte fixes the continuation bytes to come, the smallest value allowed for that
        // length and the first bits. E2 82 AC starts with 2 left, minimum 0x800 and bits 2, and
        // ends as 0x20AC.
        g.utf8Left = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        g.utf8Min = c < 0xE0 ? 0x80 : c < 0xF0 ? 0x800 : 0x10000;
        g.codePoint = c & (c < 0xE0 ? 0x1Fu : c < 0xF0 ? 0x0Fu : 0x07u);
      } else if (c >= 0x80) {
        EmitWide(g, 0, out);
      }
      return true;
    case State::Utf8:
      if (c < 0x80 || c > 0xBF) {
        EmitWide(g, 0, out);
        g.state = State::Ground;
        // The byte that broke the character may be text or start a sequence, so it is read again
        // in Ground, which consumes every byte it gets.
        return false;
      }
      g.codePoint = g.codePoint << 6 | (c & 0x3Fu);
      if (--g.utf8Left > 0) return true;
      g.state = State::Ground;
      // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values beyond Unicode and
      // surrogates.
      if (g.codePoint < g.utf8Min || g.codePoint > 0x10FFFF || (g.codePoint >= 0xD800 && g.codePoint <= 0xDFFF))
        EmitWide(g, 0, out);
      else if (g.codePoint >= 0xA0) EmitWide(g, g.codePoint, out);  // the C1 controls U+0080 to U+009F are dropped
      return true;
    case State::Escape:
    case State::EscapeIntermediate:
      if (c == static_cast<unsigned char>(Esc)) {
        StartSequence(g, State::Escape);
      } else if (c == Can || c == Sub) {
        g.state = State::Ground;
      } else if (IsC0(c)) {
        if (PassedControl(c)) out += static_cast<char>(c);  // acted on inside a sequence, as a terminal does
      } else if (c >= 0x20 && c <= 0x2F) {
        if (g.intermediate) g.malformed = true;
        else g.intermediate = static_cast<char>(c);
        g.state = State::EscapeIntermediate;
      } else if (g.state == State::Escape && c == '[') {
        StartSequence(g, State::Csi);
      } else if (g.state == State::Escape && (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_')) {
        // The introducers of the command strings, the window title among them. The body is
        // swallowed in State::String and nothing of it is handed on.
        g.state = State::String;
      } else if (c >= 0x30 && c <= 0x7E) {
        EscapeFinal(g, c, out);
      } else if (c >= 0x80) {
        g.state = State::Ground;
        return false;
      }
      return true;
    case State::Csi:
      if (c == static_cast<unsigned char>(Esc)) {
        StartSequence(g, State::Escape);
      } else if (c == Can || c == Sub) {
        g.state = State::Ground;
      } else if (IsC0(c)) {
        if (PassedControl(c)) out += static_cast<char>(c);
      } else if (c >= 0x80) {
        g.state = State::Ground;
        return false;
      } else if (c != 0x7F) {
        CsiByte(g, c, out);
      }
      return true;
    case State::String:
      if (c == static_cast<unsigned char>(Esc)) g.state = State::StringEscape;
      else if (c == Bel || c == Can || c == Sub) g.state = State::Ground;
      return true;
    case State::StringEscape:
      if (c == '\\') {
        g.state = State::Ground;
        return true;
      }
      // The byte after the ESC is read again as the start of an escape: after an unfinished
      // string, ESC [ 31 m still sets the colour.
      StartSequence(g, State::Escape);  // a new sequence ends the string
      return false;
  }
  return true;
}

// --- the checker: the language the guard hands on, read independently

bool ValidUtf8At(const std::string& s, std::size_t& i) {
  // i moves past the character only on success. The limits repeat those of Step, so a change to
  // one must be made to the other.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
  if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) return false;
  uint32_t cp = c & (n == 1 ? 0x1Fu : n == 2 ? 0x0Fu : 0x07u);
  for (int k = 1; k <= n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if (d < 0x80 || d > 0xBF) return false;
    cp = cp << 6 | (d & 0x3Fu);
  }
  const uint32_t min = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
  if (cp < min || cp < 0xA0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<std::size_t>(n) + 1;
  return true;
}

bool ValidCsiAt(const std::string& s, std::size_t& i) {
  std::size_t j = i + 2;
  const bool priv = j < s.size() && s[j] == '?';
  if (priv) ++j;
  int parts = 0, digits = 0;
  long value = 0;
  bool any = false;
  for (; j < s.size(); ++j) {
    const char c = s[j];
    if (c >= '0' && c <= '9') {
      // Counts leading zeros too, and keeps value small enough that it cannot overflow.
      if (++digits > 4) return false;
      value = value * 10 + (c - '0');
      any = true;
      if (parts == 0) parts = 1;
    } else if (c == ';') {
      if (parts == 0) parts = 1;
      ++parts;
      if (value > (priv ? MaxModeNumber : MaxNumber)) return false;
      digits = 0;
      value = 0;
    } else {
      break;
    }
  }
  // The last number has no semicolon after it, so its range is checked here. Running out of text
  // means that the final byte is missing.
  if (j >= s.size() || value > (priv ? MaxModeNumber : MaxNumber) || parts > 5) return false;
  const char final = s[j];
  if (priv && (final != 'h' && final != 'l')) return false;
  if (priv && (parts != 1 || !any)) return false;
  if (!priv && !std::strchr("@ABCDEFGHIJKLMPSTXZ`adefgrsumhlnc", final)) return false;
  i = j + 1;
  return true;
}

}  // namespace

// The parser's state lives in g, so a sequence or character split between two calls is completed
// by the second. Each one is appended whole once its last byte is read, so a call never leaves
// half a sequence in `out`.
void GuardTerminalInput(TerminalGuard& g, const char* bytes, std::size_t n, std::string& out) {
  for (std::size_t i = 0; i < n;) {
    // A byte refused by Step stays at i. Each refusal has changed the state towards Ground, so the
    // repetition ends.
    if (Step(g, static_cast<unsigned char>(bytes[i]), out)) ++i;
  }
}

// Takes whole text only: a sequence or character cut off at the end makes the result false. The
// count of wide characters starts at 0 on each call.
bool IsGuardedTerminalText(const std::string& s) {
  int wideRun = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      wideRun = 0;
      ++i;
    } else if (PassedControl(c)) {
      ++i;
    } else if (c >= 0x80) {
      if (!ValidUtf8At(s, i) || ++wideRun > MaxWideRun) return false;
    } else if (c == static_cast<unsigned char>(Esc) && i + 1 < s.size()) {
      const char next = s[i + 1];
      if (next == '[') {
        if (!ValidCsiAt(s, i)) return false;
      } else if (next != 0 && std::strchr("78DEHMc=>", next)) {
        i += 2;
      } else if ((next == '(' || next == ')') && i + 2 < s.size() && (s[i + 2] == 'B' || s[i + 2] == '0')) {
        i += 3;
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace plotix
