// Terminating signals (SIGTERM, SIGINT, SIGHUP): the handlers only note the
// signal; input calls turn it into Terminated.
#pragma once

namespace plotix {

void InstallTerminationHandlers();
int PendingTerminationSignal();  // 0 when none arrived

}  // namespace plotix
