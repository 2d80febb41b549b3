// The Kermit sender's loop: write what it gives, wait for the line until its
// next deadline, feed it what came.
#include "files/kermit_send.h"

#include <chrono>
#include <cstring>

#include "kermit/sender.h"

namespace plotix {

namespace {

// One loop drives the sender: it writes pending output, looks for an end or an interrupt, then
// waits for bytes until the sender's deadline. Times come from a steady clock, so setting the
// system time does not shift a deadline. Afterwards a line error or the sender's outcome becomes
// the exit code and message.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SendResult SendOverLine(SerialLine& line, const std::string& name, std::string contents) {
  kermit::Sender s;
  kermit::StartSend(s, name, std::move(contents), NowMs());
  SendResult r;
  std::string lineError;
  while (true) {
    if (const std::string out = kermit::TakeOutput(s); !out.empty()) {
      if (const int error = line.write(out)) {
        lineError = std::string("cannot write to the line: ") + std::strerror(error);
        break;
      }
    }
    // Tested after the write, so that output left by the last step still goes out before the loop
    // ends.
    if (s.outcome != kermit::Outcome::Running) break;
    if ((r.signal = line.interrupted()) != 0) {
      kermit::CancelSend(s);
      continue;  // the error packet goes out first
    }
    // A deadline already past gives a wait of 0, never a negative timeout.
    const int64_t wait = kermit::SenderDeadline(s) - NowMs();
    std::string bytes;
    if (const int error = line.read(static_cast<int>(wait < 0 ? 0 : wait), bytes)) {
      lineError = std::string("lost the line: ") + std::strerror(error);
      break;
    }
    kermit::SenderReceive(s, bytes, NowMs());
    // The bytes go in before the clock is checked, so an answer that came by the deadline is taken
    // first.
    kermit::SenderTick(s, NowMs());
  }
  // A line error outranks the outcome, which may still be Running here.
  if (!lineError.empty()) {
    r.code = SendNoAnswer;
    r.message = "sending " + name + ": " + lineError;
    return r;
  }
  switch (s.outcome) {
    case kermit::Outcome::Complete: r.code = 0; break;
    case kermit::Outcome::Cancelled:
      // Signal 2 gives 130; with no signal the code is SendCancelled, 4.
      r.code = r.signal ? 128 + r.signal : SendCancelled;
      r.message = "sending " + name + (r.signal ? " cancelled" : ": " + s.message);
      break;
    case kermit::Outcome::Refused:
      r.code = SendRefused;
      r.message = "sending " + name + ": " + s.message;
      break;
    case kermit::Outcome::Failed:
      r.code = s.heard ? SendNoAnswer : SendCannotStart;
      r.message = (s.heard ? "sending " + name + " failed: " : "cannot send " + name + ": ") + s.message;
      break;
    default:
      r.code = SendNoAnswer;
      r.message = "sending " + name + " failed: " + s.message;
      break;
  }
  return r;
}

}  // namespace plotix
