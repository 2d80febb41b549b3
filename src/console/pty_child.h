// A child program on a pseudo-terminal of its own: started in a new session,
// its output read and its input written through the terminal's master side.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plotix {

struct PtyChild {
  int master = -1;              // the terminal's master side; -1 when none is open
  int pid = -1;                 // the child; -1 when none was started
  bool running = false;         // started and not yet ended
  bool terminalClosed = false;  // no process has the slave side open any more
  int status = 0;               // after the end: the exit code, or 128 + the signal
  int continued = 0;            // times the child stopped and was continued
  PtyChild() = default;
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
};

// Start `path` with `args` (no shell, no search on PATH) on a new terminal of
// rows x cols. The child leads a session of its own with the terminal as its
// controlling terminal and standard input, output and error; every signal has
// its default handling, none is blocked, no other descriptor is inherited; it
// runs in the current directory with TERM naming the emulated terminal.
// Returns 0, or the system's error number for the failed start.
int PtyChildStart(PtyChild& c, const std::string& path, const std::vector<std::string>& args, int rows, int cols);
// Append what the child wrote to `out`, waiting up to waitMs for the first
// bytes when none are ready; notices the child's end (all of its output read
// first); a child that stopped is continued (`continued` counts it). At most
// about 64 KB per call.
void PtyChildRead(PtyChild& c, int waitMs, std::string& out);
// Write terminal input; what does not fit into the terminal's buffer of a
// child that does not read is dropped.
void PtyChildWrite(PtyChild& c, const char* bytes, std::size_t n);
// End a child that still runs as a closed terminal would, close the terminal
// and collect the child: every process of its session gets SIGHUP and
// SIGTERM, and SIGKILL if the session has not ended shortly after. Done by
// the destructor too.
void PtyChildHangUp(PtyChild& c);
// Ctrl+Break: every process of a running child's session gets SIGTERM, and
// SIGKILL if the session has not ended shortly after; the child is collected.
void PtyChildBreak(PtyChild& c);

}  // namespace plotix
