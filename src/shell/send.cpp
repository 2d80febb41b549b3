// plotix --send: the Kermit sender on a serial port.
#include "shell/send.h"

#include <cstring>
#include <iostream>
#include <string>

#include "files/kermit_send.h"
#include "system/files_io.h"
#include "system/serial_port.h"
#include "system/signals.h"

namespace plotix {

namespace {

// Sends one file in a fixed order: the whole file is read and measured before the port is opened,
// so a bad file never touches the line. SendOverLine then does the transfer through three
// callbacks that write, read and poll for a signal.
constexpr int ExitUsage = 64;
constexpr std::size_t MaxFileBytes = 64u << 20;
constexpr int WriteTimeoutMs = 5000;
constexpr int DrainTimeoutMs = 2000;

int Fail(int code, const std::string& line) {
  std::cerr << "plotix: " << line << std::endl;
  return code;
}

}  // namespace

int SendMain(int argc, char** argv) {
  if (argc != 4) return Fail(ExitUsage, "usage: plotix --send FILE PORT");
  const std::string file = argv[2];
  const std::string portPath = argv[3];
  std::string contents;
  // The callback never asks to stop early. One byte more than the limit is requested, so a file of
  // 67108865 bytes or more shows up as too large instead of being cut.
  if (const int error = ReadFileHead(
          file, MaxFileBytes + 1, [](const std::string&) { return false; }, contents))
    return Fail(SendCannotStart, "cannot read " + file + ": " + std::strerror(error));
  if (contents.size() > MaxFileBytes) return Fail(SendCannotStart, file + " is too large to send");
  const auto slash = file.find_last_of('/');
  // "a/b.txt" is sent as "b.txt".
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);

  SerialPort port;
  if (const int error = OpenSerialPort(port, portPath))
    return Fail(SendCannotStart, "cannot open the serial port " + portPath + ": " + std::strerror(error));
  InstallTerminationHandlers();
  SerialLine line{
      [&](std::string_view bytes) { return WriteSerial(port, bytes, WriteTimeoutMs); },
      [&](int timeoutMs, std::string& into) { return ReadSerial(port, timeoutMs, into); },
      [] { return PendingTerminationSignal(); },
  };
  const SendResult r = SendOverLine(line, name, std::move(contents));
  // Runs after failures too, before the result is reported.
  DrainSerial(port, DrainTimeoutMs);
  // Only this wording gets the port name; other messages with the same code stay as they are.
  if (r.code == SendNoAnswer && r.message.find("no answer") != std::string::npos)
    return Fail(r.code, r.message + " on " + portPath);
  return r.code == 0 ? 0 : Fail(r.code, r.message);
}

}  // namespace plotix
