// Terminating signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT): the handlers note the
// signal and the input calls turn it into Terminated; should the program not
// get there within a short grace (a long loop that asks for no input), the
// process ends by itself with 128 + the signal. A file-size limit makes a
// write fail instead of ending the program.
#pragma once
#include <signal.h>

namespace plotix {

// Adds the terminating signals to a set.
void AddTerminationSignals(sigset_t& set);

void InstallTerminationHandlers();
int PendingTerminationSignal();  // 0 when none arrived
// A descriptor that becomes readable (and stays so) when a terminating signal
// is noted, for waits that poll descriptors: the signal ends them with no
// mask to swap around the wait. -1 before InstallTerminationHandlers.
int TerminationWakeFd();

// While held (the few system calls of a save) a termination signal waits:
// it is noted when the hold ends and neither it nor the grace ends the
// program in the middle. Holds nest.
void HoldTerminationSignals();
void ReleaseTerminationSignals();

}  // namespace plotix
