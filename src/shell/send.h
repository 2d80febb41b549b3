// plotix --send FILE PORT: sends a file over a serial line with our own
// Kermit sender, as C-Kermit sends it with plotix.ini.
#pragma once

namespace plotix {

// Returns the exit code: 0 when the receiver acknowledged the end of the
// file; 1 no answer, or the receiver stopped answering; 2 the file or the
// port cannot be used; 3 the receiver refused the file; 4 the receiver
// cancelled; 128 + the signal when a signal cancelled; 64 for a wrong
// command line. Every failure writes one line on stderr.
int SendMain(int argc, char** argv);

}  // namespace plotix
