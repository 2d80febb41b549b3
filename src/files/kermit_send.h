// A file sent with the Kermit sender over a serial line that the caller
// provides: the serial port of plotix --send, or the page's Web Serial port.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plotix {

// The outcomes as exit codes (plotix --send) and as the N of "Download Failed - N".
constexpr int SendNoAnswer = 1;     // no answer, the answers stopped, or the line failed
constexpr int SendCannotStart = 2;  // the file or the port cannot be used
constexpr int SendRefused = 3;      // the receiver refused the file
constexpr int SendCancelled = 4;    // the receiver cancelled

struct SerialLine {
  std::function<int(std::string_view bytes)> write;           // 0, or an error number
  std::function<int(int timeoutMs, std::string& into)> read;  // waits at most timeoutMs; 0, or an error number
  std::function<int()> interrupted;                           // a signal that asks to stop, or 0
};

struct SendResult {
  int code = 0;         // 0 when the receiver acknowledged the end of the file
  int signal = 0;       // the signal that cancelled it
  std::string message;  // one line when it failed
};

// Sends `contents` under `name` (the base name) until the sender ends.
SendResult SendOverLine(SerialLine& line, const std::string& name, std::string contents);

}  // namespace plotix
