// plotix --send: the Kermit sender on a serial line. The loop writes what
// the sender gives, waits for the line until the sender's next deadline and
// feeds it what came.
#include "shell/send.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include "kermit/sender.h"
#include "system/files_io.h"
#include "system/serial_port.h"
#include "system/signals.h"

namespace plotix {

namespace {

constexpr int ExitNoAnswer = 1;
constexpr int ExitCannotStart = 2;
constexpr int ExitRefused = 3;
constexpr int ExitCancelled = 4;
constexpr int ExitUsage = 64;
constexpr std::size_t MaxFileBytes = 64u << 20;
constexpr int WriteTimeoutMs = 5000;
constexpr int DrainTimeoutMs = 2000;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Fail(int code, const std::string& line) {
  std::cerr << "plotix: " << line << std::endl;
  return code;
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int SendMain(int argc, char** argv) {
  if (argc != 4) return Fail(ExitUsage, "usage: plotix --send FILE PORT");
  const std::string file = argv[2];
  const std::string portPath = argv[3];
  std::string contents;
  if (const int error = ReadFileHead(file, MaxFileBytes + 1, [](const std::string&) { return false; }, contents))
    return Fail(ExitCannotStart, "cannot read " + file + ": " + std::strerror(error));
  if (contents.size() > MaxFileBytes) return Fail(ExitCannotStart, file + " is too large to send");
  const std::string name = BaseName(file);

  SerialPort port;
  if (const int error = OpenSerialPort(port, portPath))
    return Fail(ExitCannotStart, "cannot open the serial port " + portPath + ": " + std::strerror(error));
  InstallTerminationHandlers();

  kermit::Sender s;
  kermit::StartSend(s, name, std::move(contents), NowMs());
  int signal = 0;
  std::string lineError;
  while (true) {
    if (const std::string out = kermit::TakeOutput(s); !out.empty()) {
      if (const int error = WriteSerial(port, out, WriteTimeoutMs)) {
        lineError = "cannot write to " + portPath + ": " + std::strerror(error);
        break;
      }
    }
    if (s.outcome != kermit::Outcome::Running) break;
    if ((signal = PendingTerminationSignal()) != 0) {
      kermit::CancelSend(s);
      continue;  // the error packet goes out first
    }
    const int64_t wait = kermit::SenderDeadline(s) - NowMs();
    std::string bytes;
    if (const int error = ReadSerial(port, static_cast<int>(wait < 0 ? 0 : wait), bytes)) {
      lineError = "lost the serial port " + portPath + ": " + std::strerror(error);
      break;
    }
    kermit::SenderReceive(s, bytes, NowMs());
    kermit::SenderTick(s, NowMs());
  }
  DrainSerial(port, DrainTimeoutMs);
  if (!lineError.empty()) return Fail(ExitNoAnswer, lineError);
  switch (s.outcome) {
    case kermit::Outcome::Complete: return 0;
    case kermit::Outcome::Cancelled:
      if (signal) return Fail(128 + signal, "sending " + name + " cancelled");
      return Fail(ExitCancelled, "sending " + name + ": " + s.message);
    case kermit::Outcome::Refused: return Fail(ExitRefused, "sending " + name + ": " + s.message);
    case kermit::Outcome::Failed:
      if (s.phase == kermit::Phase::Done && !s.heard) return Fail(ExitCannotStart, "cannot send " + name + ": " + s.message);
      return Fail(ExitNoAnswer, "sending " + name + " failed: " + s.message);
    default: return Fail(ExitNoAnswer, "sending " + name + " failed: " + s.message + " on " + portPath);
  }
}

}  // namespace plotix
