// Replay scripts: one input event per line, delivered in order.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plotix {

struct ReplayEvent {
  enum Kind { Key, Move, Click } kind = Key;
  std::vector<int> bytes;     // Key: the bytes the keyboard delivers (0, scan for extended)
  int dx = 0, dy = 0;         // Move
  int button = 0, count = 1;  // Click: 0 left, 1 right
};

struct Replay {
  std::vector<ReplayEvent> events;
  std::size_t next = 0;
};

// Parse a script; false with "line N: ..." in error.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
// Read and parse a script file; false with "FILE:LINE: message" (or
// "FILE: cannot read") in error.
bool ParseReplayFile(const std::string& path, Replay& out, std::string& error);
// The script line for an event (what --record writes).
std::string FormatReplayEvent(const ReplayEvent& e);

// The next code point of UTF-8 text at i (advanced past it). A byte that does
// not start a valid sequence stands for itself.
unsigned NextCodePoint(const std::string& text, std::size_t& i);
// The key the next typed character of UTF-8 text at i gives (i advanced
// past it): its HP 48 code (CalcCodeOfText: ASCII, Latin-1, the
// calculator's own characters and their look-alikes), "?" for a character
// the calculator lacks, as a code-page conversion gives it, so that nothing
// typed vanishes. A byte that does not start a valid sequence stands for
// itself.
int NextTypedKey(const std::string& text, std::size_t& i);
// A key byte as the UTF-8 text that types it (CalcCharOf: 127..159 the
// calculator's characters, 160..255 Latin-1).
std::string ByteToUtf8(int byte);

}  // namespace plotix
