// A serial line for a file transfer: opened at 9600 baud, 8 data bits, no
// parity, one stop bit, raw, without flow control and ignoring the modem
// lines (a calculator's cable has none).
#pragma once
#include <string>
#include <string_view>

namespace plotix {

struct SerialPort {
  int fd = -1;
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();
};

// Opens and sets up the line; 0, or the error number (25 when `path` is no
// terminal).
int OpenSerialPort(SerialPort& port, const std::string& path);
// Waits up to `timeoutMs` for bytes and appends those that came to `into`.
// Returns 0 (also when the time passed or a signal arrived), or the error
// number when the line failed or hung up.
int ReadSerial(SerialPort& port, int timeoutMs, std::string& into);
// Writes all of `bytes` within `timeoutMs`; 0, or the error number (62 when
// the line took too long).
int WriteSerial(SerialPort& port, std::string_view bytes, int timeoutMs);
// Waits up to `timeoutMs` until the line has sent what was written.
void DrainSerial(SerialPort& port, int timeoutMs);
void CloseSerialPort(SerialPort& port);

}  // namespace plotix
