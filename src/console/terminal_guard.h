// The guard in front of the terminal library: a child's output is parsed
// here and handed on only as a small language the library handles safely.
// Printable ASCII; well-formed UTF-8 of the characters from U+00A0 (a run of
// more than MaxWideRun of them with no ASCII byte between is cut, so the
// library's buffer of combining characters stays small); the controls BEL,
// BS, HT, LF, VT, FF, CR; the escapes ESC 7 8 D E H M c = > and the
// character sets ESC ( B, ESC ( 0, ESC ) B, ESC ) 0; control sequences of a
// fixed list, each with at most MaxParameters plain numbers no larger than
// MaxNumber (modes: only those of the list, up to 9999), the colour and
// attribute sequence split into one sequence per attribute. Everything else
// is dropped: strings (OSC, DCS, APC, PM, SOS), other sequences, C1 controls,
// malformed UTF-8 (shown as U+FFFD). The work per byte is bounded, and so is
// the memory: nothing is kept but the sequence being read, itself bounded.
#pragma once
#include <cstdint>
#include <string>

namespace plotix {

constexpr int MaxParameters = 8;  // in a control sequence handed on
constexpr int MaxNumber = 255;    // counts and positions beyond the 80 x 25 grid mean the same
constexpr int MaxModeNumber = 9999;
constexpr int MaxWideRun = 4096;  // characters beyond ASCII in a row
constexpr int MaxSgrParts = 64;   // parts of one colour sequence that are read; the rest is dropped

struct TerminalGuard {
  enum class State : uint8_t { Ground, Utf8, Escape, EscapeIntermediate, Csi, String, StringEscape };
  State state = State::Ground;
  // The UTF-8 character being read.
  uint32_t codePoint = 0;
  int utf8Left = 0;
  uint32_t utf8Min = 0;  // the smallest value its length may carry (no overlong forms)
  int wideRun = 0;
  // The escape or control sequence being read.
  char leader = 0;        // '?', '>', '=', '<' or 0
  char intermediate = 0;  // the first intermediate byte, 0 for none
  bool tooMany = false;   // more parts than are kept
  bool malformed = false;
  int count = 0;  // parts read
  int32_t values[MaxSgrParts] = {};
  bool missing[MaxSgrParts] = {};  // the part was empty
  bool sub[MaxSgrParts] = {};      // the part followed a ':' (a sub-parameter)
};

// Append the safe form of `n` bytes of a child's output to `out`.
void GuardTerminalInput(TerminalGuard& g, const char* bytes, std::size_t n, std::string& out);

// Whether `bytes` lies wholly in the language the guard hands on (sequences
// complete, cut anywhere else); the fuzz target checks the guard by it.
bool IsGuardedTerminalText(const std::string& bytes);

}  // namespace plotix
