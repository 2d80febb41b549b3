// Terminating signals end the program through the input calls, so that the
// screenshot and the record are still written.
#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "platform/signals.h"

namespace plotix {

namespace {
volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void NoteTerminationSignal(int sig) { pendingSignal = sig; }
}  // namespace

void InstallTerminationHandlers() {
  struct sigaction sa {};
  sa.sa_handler = NoteTerminationSignal;
  sigemptyset(&sa.sa_mask);
  // A second signal of the same kind ends the program at once, should it be
  // busy somewhere that does not ask for input.
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int PendingTerminationSignal() { return pendingSignal; }

}  // namespace plotix
