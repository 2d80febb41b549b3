// Terminating signals end the program through the input calls, so that the
// screenshot and the record are still written; a grace timer ends it when
// it is busy where no input is asked for.
#include "system/signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include <cerrno>
#include <csignal>

namespace plotix {

namespace {

constexpr long GraceMs = 2000;     // for the program to take the signal itself
constexpr long HeldRetryMs = 100;  // a grace that ends during a hold waits so long again
constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Signal state: written by the handlers, so plain flags.
volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t holdDepth = 0;
volatile std::sig_atomic_t graceRunning = 0;
volatile std::sig_atomic_t haveGraceTimer = 0;
int graceSignal = 0;  // the timer's signal, held with the others
int wakeFd = -1;      // made readable by a terminating signal (TerminationWakeFd)
timer_t graceTimer{};
sigset_t maskBeforeHold;  // the thread's mask before the outermost hold

void StartGrace(long ms) {
  if (!haveGraceTimer) return;
  itimerspec due{};
  due.it_value.tv_sec = ms / 1000;
  due.it_value.tv_nsec = ms % 1000 * 1000000;
  timer_settime(graceTimer, 0, &due, nullptr);  // async-signal-safe
}

extern "C" void NoteTerminationSignal(int sig) {
  const int saved = errno;
  if (!pendingSignal) pendingSignal = sig;
  if (wakeFd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);  // async-signal-safe
  }
  if (!holdDepth && !graceRunning) {
    graceRunning = 1;
    StartGrace(GraceMs);
  }
  errno = saved;
}

extern "C" void EndAfterGrace(int /*unused*/) {
  if (holdDepth) {
    StartGrace(HeldRetryMs);
    return;
  }
  _exit(128 + pendingSignal);
}

// A write beyond the file-size limit then fails with EFBIG. A handler rather
// than SIG_IGN, so that child programs start with the default again.
extern "C" void IgnoreFileSizeSignal(int /*unused*/) {}

void CreateGraceTimer() {
  if (haveGraceTimer) return;
  graceSignal = SIGRTMIN;
  struct sigaction sa {};
  sa.sa_handler = EndAfterGrace;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(graceSignal, &sa, nullptr);
  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = graceSignal;
  if (timer_create(CLOCK_MONOTONIC, &ev, &graceTimer) == 0) haveGraceTimer = 1;
}

}  // namespace

void AddTerminationSignals(sigset_t& set) {
  for (int sig : TerminationSignals) sigaddset(&set, sig);
}

void InstallTerminationHandlers() {
  CreateGraceTimer();
  if (wakeFd < 0) wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  struct sigaction sa {};
  sa.sa_handler = NoteTerminationSignal;  // no SA_RESTART: a blocking wait returns
  sigemptyset(&sa.sa_mask);
  AddTerminationSignals(sa.sa_mask);  // one at a time
  for (int sig : TerminationSignals) sigaction(sig, &sa, nullptr);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = IgnoreFileSizeSignal;
  sigaction(SIGXFSZ, &sa, nullptr);
}

int PendingTerminationSignal() { return pendingSignal; }

int TerminationWakeFd() { return wakeFd; }

void HoldTerminationSignals() {
  if (holdDepth == 0) {
    // The grace timer's signal too, so that no call of the save is interrupted.
    sigset_t set;
    sigemptyset(&set);
    AddTerminationSignals(set);
    if (graceSignal) sigaddset(&set, graceSignal);
    pthread_sigmask(SIG_BLOCK, &set, &maskBeforeHold);
  }
  holdDepth = holdDepth + 1;
}

void ReleaseTerminationSignals() {
  if (holdDepth == 0) return;
  holdDepth = holdDepth - 1;
  if (holdDepth != 0) return;
  // A signal that waited in the mask is handled right here; one that another
  // thread noted during the hold starts its grace now.
  pthread_sigmask(SIG_SETMASK, &maskBeforeHold, nullptr);
  if (pendingSignal && !graceRunning) {
    graceRunning = 1;
    StartGrace(GraceMs);
  }
}

}  // namespace plotix
